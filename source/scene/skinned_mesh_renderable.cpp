/*
 * Draws the skinned mesh assets through one shared mesh effect set. loadAssets makes one asset per
 * mesh file in each asset folder, runs its first load stage and registers it with the manager;
 * setFrameParameters then hands the set's colour, shadow and depth effects to every asset.
 * drawPass picks the vertex-blend technique for the pass and runs a single effect pass over every
 * asset's visible instances. Parameter descriptions are registered under the same asset names, and
 * only the names this renderable added are later removed.
 */
#include "scene/skinned_mesh_renderable.h"

#include "app/parameter_description.h"
#include "platform/gfx/device.h"
#include "render/device_global.h"
#include "render/renderable_manager.h"
#include "scene/mesh_file.h"
#include "scene/premultiplied_blending.h"
#include "scene/skinned_mesh_asset.h"
#include "scene/skinned_mesh_parameters.h"

namespace {

// Colour tag of the perf event that brackets the colour pass.
constexpr std::uint32_t kPerfEventColour = 0xFF22FFFF;

// Colour, and any value the switch does not name, fall through to the lit technique.
const char* techniqueFor(DrawPass pass) {
    switch (pass) {
    case DrawPass::Shadow: return "BuildShadowMapTechVertBlend";
    case DrawPass::Depth: return "BuildDepthMapTechVertBlend";
    case DrawPass::Colour: break;
    }
    return "LightShadowTechVertBlend";
}

} // namespace

SkinnedMeshRenderable::SkinnedMeshRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                             RenderableManager* manager)
    : BaseRenderable(renderContext, kClassName, manager), renderInterface_(renderInterface),
      swapOwner_(manager ? &manager->swapOwner() : nullptr), effects_(renderInterface) {
    drawOrder = 4;
}

SkinnedMeshRenderable::~SkinnedMeshRenderable() { releaseAssets(); }

void SkinnedMeshRenderable::onLostDevice() {
    BaseRenderable::onLostDevice();
    effects_.onLostDevice();
}

void SkinnedMeshRenderable::onResetDevice() {
    BaseRenderable::onResetDevice();
    effects_.onResetDevice();
}

// Each asset's name is the prefix plus the file's base name, the same name setUpParamDescriptions
// registers, so an asset and its description match.
void SkinnedMeshRenderable::loadAssets() {
    for (const std::string& folder : assetFolders) {
        for (const std::string& baseName : meshFileNames(folder)) {
            auto* asset = new SkinnedMeshRenderableAsset(kAssetPrefix + baseName, renderContext(), this, folder,
                                                         baseName, swapOwner_);
            // Stage 1 only reads the file's bytes; building the mesh is left to the asset's second
            // stage and swap.
            asset->loadStage1();
            if (manager()) manager()->registerAsset(asset);
            assets.push_back(asset);
        }
    }
    // Drawn one instance at a time: compiled without instancing.
    effects_.loadEffects(*this, false);
}

void SkinnedMeshRenderable::fillLoadedTextures() {
    for (RenderableAsset* asset : assets) asset->fillLoadedTextures();
}

// Instance lists are emptied per asset, so the next frame starts with no instances attached.
void SkinnedMeshRenderable::unloadInstances() {
    for (RenderableAsset* asset : assets) {
        asset->releaseInstanceData();
        asset->instances.clear();
    }
}

void SkinnedMeshRenderable::createEffects() { effects_.createEnvironment(); }

// takeEffects runs before the loop so every asset receives the current effects, and each asset
// looks its handles up again from them.
void SkinnedMeshRenderable::setFrameParameters() {
    loadables.clear();
    effects_.takeEffects();
    for (RenderableAsset* asset : assets)
        static_cast<SkinnedMeshRenderableAsset*>(asset)->setEffects(effects_.colour(), effects_.shadow(),
                                                                    effects_.depth());
}

void SkinnedMeshRenderable::refreshFrameParameters() { setFrameParameters(); }

// Assets are unloaded while the effects they point at still exist; only then are the effects
// released and the assets deleted.
void SkinnedMeshRenderable::releaseAssets() {
    for (RenderableAsset* asset : assets) asset->unload();
    effects_.release();
    deleteAssets();
}

void SkinnedMeshRenderable::queueLoadables() { effects_.queueLoaders(*this); }

// A name already in the registry is not recorded, so removeParamDescriptions never removes a
// description another renderable owns.
void SkinnedMeshRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const std::string& folder : assetFolders)
        for (const std::string& baseName : meshFileNames(folder)) {
            const std::string name = kAssetPrefix + baseName;
            if (registerSkinnedMeshDescription(registry, renderContext(), name)) registeredTypes_.push_back(name);
        }
}

void SkinnedMeshRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const std::string& name : registeredTypes_) registry.remove(name);
    registeredTypes_.clear();
}

void SkinnedMeshRenderable::drawPass(RenderableDirectionalLight*, const ViewBlock& view, const PassContext& context,
                                     DrawPass pass, float) {
    // Nothing is drawn, and no render state changes, until the effects are ready and a device
    // exists.
    if (!effects_.ready() || !deviceGlobal) return;
    gfx::Effect* effect = effects_.forPass(pass);
    const gfx::EffectHandle technique = effect->getTechniqueByName(techniqueFor(pass));
    // A missing technique ends the pass before the colour-pass setup, so no perf event or blend
    // state is left open.
    if (!technique) return;
    // Perf event, colour inputs and blending are set only for the colour pass, and the block at
    // the end undoes them under the same test.
    if (pass == DrawPass::Colour) {
        gfx::beginPerfEvent(kPerfEventColour, "Skinned Mesh Renderable Colour Pass");
        effects_.bindColourPassInputs(view, context);
        // The effect writes premultiplied colour.
        enablePremultipliedBlending(*deviceGlobal);
    }
    effect->setTechnique(technique);
    std::uint32_t passes = 0;
    // Only pass 0 of the technique is used, whatever count begin reports.
    effect->begin(&passes, 0);
    effect->beginPass(0);
    for (RenderableAsset* asset : assets) {
        // Assets with no visible instances are skipped before beginRender, so their begin and end
        // hooks are not called this pass.
        if (asset->visibleInstances.empty()) continue;
        asset->beginRender(pass, context, view);
        for (RenderableInstance* instance : asset->visibleInstances)
            asset->renderInstance(instance, view, context, pass);
        asset->endRender(pass, context, view);
    }
    effect->endPass();
    effect->end();
    if (pass == DrawPass::Colour) {
        // Alpha blending is switched back off so renderables drawn after this one do not inherit
        // the premultiplied blend.
        deviceGlobal->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
        gfx::endPerfEvent();
    }
}
