/*
 * Draws the meshes of the scene that can move, and hands nearly all the work to two helpers. The
 * folder set turns each mesh file into an asset inside an atlas group and carries the files asked
 * for at run time through their stages by folder and file name. The effect set owns the shaders,
 * gives them to the assets and binds what the colour pass needs. Device loss and reset go to the
 * folder set, the base class and the effect set. drawPass picks the effect for the pass and walks
 * every group, drawing each asset either instanced or one visible instance at a time.
 */
#include "scene/dynamic_mesh_renderable.h"

#include "app/parameter_description.h"
#include "platform/gfx/device.h"
#include "render/dds_texture_loader.h"
#include "render/device_global.h"
#include "render/render_interface.h"
#include "render/renderable_manager.h"
#include "scene/dynamic_mesh_asset.h"
#include "scene/dynamic_mesh_parameters.h"
#include "scene/mesh_atlas_group.h"

namespace {

// Colour given to the perf event that brackets the colour pass.
constexpr std::uint32_t kPerfEventColour = 0xFF22FFFF;

} // namespace

DynamicMeshRenderable::DynamicMeshRenderable(ThreadResourcePool* renderContext, RenderInterface* renderInterface,
                                             RenderableManager* manager)
    : BaseRenderable(renderContext, kClassName, manager), renderInterface_(renderInterface),
      effects_(renderInterface),
      folders_("Mesh_", renderInterface,
               [this](const std::string& name, ThreadResourcePool* context, const std::string& folder,
                      const std::string& baseName, MeshAtlasGroup& group) {
                   // The factory captures this, so each asset the folder set builds names this
                   // renderable as its owner and points at the group it is handed.
                   return new DynamicMeshRenderableAsset(name, context, this, folder, baseName, &group);
               }) {
    drawOrder = 4;
}

// Frees the device resources and deletes the assets while the folder set and the effect set still
// exist.
DynamicMeshRenderable::~DynamicMeshRenderable() { releaseAssets(); }

bool DynamicMeshRenderable::instancing() const {
    // Instancing is off when there is no render interface.
    return renderInterface_ && renderInterface_->renderSettings().instancing;
}

void DynamicMeshRenderable::onLostDevice() {
    folders_.onLostDevice();
    BaseRenderable::onLostDevice();
    effects_.onLostDevice();
}

void DynamicMeshRenderable::onResetDevice() {
    // Reset runs in the same order as loss: the folder set, then the base class, then the effects.
    folders_.onResetDevice();
    BaseRenderable::onResetDevice();
    effects_.onResetDevice();
}

void DynamicMeshRenderable::loadAssets() {
    folders_.loadFolders(*this);
    effects_.loadEffects(*this, true);
}

void DynamicMeshRenderable::fillLoadedTextures() { folders_.fillTextures(); }

void DynamicMeshRenderable::unloadInstances() {
    for (RenderableAsset* asset : assets) {
        asset->releaseInstanceData();
        // The instance list is emptied after its data is released, so no asset keeps instances
        // from before the unload.
        asset->instances.clear();
    }
}

void DynamicMeshRenderable::createEffects() { effects_.createEnvironment(); }

void DynamicMeshRenderable::setFrameParameters() {
    loadables.clear();
    // Each asset gets the current effects. Assets are taken as DynamicMeshRenderableAsset.
    effects_.handToAssets<DynamicMeshRenderableAsset>(assets);
}

void DynamicMeshRenderable::refreshFrameParameters() { setFrameParameters(); }

void DynamicMeshRenderable::releaseAssets() {
    // Assets unload first, while the groups and effects they use are still alive. Only then are
    // those released and the assets deleted.
    for (RenderableAsset* asset : assets) asset->unload();
    folders_.release();
    effects_.release();
    // A file request cut short by the unload may have left its group's loaders here.
    loadables.clear();
    deleteAssets();
}

std::function<void()> DynamicMeshRenderable::meshLoadJob(const std::string& folder, const std::string& fileName) {
    // Builds the job and returns it without running it.
    return folders_.loadFileJob(*this, folder, fileName);
}

void DynamicMeshRenderable::adoptMeshAsset(const std::string& folder, const std::string& fileName) {
    folders_.adoptFile(*this, folder, fileName);
}

std::function<void()> DynamicMeshRenderable::meshFillJob(const std::string& folder, const std::string& fileName) {
    return folders_.fillFileJob(folder, fileName);
}

void DynamicMeshRenderable::loadMeshOnDevice(const std::string& folder, const std::string& fileName) {
    folders_.loadFileOnDevice(folder, fileName);
}

bool DynamicMeshRenderable::uploadMeshSlice(const std::string& folder, const std::string& fileName) {
    return folders_.uploadFileSlice(folder, fileName);
}

void DynamicMeshRenderable::setUpMeshEffect(const std::string& folder, const std::string& fileName) {
    // Setting up a run-time file needs the effect set so the new asset can take its effect.
    folders_.setUpFile(*this, folder, fileName, effects_);
}

void DynamicMeshRenderable::cancelMeshAsset(const std::string& folder, const std::string& fileName) {
    folders_.cancelFile(*this, folder, fileName);
}

RenderableAsset* DynamicMeshRenderable::meshAsset(const std::string& folder, const std::string& fileName) const {
    return folders_.fileAsset(folder, fileName);
}

void DynamicMeshRenderable::queueLoadables() { effects_.queueLoaders(*this); }

void DynamicMeshRenderable::loadQualityTextures() {
    // Each group reloads its own atlas textures. Groups with no file change still reload.
    for (MeshAtlasGroup* group : folders_.groups()) group->reloadAtlasTextures(*this);
}

void DynamicMeshRenderable::loadAtlasIndex() {
    // The atlas index is reloaded and adopted in two calls. adoptAtlasIndex hands each group's
    // reloaded index over.
    for (MeshAtlasGroup* group : folders_.groups()) group->reloadAtlasIndex();
}

void DynamicMeshRenderable::adoptAtlasIndex() {
    for (MeshAtlasGroup* group : folders_.groups()) group->adoptReloadedIndex();
}

void DynamicMeshRenderable::setUpParamDescriptions(ParameterDescriptionRegistry& registry) {
    std::vector<std::string> names{kClassName};
    // The class name is registered first, then each type name the folder set finds in the asset
    // folders.
    for (const std::string& name : folders_.typeNames(assetFolders)) names.push_back(name);
    for (const std::string& name : names)
        if (registerDynamicMeshDescription(registry, renderContext(), name)) registeredTypes_.push_back(name);
}

void DynamicMeshRenderable::removeParamDescriptions(ParameterDescriptionRegistry& registry) {
    for (const std::string& name : registeredTypes_) registry.remove(name);
    // Cleared so that a second removal removes nothing.
    registeredTypes_.clear();
}

void DynamicMeshRenderable::prepareInstancedArrays() {
    // The scene's point lights are fetched once and passed to every asset.
    const std::vector<RenderablePointLight*>& lights = scenePointLights();
    for (RenderableAsset* asset : assets) static_cast<DynamicMeshRenderableAsset*>(asset)->prepareInstances(lights);
}

void DynamicMeshRenderable::drawPass(RenderableDirectionalLight* light, const ViewBlock& view,
                                     const PassContext& context, DrawPass pass, float) {
    // Nothing is drawn without ready effects, a device or a directional light. The light is
    // dereferenced by the instanced draw.
    if (!effects_.ready() || !deviceGlobal || !light) return;
    // Read once so the queueing, the light binding and every draw agree on the mode.
    const bool instanced = instancing();
    // The stream drawn now was prepared after the last culling; this asks for the next one.
    if (instanced && manager() && pass == DrawPass::Colour) manager()->queueForInstancedDrawing(this);
    gfx::Effect* effect = effects_.forPass(pass);
    if (pass == DrawPass::Colour) {
        gfx::beginPerfEvent(kPerfEventColour, "Dynamic Mesh Colour Pass");
        effects_.bindColourPassInputs(view, context);
        // Point lights are bound only for instanced colour drawing.
        if (instanced && manager()) setScenePointLights(effect, manager()->pointLights());
    } else {
        // The shadow pass uses BuildShadowMapTech, and every other pass that is not the colour
        // pass uses BuildDepthMapTech. Only pass 0 of the technique is begun.
        effect->setTechnique(effect->getTechniqueByName(pass == DrawPass::Shadow ? "BuildShadowMapTech" : "BuildDepthMapTech"));
        std::uint32_t passes = 0;
        effect->begin(&passes, 0);
        effect->beginPass(0);
    }
    auto drawAsset = [&](DynamicMeshRenderableAsset& mesh) {
        if (instanced) {
            mesh.drawInstanced(pass, view, *light);
        } else {
            // Without instancing, each visible instance is drawn by its own call.
            for (RenderableInstance* instance : mesh.visibleInstances) mesh.renderInstance(instance, view, context, pass);
        }
    };
    for (MeshAtlasGroup* group : folders_.groups()) {
        if (pass == DrawPass::Colour) {
            // The colour pass hands the whole group to drawColourGroup with the LightShadowTech
            // name and the same draw lambda, and skips the per-asset loop below.
            drawColourGroup(effect, *group, "LightShadowTech", view, context, drawAsset);
            continue;
        }
        for (RenderableAsset* asset : group->assets) {
            auto* mesh = static_cast<DynamicMeshRenderableAsset*>(asset);
            // Assets with no visible instance are skipped, so their begin and end render never
            // run.
            if (mesh->visibleInstances.empty()) continue;
            mesh->beginRender(pass, context, view);
            drawAsset(*mesh);
            mesh->endRender(pass, context, view);
        }
    }
    // Closes what was opened above: the perf event for colour, the effect pass otherwise.
    if (pass == DrawPass::Colour) {
        gfx::endPerfEvent();
    } else {
        effect->endPass();
        effect->end();
    }
}
