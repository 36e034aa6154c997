/*
 * Builds the renderables from the render paths file's groups. Each render object's instance, light
 * or region record is kept in a map keyed by the object, while the tree owns the records. Adding
 * an object makes its instance or light, inserts the record in the tree and clears the object's
 * waiting flag. Removal goes through the map, then the assets' lists, then the tree. Each frame
 * applySettings serves the render interface's requests, setCameraFrame feeds the frustum and the
 * sun, update lights, relocates and culls, and draw hands each pass to the renderables in draw
 * order.
 */
#include "render/renderable_manager.h"

#include <algorithm>
#include <unordered_set>

#include "app/parameter_description.h"
#include "platform/gfx/device.h"
#include "platform/gfx/math_matrix.h"
#include "render/base_renderable.h"
#include "render/light_parameters.h"
#include "render/renderable_asset.h"
#include "render/renderable_factory.h"
#include "render/renderable_instance.h"
#include "render/renderable_instance_tree.h"
#include "render/renderable_light.h"
#include "render/tree_records.h"
#include "render/view_frustum.h"

namespace {

// Colour of the perf event bracket that draw opens and closes.
constexpr std::uint32_t kPerfEventColour = 0xFF22FFFF;

} // namespace

// Only stores the bounds; the tree and frustum wait for init, which has the render interface.
RenderableManager::RenderableManager(float minX, float minZ, float maxX, float maxZ, ThreadResourcePool* renderPool)
    : renderPool_(renderPool), minX_(minX), minZ_(minZ), maxX_(maxX), maxZ_(maxZ) {}

// shutdown nulls or clears everything it deletes, so running it again here after an explicit
// shutdown deletes no tree, frustum or renderable twice.
RenderableManager::~RenderableManager() { shutdown(); }

void RenderableManager::init(RenderInterface* renderInterface, const std::string& renderPathsFile) {
    renderInterface_ = renderInterface;
    // The constructor's x and z bounds become the tree's two ground axes.
    tree_ = new RenderableInstanceTree(renderInterface, this, kTreeDepth, renderPool_, groundIsXY_, minX_, minZ_,
                                       maxX_, maxZ_);
    frustum_ = new ViewFrustum(renderInterface);
    pathGroups_ = readRenderPaths(renderPathsFile);
    for (const PathGroup& group : pathGroups_) {
        IRenderableFactory* factory = findRenderableFactory(group.name);
        // A group with no factory, or whose factory makes nothing, is skipped without a
        // renderable.
        if (!factory) continue;
        BaseRenderable* renderable = factory->create(renderPool_, renderInterface, this);
        if (!renderable) continue;
        renderable->groupName = group.name;
        renderable->assetFolders = group.paths;
        renderables_.push_back(renderable);
    }
    // Stable, so equal orders keep file order: groups A, B, C with orders 2, 1, 2 end as B, A, C.
    std::stable_sort(renderables_.begin(), renderables_.end(), [](const BaseRenderable* a, const BaseRenderable* b) {
        return a->drawOrder < b->drawOrder;
    });
}

void RenderableManager::registerDescriptions(ParameterDescriptionRegistry& registry) {
    // Repeated calls do nothing until removeDescriptions clears the flag.
    if (descriptionsRegistered_) return;
    for (BaseRenderable* renderable : renderables_) renderable->setUpParamDescriptions(registry);
    registerLightParameterDescriptions(registry, renderPool_);
    descriptionsRegistered_ = true;
}

void RenderableManager::removeDescriptions(ParameterDescriptionRegistry& registry) {
    if (!descriptionsRegistered_) return;
    for (BaseRenderable* renderable : renderables_) renderable->removeParamDescriptions(registry);
    // The light types are removed by name; registerLightParameterDescriptions added them.
    registry.remove(kDirectionalLightType);
    registry.remove(kPointLightType);
    descriptionsRegistered_ = false;
}

void RenderableManager::shutdown() {
    // The tree frees every instance and light; the records in the maps go with it.
    delete tree_;
    tree_ = nullptr;
    instances_.clear();
    lights_.clear();
    regions_.clear();
    pointLights_.clear();
    directionalLight_ = nullptr;
    delete frustum_;
    frustum_ = nullptr;
    // Animation assets play from their meshes' frames: they go before the renderables do.
    swapOwner_.clear();
    for (BaseRenderable* renderable : renderables_) delete renderable;
    renderables_.clear();
    // The assets are only dropped from the lookups here, not deleted.
    assetList_.clear();
    assetIndex_.clear();
}

void RenderableManager::registerAsset(RenderableAsset* asset) {
    // A second asset with the same name is appended to assetList_ but replaces the first in
    // assetIndex_, so findAsset returns the newer one.
    assetList_.emplace_back(asset->name(), asset);
    assetIndex_[asset->name()] = asset;
}

RenderableAsset* RenderableManager::findAsset(const std::string& name) const {
    auto found = assetIndex_.find(name);
    return found == assetIndex_.end() ? nullptr : found->second;
}

void RenderableManager::addInstanceByName(RenderObject* object) {
    if (RenderableAsset* asset = findAsset(object->typeName())) addInstance(object, asset);
}

void RenderableManager::addMeshInstance(RenderObject* object) {
    // The first renderable of the object's class that has an asset for the file wins; with none,
    // the object's type name decides.
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() != object->renderableClassName) continue;
        if (RenderableAsset* asset = renderable->meshAsset(object->folder, object->fileName)) {
            addInstance(object, asset);
            return;
        }
    }
    addInstanceByName(object);
}

void RenderableManager::addInstance(RenderObject* object, RenderableAsset* asset) {
    auto* instance = new RenderableInstance(object->pair(), asset, object->skeletonByte != 0);
    auto* record = new InstanceTreeRecord(instance, renderPool_);
    tree_->insertInstance(record);
    instances_[object] = record;
    // The instance joins the asset's list before onInstanceAdded, which expects to find it there.
    asset->instances.push_back(instance);
    asset->onInstanceAdded(instance);
    object->waiting = 0;
}

void RenderableManager::addLight(RenderObject* object) {
    // Any other type leaves light null, yet its record is still inserted and mapped so removeLight
    // finds it. The tree's loops skip records without a light.
    RenderableLight* light = nullptr;
    if (object->typeName() == kDirectionalLightType) {
        auto* sun = new RenderableDirectionalLight();
        // The sun lights the scene before its record reaches the tree.
        lightTheSceneWith(sun);
        light = sun;
    } else if (object->typeName() == kPointLightType) {
        auto* point = new RenderablePointLight(object->pair());
        pointLights_.push_back(point);
        light = point;
    }
    auto* record = new LightTreeRecord(light, renderPool_);
    tree_->insertLight(record);
    lights_[object] = record;
    object->waiting = 0;
}

void RenderableManager::addRegion(RenderInterface::Region* region) {
    auto* record = new RegionRecord(region->a[0], region->a[1], region->b[0], region->b[1], renderPool_);
    tree_->insertRegion(record);
    regions_[region] = record;
    region->waiting = 0;
}

// Goes through the batch path; true only when the object had been added.
bool RenderableManager::removeInstance(RenderObject* object) { return removeInstances({object}) == 1; }

std::size_t RenderableManager::removeInstances(const std::vector<RenderObject*>& objects) {
    std::size_t known = 0;
    std::vector<InstanceTreeRecord*> records;
    for (RenderObject* object : objects) {
        auto found = instances_.find(object);
        if (found == instances_.end()) continue;
        ++known;
        // The object counts as known even without a record or a tree; its map entry goes either
        // way.
        if (found->second && tree_) records.push_back(found->second);
        instances_.erase(found);
    }
    dropRecords(records);
    return known;
}

void RenderableManager::removeAllInstances() {
    std::vector<InstanceTreeRecord*> records;
    for (auto& entry : instances_) {
        if (entry.second && tree_) records.push_back(entry.second);
        // Keys stay with null records, so instanceCount is unchanged and a later removal still
        // finds the object.
        entry.second = nullptr;
    }
    dropRecords(records);
}

void RenderableManager::dropRecords(const std::vector<InstanceTreeRecord*>& records) {
    // The assets' lists keep their order (an asset may number its instances by it), so each
    // list that loses instances is walked once for all of them.
    std::unordered_set<const RenderableInstance*> leaving;
    std::unordered_set<RenderableAsset*> touched;
    for (InstanceTreeRecord* record : records) {
        RenderableInstance* instance = record->instance;
        // An instance without an asset skips the list walk, but its record still leaves the tree
        // below.
        if (!instance || !instance->asset()) continue;
        leaving.insert(instance);
        touched.insert(instance->asset());
    }
    const auto left = [&leaving](const RenderableInstance* instance) { return leaving.count(instance) != 0; };
    for (RenderableAsset* asset : touched) {
        // erase_if keeps the order of what remains.
        std::erase_if(asset->instances, left);
        std::erase_if(asset->visibleInstances, left);
    }
    // Last, because the tree destroys each instance, and the lists must not point at it by then.
    for (InstanceTreeRecord* record : records) tree_->removeInstance(record);
}

bool RenderableManager::removeLight(RenderObject* object) {
    auto found = lights_.find(object);
    if (found == lights_.end()) return false;
    LightTreeRecord* record = found->second;
    lights_.erase(found);
    // Without a tree only the map entry goes.
    if (!tree_) return true;
    const auto point = std::find(pointLights_.begin(), pointLights_.end(), record->light);
    if (point != pointLights_.end()) {
        // The renderables forget the point light before the tree frees it.
        for (BaseRenderable* renderable : renderables_) renderable->forgetPointLight(*point);
        pointLights_.erase(point);
    }
    // Taken before removeLight deletes the record and its light.
    const bool lighting = record->light && record->light == directionalLight_;
    tree_->removeLight(record);
    if (lighting) lightTheSceneWith(tree_->newestDirectionalLight());
    return true;
}

void RenderableManager::lightTheSceneWith(RenderableDirectionalLight* sun) {
    directionalLight_ = sun;
    // With null, directionalLight_ is cleared and draw skips every pass.
    if (!sun) return;
    // The frame draws before the camera frame and the update reach the lights: a light that
    // starts lighting the scene in the hand-off is drawn in this frame, so it takes the camera's
    // light direction and its shadow view now. A new one would be lit from no direction at all,
    // an older one taking over from the direction it had when it last lit the scene.
    if (renderInterface_) {
        const float* direction = renderInterface_->cameraBlock().lightDirection;
        sun->setDirection({direction[0], direction[1], direction[2]});
    }
    sun->setFrustum(frustum_);
    sun->update();
}

bool RenderableManager::removeRegion(RenderInterface::Region* region) {
    auto found = regions_.find(region);
    if (found == regions_.end()) return false;
    RegionRecord* record = found->second;
    regions_.erase(found);
    if (tree_) tree_->removeRegion(record);
    return true;
}

void RenderableManager::applySettings(float elapsed) {
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->wantsInstanceUpdates()) renderable->updateAssetInstances(elapsed);
    }
    if (!renderInterface_) return;
    // The request flag is left set. When no asset has the name, vertexQueryReady stays unset.
    if (renderInterface_->vertexQueryRequest) {
        if (RenderableAsset* asset = findAsset(renderInterface_->vertexQueryAssetName)) {
            renderInterface_->vertexQueryPointsRender.clear();
            renderInterface_->vertexQueryIndicesRender.clear();
            asset->copyVertices(renderInterface_->vertexQueryPointsRender, renderInterface_->vertexQueryIndicesRender);
            renderInterface_->vertexQueryReady = 1;
        }
    }
    if (renderInterface_->lightmapToggle) {
        // Each flag is reset before it is acted on, so a toggle or rebuild runs once per request.
        renderInterface_->lightmapToggle = 0;
        for (BaseRenderable* renderable : renderables_) {
            if (renderable->usesLightmaps()) renderable->toggleLightmapTechnique(pointLights_);
        }
    }
    if (renderInterface_->lightmapRebuild) {
        renderInterface_->lightmapRebuild = 0;
        for (BaseRenderable* renderable : renderables_) {
            if (renderable->usesLightmaps()) renderable->rebuildLightmaps();
        }
    }
}

void RenderableManager::setCameraFrame(RenderInterface::CameraBlock& frame) {
    if (!frustum_) return;
    gfx::Matrix view;
    // The 16 floats are copied straight into the matrix's contiguous storage.
    std::copy(frame.view, frame.view + 16, &view.m[0][0]);
    frustum_->setView(view, {frame.eyePosition[0], frame.eyePosition[1], frame.eyePosition[2]},
                      {frame.target[0], frame.target[1], frame.target[2]});
    const gfx::Matrix& projection = frustum_->projection();
    // frame is filled back with the frustum's projection.
    std::copy(&projection.m[0][0], &projection.m[0][0] + 16, frame.projection);
    perspective_ = frame.perspective != 0;
    if (directionalLight_) {
        // The lighting sun follows the camera block's light direction every frame.
        directionalLight_->setDirection({frame.lightDirection[0], frame.lightDirection[1], frame.lightDirection[2]});
    }
}

void RenderableManager::update() {
    // Blocks re-entry while an update is in progress.
    if (updating_) return;
    // Runs before the tree check, so waiting skinned meshes swap in even without a tree.
    swapOwner_.swapInWaiting();
    if (!tree_ || !frustum_) return;
    updating_ = true;
    // Lights take the frustum and update before the instances gather them in updateDirty.
    for (LightTreeRecord* record : tree_->lightRecords()) {
        if (!record->light) continue;
        record->light->setFrustum(frustum_);
        record->light->update();
    }
    tree_->updateDirty(0);
    // Emptied before the cull, which refills the assets' visible lists.
    for (BaseRenderable* renderable : renderables_) renderable->clearAssetInstances();
    std::vector<InstanceTreeRecord*> visibleInstances;
    std::vector<LightTreeRecord*> visibleLights;
    std::uint32_t cells = 0;
    tree_->cull(*frustum_, visibleInstances, visibleLights, cells);
    // Renderables queue themselves every frame, so the list is emptied every frame, instanced or not.
    if (renderInterface_ && renderInterface_->renderSettings().instancing) prepareInstancedArrays();
    else instanced_.clear();
    updating_ = false;
}

void RenderableManager::draw(const PassContext* context, DrawPass pass, float elapsed) {
    gfx::beginPerfEvent(kPerfEventColour, "Renderable Manager");
    if (frustum_ && directionalLight_ && context) {
        // The same view block reaches every renderable of the pass.
        ViewBlock view{frustum_->view(), frustum_->viewProjection(), frustum_->eye()};
        for (BaseRenderable* renderable : renderables_) renderable->drawPass(directionalLight_, view, *context, pass, elapsed);
    }
    gfx::endPerfEvent();
}

void RenderableManager::prepareInstancedArrays() {
    for (BaseRenderable* renderable : instanced_) renderable->prepareInstancedArrays();
    // Cleared after preparing, so each renderable must queue itself again next frame.
    instanced_.clear();
}

void RenderableManager::onResetDevice() {
    for (BaseRenderable* renderable : renderables_) renderable->onResetDevice();
    // The projection is rebuilt from the stored aspect and the last camera frame's perspective
    // flag.
    if (frustum_) frustum_->setProjection(aspect_, perspective_);
}

void RenderableManager::setScreenSize(std::uint32_t width, std::uint32_t height) {
    // Only stored.
    width_ = width;
    height_ = height;
}
