/*
 * Draws the mouse pointer as one textured quad. createDeviceResources makes one "mousePointer"
 * asset per folder from paths() and passes it that folder's bmp names; load turns each name into a
 * texture keyed by that name and starts on "normal". Each renderInstance reads the position,
 * alignment and pointer type from the group, moves the quad's corners and sets the writer's key
 * before adding the quad. The first draw sets programpointer's drawn flag, and unload clears the
 * flag if it was set, along with the textures and effect. releaseDeviceResources unloads every
 * asset but keeps them in assets_.
 */
#include "ui_render/ui_pointer_renderable.h"

#include "app/log.h"
#include "app/parameter_description.h"
#include "app/program_pointer.h"
#include "platform/gfx/texture_file.h"
#include "render/device_global.h"
#include "ui_render/ui_asset_files.h"
#include "ui_render/ui_batch_writer.h"
#include "ui_render/ui_effect.h"
#include "ui_render/ui_parameters.h"

UIPointerRenderableAsset::UIPointerRenderableAsset(const std::string& name, const std::string& imageFolder,
                                                   const std::vector<std::string>& imageNames,
                                                   RenderInterface* renderInterface)
    : UIRenderableAsset(name), renderInterface_(renderInterface), imageFolder_(imageFolder), imageNames_(imageNames) {}

// Releasing here means an asset destroyed while loaded frees its textures and effect and clears
// the drawn flag.
UIPointerRenderableAsset::~UIPointerRenderableAsset() { unload(); }

bool UIPointerRenderableAsset::load() {
    // Unloading first makes a second load start from nothing: the earlier textures and effect are
    // released and the drawn flag is cleared.
    unload();
    const RenderSettings& settings = renderInterface_->renderSettings();
    // This is half a pixel in UI units, since one pixel is 2/width. A width of 800 gives 0.00125.
    // Each quad receives it negated.
    halfPixelX_ = static_cast<float>(0.5 * 2.0 / static_cast<double>(settings.width));
    halfPixelY_ = static_cast<float>(0.5 * 2.0 / static_cast<double>(settings.height));
    gfx::Device* device = deviceGlobal;
    // Without a device, load still returns true but loads no images or effect, so renderInstance
    // draws nothing.
    if (!device) return true;
    gfx::TextureFileOptions options;
    // One mip level, 32-bit ARGB, and no scaling of the bitmap.
    options.mipLevels = 1;
    options.format = gfx::Format::A8R8G8B8;
    options.scale = false;
    // Opaque magenta is the transparent colour of pointer bitmaps.
    options.colourKey = 0xFFFF00FF;
    for (const std::string& name : imageNames_) {
        // A name listed twice is loaded only once.
        if (images_.count(name)) continue;
        gfx::Texture* texture = nullptr;
        if (gfx::createTextureFromFileEx(device, imageFolder_ + name + ".bmp", options, &texture) != gfx::Result::Ok ||
            !texture) {
            LOG_MESSAGE("Unable to load pointer image %s%s.bmp", imageFolder_.c_str(), name.c_str());
            // A failed image is logged and skipped; the other images still load.
            continue;
        }
        images_.emplace(name, texture);
    }
    auto normal = images_.find("normal");
    // If there is no image named "normal", currentImage_ stays null until a pointer type names a
    // loaded image.
    currentImage_ = normal == images_.end() ? nullptr : normal->second;
    effect_ = loadUIEffect("TexturedUINew.fx", false);
    // Without the effect, the technique and texture parameter are not looked up, and
    // renderInstance returns before drawing.
    if (effect_) {
        technique_ = effect_->getTechniqueByName("SimpleTech");
        imageTexture_ = effect_->getParameterByName("gImageTexture");
    }
    return true;
}

void UIPointerRenderableAsset::unload() {
    gfx::safeRelease(effect_);
    for (auto& entry : images_) gfx::safeRelease(entry.second);
    images_.clear();
    currentImage_ = nullptr;
    if (hasDrawn_) programpointer::setDrawn(false);
    hasDrawn_ = false;
}

// Nothing is set per batch, because the key, with its texture, is set for each pointer drawn.
void UIPointerRenderableAsset::beginBatch(UIBatchWriter& writer) { (void)writer; }

void UIPointerRenderableAsset::renderInstance(UIRenderableInstance& record, UIBatchWriter& writer) {
    // An instance without a group is drawn again at the corners and with the image left by the
    // previous one.
    if (const SimpleParameterGroup* group = record.pair ? record.pair->renderGroup() : nullptr) {
        const std::uint32_t x = uiparam::read(group, PointerParameters::xPos);
        const std::uint32_t y = uiparam::read(group, PointerParameters::yPos);
        const std::int32_t horizAlign = uiparam::read(group, PointerParameters::horizAlign);
        const std::int32_t vertAlign = uiparam::read(group, PointerParameters::vertAlign);
        // A name with no image keeps the image drawn before.
        auto image = images_.find(uiparam::read(group, PointerParameters::pointerType));
        if (image != images_.end()) currentImage_ = image->second;

        const RenderSettings& settings = renderInterface_->renderSettings();
        const float width = static_cast<float>(settings.width), height = static_cast<float>(settings.height);
        // This is 64/width UI units, which is 32 pixels with a 2-unit viewport; a width of 1024
        // gives 0.0625.
        const float sizeX = 64.0f / width, sizeY = 64.0f / height;
        // Pixels map to UI units with y flipped. With a width of 1024, x = 512 gives 0. With a
        // height of 768, y = 0 gives 1, the top.
        const float pointerX = static_cast<float>(x) * (2.0f / width) - 1.0f;
        const float pointerY = 1.0f - static_cast<float>(y) * (2.0f / height);
        // corners_ holds x,y pairs for four corners; x values are at 0, 2, 4 and 6. Alignment -1
        // puts the pointer at the quad's left edge and 1 at its right edge. Any other value keeps
        // that axis's corners from the previous draw.
        if (horizAlign == -1) {
            corners_[0] = corners_[6] = pointerX;
            corners_[2] = corners_[4] = pointerX + sizeX;
        } else if (horizAlign == 1) {
            corners_[2] = corners_[4] = pointerX;
            corners_[0] = corners_[6] = pointerX - sizeX;
        }
        // Vertical alignment -1 puts the pointer at the top, with the quad reaching down (smaller
        // y). 1 puts it at the bottom, with the quad reaching up.
        if (vertAlign == -1) {
            corners_[1] = corners_[3] = pointerY;
            corners_[5] = corners_[7] = pointerY - sizeY;
        } else if (vertAlign == 1) {
            corners_[5] = corners_[7] = pointerY;
            corners_[1] = corners_[3] = pointerY + sizeY;
        }
    }
    // With no effect or image, nothing is drawn and the drawn flag is left unchanged.
    if (!effect_ || !currentImage_) return;
    UIDrawKey key;
    key.effect = effect_;
    key.technique = technique_;
    key.textureParameter = imageTexture_;
    key.texture = currentImage_;
    key.eventName = "UI Pointer Rectangle";
    // The key is set before every quad because the texture can change from one instance to the
    // next.
    writer.setKey(key);
    writer.addTexturedQuad(corners_, -halfPixelX_, -halfPixelY_);
    // programpointer is told only when the state changes, both here and in unload.
    if (!hasDrawn_) programpointer::setDrawn(true);
    hasDrawn_ = true;
}

UIPointerRenderable::UIPointerRenderable(ThreadResourcePool* renderPool, RenderInterface* renderInterface,
                                         UIManager* manager)
    : UIRenderable(renderPool, manager, "UIPointerRenderable"), renderInterface_(renderInterface) {}

void UIPointerRenderable::createDeviceResources() {
    // Each folder gets its own asset, all named "mousePointer", given the names of the bmp files
    // listed there.
    for (const std::string& folder : paths()) {
        std::vector<std::string> names;
        for (const FileEntry& file : listUIAssetFiles(renderInterface_, folder, "bmp")) names.push_back(file.name);
        auto* asset = new UIPointerRenderableAsset("mousePointer", folder, names, renderInterface_);
        // load's result is not checked; it always returns true.
        asset->load();
        addAsset(asset);
    }
}

void UIPointerRenderable::releaseDeviceResources() {
    // The assets stay in assets_ after unloading, with their folders and image names kept.
    for (UIRenderableAsset* asset : assets_) asset->unload();
}

void UIPointerRenderable::setUpParamDescriptions(ParameterDescriptionRegistry* registry) {
    registerParameterDescription(*registry, PointerParameters::describe("mousePointer", renderPool_));
    LOG_DEBUG("Added mouse pointer description initialise");
}
