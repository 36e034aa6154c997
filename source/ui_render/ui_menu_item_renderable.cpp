/*
 * Draws one-line text menu items. The asset builds a glyph atlas for one font at the current
 * screen size, uploads it as a texture and loads the text effect. For each visible instance it
 * lays out the text as glyph quads and gives them to the batch writer under a key naming that
 * effect and texture. The renderable makes its single asset when device resources are created and
 * destroys it when they are released. The screen size is remembered so a reset rebuilds the atlas
 * only when the size changed.
 */
#include "ui_render/ui_menu_item_renderable.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/log.h"
#include "render/device_global.h"
#include "render/text_markup.h"
#include "ui_render/glyph_atlas_texture.h"
#include "ui_render/text_layout.h"
#include "ui_render/ui_batch_writer.h"
#include "ui_render/ui_effect.h"

namespace {

// The single font entry the atlas is built with and looked up by.
const FontListEntry menuFont{UIMenuItemRenderableAsset::fontName, 0, UIMenuItemRenderableAsset::fontPixelHeight};

} // namespace

void formatMenuText(char (&buffer)[256], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts longer output to 255 characters and always terminates.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
}

UIMenuItemRenderableAsset::UIMenuItemRenderableAsset(const std::string& fontFolder, RenderInterface* renderInterface)
    : UIRenderableAsset("textMenuItem"), fontFolder_(fontFolder), renderInterface_(renderInterface) {}

UIMenuItemRenderableAsset::~UIMenuItemRenderableAsset() { UIMenuItemRenderableAsset::unload(); }

// Null when the atlas holds no such font, for instance when the file could not be opened.
const FontRecord* UIMenuItemRenderableAsset::font() const { return atlas_.find(fontEntryKey(menuFont)); }

void UIMenuItemRenderableAsset::buildAtlas() {
    const RenderSettings& settings = renderInterface_->renderSettings();
    // Stored before building so onResetDevice can tell whether the size changed.
    screenWidth_ = settings.width;
    screenHeight_ = settings.height;
    atlas_.build(fontFolder_, {menuFont}, renderInterface_->glyphCharacterSet(), screenWidth_, screenHeight_);
    uploadAtlas();
}

void UIMenuItemRenderableAsset::uploadAtlas() {
    // The old texture is released first; with no font no texture is made.
    gfx::safeRelease(atlasTexture_);
    if (font()) atlasTexture_ = createGlyphAtlasTexture(deviceGlobal, atlas_);
}

bool UIMenuItemRenderableAsset::load() {
    // Unloading first means a second load does not leave the first effect and texture behind.
    unload();
    buildAtlas();
    // A missing font is logged, but load still succeeds and renderInstance later draws nothing.
    if (!font()) LOG_MESSAGE("Menu items draw nothing: no font %s in %s", menuFont.name.c_str(), fontFolder_.c_str());
    effect_ = loadUIEffect("text.fx", false);
    if (effect_) {
        // Without an effect the handles keep their earlier values.
        technique_ = effect_->getTechniqueByName("SimpleTech");
        fontTexture_ = effect_->getParameterByName("gFontTexture");
    }
    return true;
}

void UIMenuItemRenderableAsset::unload() {
    gfx::safeRelease(effect_);
    gfx::safeRelease(atlasTexture_);
    // Clearing the atlas makes font() null until the next build.
    atlas_.clear();
}

void UIMenuItemRenderableAsset::onLostDevice() {
    // The effect lets go of the texture it last drew with, or the texture would outlive the device.
    if (effect_) effect_->onLostDevice();
    gfx::safeRelease(atlasTexture_);
}

void UIMenuItemRenderableAsset::onResetDevice() {
    if (effect_) effect_->onResetDevice();
    const RenderSettings& settings = renderInterface_->renderSettings();
    // A new size rebuilds the atlas, which also uploads it; the same size only makes the texture
    // again from the kept atlas.
    if (settings.width != screenWidth_ || settings.height != screenHeight_)
        buildAtlas();
    else
        uploadAtlas();
}

void UIMenuItemRenderableAsset::renderInstance(UIRenderableInstance& record, UIBatchWriter& writer) {
    // Without a render group: empty text at (0, 0), white, visible.
    char text[256] = {};
    std::uint32_t vertPos = 0, horizPos = 0;
    float greenAndBlue = 1.0f;
    if (const SimpleParameterGroup* group = record.pair ? record.pair->renderGroup() : nullptr) {
        const std::string value = uiparam::read(group, MenuItemParameters::text);
        // At most 255 bytes are copied into the zeroed buffer, so the text stays terminated and
        // longer text is cut.
        std::memcpy(text, value.data(), std::min(value.size(), sizeof text - 1));
        vertPos = uiparam::read(group, MenuItemParameters::vertPos);
        horizPos = uiparam::read(group, MenuItemParameters::horizPos);
        // Selected zeroes green and blue, leaving red.
        if (uiparam::read(group, MenuItemParameters::isSelected)) greenAndBlue = 0.0f;
        // An invisible item returns before text_ changes, so text() still gives what was last
        // drawn.
        if (!uiparam::read(group, MenuItemParameters::isVisible)) return;
    }
    // The text is the argument, never the format: a "%" in it is drawn as it is.
    formatMenuText(text_, "%s", text);

    const FontRecord* regular = font();
    // Also guards the divisions below against a zero screen size.
    if (!regular || !atlasTexture_ || !effect_ || screenWidth_ == 0 || screenHeight_ == 0) return;
    // One pixel in the −1..1 range. At 800 × 600, px = 0.0025 and horizPos 400 gives x = 0. py =
    // 1/300, so vertPos 300 gives y = 0, the screen's centre.
    const float px = 2.0f / static_cast<float>(screenWidth_), py = 2.0f / static_cast<float>(screenHeight_);
    TextLayoutRequest request;
    // Drawn as written: "<r", "{g", "[*", a backslash before "n" are characters here, not markup.
    request.text = literalText(text_);
    request.regular = regular;
    request.colour = request.colour2 = TextColour{1.0f, greenAndBlue, greenAndBlue, 1.0f};
    request.topLeft[0] = static_cast<float>(horizPos) * px - 1.0f;
    request.topLeft[1] = 1.0f - static_cast<float>(vertPos) * py;
    // One line: a box too wide to wrap in, its height unused by top alignment.
    request.bottomRight[0] = request.topLeft[0] + 1.0e6f;
    request.bottomRight[1] = request.topLeft[1] - 2.0f;
    request.screenWidth = screenWidth_;
    request.screenHeight = screenHeight_;
    layoutTextQuads(block_, request, nullptr);
    // Four vertices per glyph quad.
    const auto quads = static_cast<std::uint32_t>(block_.vertices.size() / 4);
    if (quads == 0) return;

    UIDrawKey key;
    key.effect = effect_;
    key.technique = technique_;
    key.textureParameter = fontTexture_;
    key.texture = atlasTexture_;
    key.eventName = "UI Menu Item";
    writer.setKey(key);
    // Null when the writer refuses the quads, for instance without an effect; nothing is copied
    // then.
    ColouredTexturedVertex* vertices = writer.addQuads(quads);
    if (vertices) std::copy(block_.vertices.begin(), block_.vertices.end(), vertices);
}

UIMenuItemRenderable::UIMenuItemRenderable(ThreadResourcePool* renderPool, RenderInterface* renderInterface,
                                           UIManager* manager)
    : UIRenderable(renderPool, manager, "UIMenuItemRenderable"), renderInterface_(renderInterface) {}

void UIMenuItemRenderable::createDeviceResources() {
    // The font folder is the path group's first folder, or the default when there is none. The
    // load result is not checked, so the asset is added even without a font.
    auto* asset = new UIMenuItemRenderableAsset(paths().empty() ? "Data/fonts/" : paths().front(), renderInterface_);
    asset->load();
    addAsset(asset);
}

void UIMenuItemRenderable::releaseDeviceResources() {
    // Every asset finishes its instances before any is unloaded.
    for (UIRenderableAsset* asset : assets_) {
        asset->beforeUnload();
        asset->clearInstances();
    }
    // The font goes with the asset: nothing else would release it.
    for (UIRenderableAsset* asset : assets_) asset->unload();
    destroyAssets();
}

void UIMenuItemRenderable::setUpParamDescriptions(ParameterDescriptionRegistry* registry) {
    // Registered under the asset's own name, "textMenuItem".
    registerParameterDescription(*registry, MenuItemParameters::describe("textMenuItem", renderPool_));
}
