/*
 * Default bodies for BaseRenderable's optional slots and the shared loops over its assets. Most
 * optional slots do nothing or report "nothing to do" (an empty job, false, null). Device loss,
 * device reset and instanced-array preparation forward to each asset in list order. drawPass and
 * the instance helpers walk each asset's visibleInstances or instances, and deleteAssets ends the
 * assets' ownership by the list.
 */
#include "render/base_renderable.h"

#include "render/renderable_asset.h"
#include "render/renderable_instance_tree.h"
#include "render/renderable_manager.h"

BaseRenderable::BaseRenderable(ThreadResourcePool* renderContext, const std::string& className,
                               RenderableManager* manager)
    : manager_(manager), renderContext_(renderContext), className_(className) {}

BaseRenderable::~BaseRenderable() = default;

void BaseRenderable::onLostDevice() {
    for (RenderableAsset* asset : assets) asset->onLostDevice();
}

void BaseRenderable::onResetDevice() {
    for (RenderableAsset* asset : assets) asset->onResetDevice();
}

// The empty function tells the caller there is no load job to run, as does meshFillJob's.
std::function<void()> BaseRenderable::meshLoadJob(const std::string&, const std::string&) { return {}; }
void BaseRenderable::adoptMeshAsset(const std::string&, const std::string&) {}
std::function<void()> BaseRenderable::meshFillJob(const std::string&, const std::string&) { return {}; }
void BaseRenderable::loadMeshOnDevice(const std::string&, const std::string&) {}
// False at once: with no mesh there is no slice left to send.
bool BaseRenderable::uploadMeshSlice(const std::string&, const std::string&) { return false; }
void BaseRenderable::setUpMeshEffect(const std::string&, const std::string&) {}
void BaseRenderable::cancelMeshAsset(const std::string&, const std::string&) {}
// Null means the file's objects join the asset of their type.
RenderableAsset* BaseRenderable::meshAsset(const std::string&, const std::string&) const { return nullptr; }
void BaseRenderable::queueLoadables() {}
void BaseRenderable::refreshFrameParameters() {}
void BaseRenderable::loadQualityTextures() {}
void BaseRenderable::loadAtlasIndex() {}
void BaseRenderable::adoptAtlasIndex() {}

void BaseRenderable::drawPass(RenderableDirectionalLight*, const ViewBlock& view, const PassContext& context,
                              DrawPass pass, float) {
    for (RenderableAsset* asset : assets) {
        // Assets with nothing visible get no beginRender/endRender pair at all.
        if (asset->visibleInstances.empty()) continue;
        asset->beginRender(pass, context, view);
        for (RenderableInstance* instance : asset->visibleInstances) asset->renderInstance(instance, view, context, pass);
        asset->endRender(pass, context, view);
    }
}

void BaseRenderable::prepareInstancedArrays() {
    for (RenderableAsset* asset : assets) asset->prepareInstancedArrays();
}

// By default the manager updates instances every frame.
bool BaseRenderable::wantsInstanceUpdates() const { return true; }
void BaseRenderable::drawStaticBatches(UnloadableBatchInterface*, gfx::Effect*, const ViewBlock&) {}
void BaseRenderable::buildStaticBatches(UnloadableBatchInterface*, TextureSharingGroupInterface*) {}
void BaseRenderable::unloadBatch(UnloadableBatchInterface*) {}
void BaseRenderable::addToBatch(UnloadableBatchInterface*) {}
void BaseRenderable::registerBatch(UnloadableBatchInterface*) {}
void BaseRenderable::toggleLightmapTechnique(const std::vector<RenderablePointLight*>&) {}
void BaseRenderable::rebuildLightmaps() {}
// With false here, the manager never reaches toggleLightmapTechnique in a class that does not
// override this.
bool BaseRenderable::usesLightmaps() const { return false; }
void BaseRenderable::forgetPointLight(const RenderablePointLight*) {}

void BaseRenderable::clearAssetInstances() {
    // Only visibleInstances is emptied, so updateAssetInstances still reaches every attached
    // instance.
    for (RenderableAsset* asset : assets) asset->visibleInstances.clear();
}

void BaseRenderable::updateAssetInstances(float frameTime) {
    for (RenderableAsset* asset : assets) {
        // Walks all attached instances, not only the ones visible this frame.
        for (RenderableInstance* instance : asset->instances) asset->updateInstanceData(instance, frameTime);
    }
}

void BaseRenderable::deleteAssets() {
    for (RenderableAsset* asset : assets) delete asset;
    // Clearing after the deletes leaves no dangling pointers in the list, and a second call finds
    // nothing to delete.
    assets.clear();
}

void BaseRenderable::forgetBatchesInTree() {
    // At shutdown the tree goes before the renderables, and its cells with it.
    if (manager_ && manager_->tree()) manager_->tree()->forgetBatchesOf(this);
}

const std::vector<RenderablePointLight*>& BaseRenderable::scenePointLights() const {
    // A static empty list keeps the returned reference valid when there is no manager.
    static const std::vector<RenderablePointLight*> none;
    return manager_ ? manager_->pointLights() : none;
}
