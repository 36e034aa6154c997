/*
 * Draws the bone models by passing all per-file and per-folder work to folders_ and all effect
 * work to effects_. Its factory makes a BoneRenderableAsset for each file. Each type name gets its
 * own description of the bone parameters. In the colour pass it binds the effect inputs once and
 * then draws every group's assets with the "LightShadowTech" technique, one draw per visible
 * instance.
 */
#include "scene/bone_renderable.h"

#include "app/parameter_description.h"
#include "app/parameter_kind.h"
#include "platform/gfx/device.h"
#include "render/device_global.h"
#include "scene/bone_renderable_asset.h"

namespace {

constexpr std::uint32_t kPerfEventColour = 0xFF22FFFF;

} // namespace

// The description holds the single highlight colour parameter, with its default, as a Vector4
// kind. The result is whatever registerParameterDescription returns.
bool registerBoneDescription(ParameterDescriptionRegistry& registry, ThreadResourcePool* pool,
                             const std::string& typeName) {
    auto* description = new ParameterDescription(typeName, pool, true);
    const auto& highlight = BoneParameters::highlightColour;
    description->addParameter(new Vector4Parameter(highlight.name, highlight.defaultValue, false, pool, nullptr),
                              static_cast<std::uint32_t>(ParameterKind::Vector4));
    return registerParameterDescription(registry, description);
}

// The factory captures this renderable so that every asset has it as owner; the group argument is
// unused, because bones keep the file's own texture coordinates.
BoneRenderable::BoneRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                               RenderableManager* manager)
    : BaseRenderable(renderContext, kClassName, manager), effects_(renderInterface, kColourEffectFile),
      folders_("Bone_", renderInterface,
               [this](const std::string& name, ThreadResourcePool* context, const std::string& folder,
                      const std::string& baseName, BoneAtlasGroup&) -> DynamicMeshRenderableAsset* {
                   return new BoneRenderableAsset(name, context, this, folder, baseName);
               }) {
    drawOrder = 0;
}

BoneRenderable::~BoneRenderable() { releaseAssets(); }

// Device loss and reset are passed on in the same order: folders, then the base class, then
// effects.
void BoneRenderable::onLostDevice() {
    folders_.onLostDevice();
    BaseRenderable::onLostDevice();
    effects_.onLostDevice();
}

void BoneRenderable::onResetDevice() {
    folders_.onResetDevice();
    BaseRenderable::onResetDevice();
    effects_.onResetDevice();
}

void BoneRenderable::loadAssets() {
    folders_.loadFolders(*this);
    // Few bones are drawn: one draw per instance.
    effects_.loadEffects(*this, false);
}

void BoneRenderable::fillLoadedTextures() { folders_.fillTextures(); }

void BoneRenderable::unloadInstances() {
    // Unlike a plain clear of the visible lists, this also releases instance data and empties each
    // asset's full instance list.
    for (RenderableAsset* asset : assets) {
        asset->releaseInstanceData();
        asset->instances.clear();
        asset->visibleInstances.clear();
    }
}

void BoneRenderable::createEffects() { effects_.createEnvironment(); }

void BoneRenderable::setFrameParameters() {
    // Loadables are dropped every frame before the effects are handed to each asset as a
    // DynamicMeshRenderableAsset.
    loadables.clear();
    effects_.handToAssets<DynamicMeshRenderableAsset>(assets);
}

void BoneRenderable::releaseAssets() {
    // Assets are unloaded before the folders and effects they use are released, and are deleted
    // last.
    for (RenderableAsset* asset : assets) asset->unload();
    folders_.release();
    effects_.release();
    // A file request cut short by the unload may have left its group's loaders here.
    loadables.clear();
    deleteAssets();
}

// Each run-time file step passes the folder and file name straight through to folders_; only
// setUpMeshEffect also passes the effect set.
std::function<void()> BoneRenderable::meshLoadJob(const std::string& folder, const std::string& fileName) {
    return folders_.loadFileJob(*this, folder, fileName);
}

void BoneRenderable::adoptMeshAsset(const std::string& folder, const std::string& fileName) {
    folders_.adoptFile(*this, folder, fileName);
}

std::function<void()> BoneRenderable::meshFillJob(const std::string& folder, const std::string& fileName) {
    return folders_.fillFileJob(folder, fileName);
}

void BoneRenderable::loadMeshOnDevice(const std::string& folder, const std::string& fileName) {
    folders_.loadFileOnDevice(folder, fileName);
}

bool BoneRenderable::uploadMeshSlice(const std::string& folder, const std::string& fileName) {
    return folders_.uploadFileSlice(folder, fileName);
}

void BoneRenderable::setUpMeshEffect(const std::string& folder, const std::string& fileName) {
    folders_.setUpFile(*this, folder, fileName, effects_);
}

void BoneRenderable::cancelMeshAsset(const std::string& folder, const std::string& fileName) {
    folders_.cancelFile(*this, folder, fileName);
}

RenderableAsset* BoneRenderable::meshAsset(const std::string& folder, const std::string& fileName) const {
    return folders_.fileAsset(folder, fileName);
}

void BoneRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    // The class name is registered first, then each folder type name. Only names that were
    // accepted are remembered, so removal never drops a description that another renderable
    // registered first.
    std::vector<std::string> names{kClassName};
    for (const std::string& name : folders_.typeNames(assetFolders)) names.push_back(name);
    for (const std::string& name : names)
        if (registerBoneDescription(registry, renderContext(), name)) registeredTypes_.push_back(name);
}

void BoneRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const std::string& name : registeredTypes_) registry.remove(name);
    // Clearing the list lets a later setUp register the names again from the start.
    registeredTypes_.clear();
}

void BoneRenderable::drawPass(RenderableDirectionalLight*, const ViewBlock& view, const PassContext& context,
                              DrawPass pass, float) {
    // Nothing is drawn outside the colour pass, while an effect is not ready, or without a device.
    if (pass != DrawPass::Colour || !effects_.ready() || !deviceGlobal) return;
    gfx::beginPerfEvent(kPerfEventColour, "Dynamic Mesh Colour Pass");
    effects_.bindColourPassInputs(view, context);
    // Groups are drawn in the order folders_ keeps them, each one through the shared colour
    // effect.
    for (BoneAtlasGroup* group : folders_.groups())
        drawColourGroup(effects_.colour(), *group, "LightShadowTech", view, context, [&](DynamicMeshRenderableAsset& bone) {
            for (RenderableInstance* instance : bone.visibleInstances) bone.renderInstance(instance, view, context, pass);
        });
    gfx::endPerfEvent();
}
