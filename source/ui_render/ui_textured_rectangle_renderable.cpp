/*
 * Makes one textured-rectangle asset for each .dds file listed in each configured folder, and
 * creates or reloads assets on demand for a folder and file, using the file's last write time to
 * tell whether a reload is needed. Objects find their asset by folder and file name, and the
 * parameter descriptions follow the same file listing, one per file plus a general one. A resize
 * request in an object's parameters reaches the asset before each load it triggers.
 */
#include "ui_render/ui_textured_rectangle_renderable.h"

#include <cmath>

#include "app/parameter_description.h"
#include "platform/file_time.h"
#include "platform/paths.h"
#include "render/render_interface.h"
#include "ui_render/ui_asset_files.h"
#include "ui_render/ui_parameters.h"
#include "ui_render/ui_textured_rectangle_renderable_asset.h"

namespace {

void applyResizeRequest(const SimpleParameterGroup* group, UITexturedRectangleRenderableAsset& asset) {
    if (!uiparam::read(group, TexturedRectangleParameters::shouldResizeTexture)) return;
    const Vector2Value size = uiparam::read(group, TexturedRectangleParameters::texturePixelDimensions);
    asset.requestSize(static_cast<std::int32_t>(std::trunc(size[0])), static_cast<std::int32_t>(std::trunc(size[1])));
}

} // namespace

UITexturedRectangleRenderable::UITexturedRectangleRenderable(ThreadResourcePool* renderPool,
                                                             RenderInterface* renderInterface, UIManager* manager)
    : UIRenderable(renderPool, manager, "UITexturedRectangleRenderable"), renderInterface_(renderInterface) {}

void UITexturedRectangleRenderable::loadAssets() {
    for (const std::string& folder : paths()) {
        for (const FileEntry& file : listUIAssetFiles(renderInterface_, folder, "dds")) {
            // lastWriteTime's result is not checked here: the asset is made whether or not a time
            // was read.
            std::uint64_t time = 0;
            // Data files, listed in lower case, are found in whatever case they are stored.
            platform::lastWriteTime(platform::resolvePath(folder + file.fileName), time);
            // Named "tex_rect_" plus the listed name, the same names setUpParamDescriptions
            // registers.
            auto* asset = new UITexturedRectangleRenderableAsset("tex_rect_" + file.name, file.fileName, folder, time,
                                                                 renderInterface_);
            asset->afterCreate();
            addAsset(asset);
        }
    }
}

// The first asset whose shows() matches the folder and file wins.
UITexturedRectangleRenderableAsset* UITexturedRectangleRenderable::findAsset(const std::string& folder,
                                                                             const std::string& file) const {
    for (UIRenderableAsset* asset : assets_) {
        auto* image = static_cast<UITexturedRectangleRenderableAsset*>(asset);
        if (image->shows(folder, file)) return image;
    }
    return nullptr;
}

bool UITexturedRectangleRenderable::prepareObject(const std::string& folder, const std::string& file,
                                                  SimpleParameterGroup* group) {
    std::uint64_t time = 0;
    // A file whose write time cannot be read fails the object before any asset is touched.
    if (!platform::lastWriteTime(folder + file, time)) return false;
    if (UITexturedRectangleRenderableAsset* asset = findAsset(folder, file)) {
        // Same write time: the loaded image is current and nothing reloads.
        if (asset->lastWriteTime() == time) return true;
        // Unloading before the resize lets the new size apply to the reload; the time is stored
        // only after a successful load, so a failed reload is tried again on the next call.
        asset->unload();
        applyResizeRequest(group, *asset);
        if (!asset->load()) return false;
        asset->setLastWriteTime(time);
        return true;
    }
    // A new asset is named by texturedRectName, not by the "tex_rect_" prefix that listed files
    // get.
    auto* asset =
        new UITexturedRectangleRenderableAsset(RenderInterface::texturedRectName(file), file, folder, time, renderInterface_);
    applyResizeRequest(group, *asset);
    // On failure the asset is never added, and beforeDelete runs before it is freed, pairing the
    // afterCreate call.
    if (!asset->afterCreate() || !asset->load()) {
        asset->beforeDelete();
        delete asset;
        return false;
    }
    addAsset(asset);
    return true;
}

bool UITexturedRectangleRenderable::assetForObject(const RenderInterface::UIObject& object, UIRenderableAsset*& asset) {
    // Objects made for a file are drawn by the asset of that folder and file, or not at all.
    asset = findAsset(object.folder(), object.fileName());
    return true;
}

// Each asset's own takeSaveOutcomes is called once, and the results are appended in the order the
// assets were added.
std::vector<UIImageSaveOutcome> UITexturedRectangleRenderable::takeSaveOutcomes() {
    std::vector<UIImageSaveOutcome> outcomes;
    for (UIRenderableAsset* asset : assets_) {
        for (const UIImageSaveOutcome& outcome : static_cast<UITexturedRectangleRenderableAsset*>(asset)->takeSaveOutcomes()) {
            outcomes.push_back(outcome);
        }
    }
    return outcomes;
}

// One description under the renderable's own name, then one for each listed .dds file.
void UITexturedRectangleRenderable::setUpParamDescriptions(ParameterDescriptionRegistry* registry) {
    registerParameterDescription(*registry,
                                 TexturedRectangleParameters::describe("UITexturedRectangleRenderable", renderPool_));
    for (const std::string& folder : paths()) {
        for (const FileEntry& file : listUIAssetFiles(renderInterface_, folder, "dds")) {
            registerParameterDescription(*registry,
                                         TexturedRectangleParameters::describe("tex_rect_" + file.name, renderPool_));
        }
    }
}
