/*
 * Loads one texture sharing group per asset folder and one static mesh asset per mesh file in it,
 * then builds and draws the static batches that the tree fills with those assets' instances. A
 * batch moves through two per-group lists: addToBatch puts it on the pending list and queues this
 * renderable with the manager once, and prepareInstancedArrays or drawPass builds it. unloadBatch
 * puts it on the visible list, which drawPass walks in every pass and the colour pass empties.
 * Device loss, reset and texture filling go to each group's colour and normal atlas loaders, then
 * to the base class and the effect set. releaseAssets frees the batches before the groups they
 * point to.
 */
#include "scene/static_mesh_renderable.h"

#include <algorithm>

#include "app/parameter_description.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "render/dds_texture_loader.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/renderable_light.h"
#include "render/renderable_manager.h"
#include "scene/asset_texture_sharing_group.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/mesh_file.h"
#include "scene/static_mesh_asset.h"
#include "scene/static_renderable_batch.h"

namespace {

// Colour handed to the perf event that marks the colour pass.
constexpr std::uint32_t kPerfEventColour = 0xFF22FFFF;

// Only pass 0 of the effect is begun and the pass count it reports is ignored; endPass closes both
// the pass and the effect.
void beginFirstPass(gfx::Effect* effect) {
    std::uint32_t passes = 0;
    effect->begin(&passes, 0);
    effect->beginPass(0);
}

void endPass(gfx::Effect* effect) {
    effect->endPass();
    effect->end();
}

} // namespace

StaticMeshRenderable::StaticMeshRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                           RenderableManager* manager)
    : BaseRenderable(renderContext, kClassName, manager), renderInterface_(renderInterface),
      effects_(renderInterface) {
    drawOrder = 0;
}

StaticMeshRenderable::~StaticMeshRenderable() { releaseAssets(); }

// A shader level below 3 forces the Compact layout whatever vertexLit_ says, so level 2 with
// vertexLit_ false still gives Compact; without a render interface only vertexLit_ decides.
BatchVertexLayout StaticMeshRenderable::layout() const {
    if (renderInterface_ && renderInterface_->renderSettings().shaderLevel < 3) return BatchVertexLayout::Compact;
    return vertexLit_ ? BatchVertexLayout::VertexLit : BatchVertexLayout::Lightmapped;
}

// Each group's atlas loaders lose the device before the base class and the effects do;
// onResetDevice restores them in the same order.
void StaticMeshRenderable::onLostDevice() {
    for (AssetTextureSharingGroup* group : groups_) {
        if (group->atlas().colourLoader()) group->atlas().colourLoader()->onLostDevice();
        if (group->atlas().normalLoader()) group->atlas().normalLoader()->onLostDevice();
    }
    BaseRenderable::onLostDevice();
    effects_.onLostDevice();
}

void StaticMeshRenderable::onResetDevice() {
    for (AssetTextureSharingGroup* group : groups_) {
        if (group->atlas().colourLoader()) group->atlas().colourLoader()->onResetDevice();
        if (group->atlas().normalLoader()) group->atlas().normalLoader()->onResetDevice();
    }
    BaseRenderable::onResetDevice();
    effects_.onResetDevice();
}

// The atlas is loaded from loadables before the folder's meshes become assets. Each asset is named
// "Mesh_" plus the file's base name, which matches the names setUpParamDescriptions registers. It
// is registered with the manager when there is one, and it is kept both in assets and in its
// group's list.
void StaticMeshRenderable::loadAssets() {
    for (const std::string& folder : assetFolders) {
        auto* group = new AssetTextureSharingGroup(renderContext(), renderInterface_, folder);
        group->atlas().loadAtlas(loadables);
        for (const std::string& baseName : meshFileNames(folder)) {
            auto* asset = new StaticMeshRenderableAsset("Mesh_" + baseName, renderContext(), this, group, folder,
                                                        baseName, 0);
            asset->loadStage1();
            if (manager()) manager()->registerAsset(asset);
            assets.push_back(asset);
            group->assets.push_back(asset);
        }
        groups_.push_back(group);
    }
    // Batches are baked in world space: the effects need no instance stream.
    effects_.loadEffects(*this, false);
}

void StaticMeshRenderable::fillLoadedTextures() {
    for (AssetTextureSharingGroup* group : groups_) {
        if (group->atlas().colourLoader()) group->atlas().colourLoader()->fillData();
        if (group->atlas().normalLoader()) group->atlas().normalLoader()->fillData();
    }
}

// Only instance data is dropped here; meshes, batches and groups remain.
void StaticMeshRenderable::unloadInstances() {
    for (RenderableAsset* asset : assets) {
        asset->releaseInstanceData();
        asset->instances.clear();
    }
}

void StaticMeshRenderable::createEffects() { effects_.createEnvironment(); }

// loadables is cleared before the effects are handed to the assets, so each call starts from an
// empty list.
void StaticMeshRenderable::setFrameParameters() {
    loadables.clear();
    effects_.handToAssets<StaticMeshRenderableAsset>(assets);
}

void StaticMeshRenderable::refreshFrameParameters() { setFrameParameters(); }

// Assets are unloaded and forgetBatchesInTree runs before any batch is deleted. Batches go before
// the groups that groupOf compares them against. The destructor calls this again, and by then the
// emptied vectors make the loops do nothing.
void StaticMeshRenderable::releaseAssets() {
    for (RenderableAsset* asset : assets) asset->unload();
    forgetBatchesInTree();
    for (StaticRenderableBatch* batch : batches_) delete batch;
    batches_.clear();
    for (AssetTextureSharingGroup* group : groups_) delete group;
    groups_.clear();
    effects_.release(true);
    deleteAssets();
}

void StaticMeshRenderable::queueLoadables() { effects_.queueLoaders(*this); }

void StaticMeshRenderable::loadQualityTextures() {
    for (AssetTextureSharingGroup* group : groups_) group->atlas().reloadAtlasTextures(*this);
}

void StaticMeshRenderable::loadAtlasIndex() {
    for (AssetTextureSharingGroup* group : groups_) group->atlas().reloadAtlasIndex();
}

void StaticMeshRenderable::adoptAtlasIndex() {
    for (AssetTextureSharingGroup* group : groups_) group->atlas().adoptReloadedIndex();
}

// Only names whose registration succeeded are remembered, so removeParamDescriptions removes
// exactly those and then forgets them.
void StaticMeshRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const std::string& folder : assetFolders)
        for (const std::string& baseName : meshFileNames(folder))
            if (registerDynamicMeshDescription(registry, renderContext(), "Mesh_" + baseName))
                registeredTypes_.push_back("Mesh_" + baseName);
}

void StaticMeshRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const std::string& name : registeredTypes_) registry.remove(name);
    registeredTypes_.clear();
}

// Finds the owned group by comparing pointers with the batch's sharing group. A null batch, or a
// batch from another renderable's group, gives null, and every caller then ignores the batch.
AssetTextureSharingGroup* StaticMeshRenderable::groupOf(UnloadableBatchInterface* batch) const {
    TextureSharingGroupInterface* wanted = batch ? batch->getTextureSharingGroup() : nullptr;
    for (AssetTextureSharingGroup* group : groups_)
        if (group == wanted) return group;
    return nullptr;
}

void StaticMeshRenderable::buildPendingBatches() {
    for (AssetTextureSharingGroup* group : groups_) {
        // Swapping the list out empties the group's pending list before building starts, so a
        // batch queued again during a build waits for the next call.
        std::vector<StaticRenderableBatch*> pending;
        pending.swap(group->pendingBatches);
        for (StaticRenderableBatch* batch : pending) buildStaticBatches(batch, group);
    }
}

void StaticMeshRenderable::prepareInstancedArrays() {
    // Cleared first so that the next addToBatch queues this renderable with the manager again.
    queuedForPrepare_ = false;
    buildPendingBatches();
}

void StaticMeshRenderable::buildStaticBatches(UnloadableBatchInterface* batch, TextureSharingGroupInterface* group) {
    auto* built = static_cast<StaticRenderableBatch*>(batch);
    AssetTextureSharingGroup* sharing = groupOf(batch);
    // Nothing is built unless the batch belongs to one of this renderable's groups and that group
    // is the one passed in.
    if (!built || !sharing || sharing != group) return;
    // Old chunks and the lightmap are released first, so a batch emptied of instances keeps no
    // stale geometry.
    built->releaseBuffers();
    // A batch whose last instance left draws nothing rather than the instances it had.
    if (built->count() == 0) return;
    // The lightmap is baked before the chunks are built, because buildChunks reads its charts to
    // place the lightmap UVs.
    built->bakeLightmap(scenePointLights());
    ++batchBuildCount_;
    built->buildChunks(layout(), sharing->atlas());
}

void StaticMeshRenderable::drawStaticBatches(UnloadableBatchInterface* batch, gfx::Effect* effect, const ViewBlock&) {
    auto* drawn = static_cast<StaticRenderableBatch*>(batch);
    if (!drawn || drawn->chunks().empty()) return;
    drawn->draw(effect);
    // Only draws made with the colour effect count, and drawPass resets the count at the start of
    // each colour pass.
    if (effect == effects_.colour()) colourDraws_ += std::uint32_t(drawn->chunks().size());
}

// Puts the batch on its group's visible list for the coming passes; batches from unknown groups
// are ignored.
void StaticMeshRenderable::unloadBatch(UnloadableBatchInterface* batch) {
    AssetTextureSharingGroup* group = groupOf(batch);
    if (!group) return;
    auto* visible = static_cast<StaticRenderableBatch*>(batch);
    // A frame without a colour pass must not let the list grow.
    if (std::find(group->visibleBatches.begin(), group->visibleBatches.end(), visible) != group->visibleBatches.end())
        return;
    group->queueVisible(visible);
}

void StaticMeshRenderable::addToBatch(UnloadableBatchInterface* batch) {
    AssetTextureSharingGroup* group = groupOf(batch);
    if (!group) return;
    group->queuePending(static_cast<StaticRenderableBatch*>(batch));
    // queuedForPrepare_ limits this to one manager queue entry until prepareInstancedArrays runs,
    // however many batches change in between.
    if (!queuedForPrepare_ && manager()) {
        queuedForPrepare_ = true;
        manager()->queueForInstancedDrawing(this);
    }
}

// Every batch registered here is deleted in releaseAssets.
void StaticMeshRenderable::registerBatch(UnloadableBatchInterface* batch) {
    batches_.push_back(static_cast<StaticRenderableBatch*>(batch));
}

bool StaticMeshRenderable::toggleVertexLit() {
    // Setting this makes the next drawPass queue every batch for rebuilding in the new layout.
    techniqueChanged_ = true;
    vertexLit_ = !vertexLit_;
    return vertexLit_;
}

// The point lights are not used; the call only flips the technique.
void StaticMeshRenderable::toggleLightmapTechnique(const std::vector<RenderablePointLight*>&) { toggleVertexLit(); }

void StaticMeshRenderable::rebuildLightmaps() {
    for (StaticRenderableBatch* batch : batches_) batch->rebuildLightmap();
}

void StaticMeshRenderable::forgetPointLight(const RenderablePointLight* light) {
    for (StaticRenderableBatch* batch : batches_) batch->forgetLight(light);
}

void StaticMeshRenderable::drawPass(RenderableDirectionalLight* light, const ViewBlock& view, const PassContext& context,
                                    DrawPass pass, float) {
    // After a technique change every registered batch that belongs to one of the groups is queued
    // again, so that buildPendingBatches rebuilds it with the new layout.
    if (techniqueChanged_) {
        techniqueChanged_ = false;
        for (StaticRenderableBatch* batch : batches_)
            if (AssetTextureSharingGroup* group = groupOf(batch)) group->queuePending(batch);
    }
    // Built here too, so that batches draw with instancing off (the manager then prepares nothing).
    buildPendingBatches();
    // Batches are still built when the effects are not ready or there is no device, but nothing is
    // drawn.
    if (!effects_.ready() || !deviceGlobal) return;
    gfx::Effect* effect = effects_.forPass(pass);
    // Without a light, the shadow and colour techniques get the identity matrix as the light's
    // view-projection.
    const gfx::Matrix lightViewProjection = light ? light->shadowViewProjection() : gfx::identityMatrix();
    // Compact vertices carry baked light in place of a lightmap UV, so the Compact layout always
    // takes the vertex-lit technique. For example, at shader level 2 with vertexLit_ false this
    // picks "BatchedLightShadowTech".
    const bool vertexLitTechnique = vertexLit_ || layout() == BatchVertexLayout::Compact;
    const char* colourTechnique = vertexLitTechnique ? "BatchedLightShadowTech" : "BatchedLightmappedShadowTech";
    switch (pass) {
    case DrawPass::Shadow:
        effect->setTechnique(effect->getTechniqueByName("BuildShadowMapTech"));
        effect->setMatrix(effect->getParameterByName("gLightVP"), lightViewProjection);
        // Batch vertices are already in world space, so the shadow world-view-projection matrix is
        // the identity.
        effect->setMatrix(effect->getParameterByName("gLightWVP"), gfx::identityMatrix());
        break;
    case DrawPass::Depth:
        effect->setTechnique(effect->getTechniqueByName("BuildDepthMapBatchedTech"));
        effect->setMatrix(effect->getParameterByName("gDepthViewProj"), view.viewProjection);
        effect->setMatrix(effect->getParameterByName("gDepthView"), view.view);
        break;
    case DrawPass::Colour:
        gfx::beginPerfEvent(kPerfEventColour, "Static Mesh Colour Pass");
        colourDraws_ = 0;
        effect->setTechnique(effect->getTechniqueByName(colourTechnique));
        effect->setMatrix(effect->getParameterByName("gViewProj"), view.viewProjection);
        effect->setMatrix(effect->getParameterByName("gLightVP"), lightViewProjection);
        // The light record is copied as raw bytes of sizeof(DirectionalLightRecord).
        if (light) effect->setValue(effect->getParameterByName("gLight"), &light->record(), sizeof(DirectionalLightRecord));
        effects_.bindColourPassInputs(view, context);
        break;
    }
    // The shadow, depth and colour passes all draw inside pass 0 of their effect.
    beginFirstPass(effect);
    for (AssetTextureSharingGroup* group : groups_) {
        if (pass == DrawPass::Colour) {
            const MeshAtlasGroup& atlas = group->atlas();
            // Atlas textures are set per group, so the batches of one group share one colour and
            // normal texture.
            effect->setTexture(effect->getParameterByName("gTex"),
                               atlas.colourLoader() ? atlas.colourLoader()->texture() : nullptr);
            effect->setTexture(effect->getParameterByName("gNormalTex"),
                               atlas.normalLoader() ? atlas.normalLoader()->texture() : nullptr);
        }
        // The only way a static instance is drawn: the tree files batchable instances in its cells'
        // batches and never in their assets' visible lists.
        for (StaticRenderableBatch* batch : group->visibleBatches) {
            // Each batch binds its own lightmap, and drawStaticBatches commits it before each
            // chunk is drawn.
            if (pass == DrawPass::Colour && batch->lightmapTexture())
                effect->setTexture(batch->lightmapLookup(), batch->lightmapTexture());
            drawStaticBatches(batch, effect, view);
        }
        // Shadow and depth passes leave the visible lists intact, so a later colour pass in the
        // same frame sees them. The colour pass empties them, so unloadBatch must fill them again
        // each frame.
        if (pass == DrawPass::Colour) group->visibleBatches.clear();
    }
    endPass(effect);
    if (pass == DrawPass::Colour) gfx::endPerfEvent();
}
