/*
 * Holds the update side of a two-sided hand-off between the update thread and the render side.
 * Render objects, lights, regions and UI objects are made and destroyed here, each entering an add
 * or delete queue as well as a live collection. Only the owner thread, or the thread between
 * beginHandOff and endHandOff, may make or destroy them; any other thread gets null or no effect.
 * Settings written during a frame land in updateSettings_, and swapFrame copies them, together
 * with parameters, camera data and status values, across each hand-off. Destroyed objects stay
 * allocated in the delete queues, and the destructor frees whatever remains in any queue or live
 * collection.
 */
#include "render/render_interface.h"

#include <algorithm>
#include <set>

#include "app/game_settings.h"
#include "app/log.h"
#include "render/font_preload.h"
#include "render/hand_off_task.h"
#include "render/light_parameters.h"
#include "render/loader_worker.h"
#include "render/render_camera.h"
#include "render/ui_dump.h"

namespace {

const char* const fontFolder = "Data/fonts/";
const char* const glyphSet =
    " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "?!.,;:'+-*&()<>%/_\\|[]{}#`=^"
    "\t$\xA3@~";

// The identity matrix is used for the camera block at start and for objects and lights made
// without a matrix.
const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

// A null working directory becomes an empty string. The font list is loaded here only when no
// preload was given, while the colour id database is always loaded.
RenderInterface::RenderInterface(ParameterDescriptionRegistry* registry, ThreadResourcePool* renderPool,
                                 std::uint32_t width, std::uint32_t height, const char* workingDirectory,
                                 std::shared_ptr<FontPreload> fontPreload)
    : renderPool_(renderPool), fontPreload_(std::move(fontPreload)),
      workingDirectory_(workingDirectory ? workingDirectory : ""), glyphCharacterSet_(glyphSet) {
    parameterManager_ = new ParameterManager(registry, renderPool, sizeof(UIObject));
    // Both copies get the size, so the render side has it before the first swap.
    updateSettings_.width = renderSettings_.width = width;
    updateSettings_.height = renderSettings_.height = height;
    // Identity matrices until a camera first hands over its view.
    std::copy(identity, identity + 16, cameraBlock_.view);
    std::copy(identity, identity + 16, cameraBlock_.projection);
    std::fill(cameraBlock_.eyePosition, cameraBlock_.eyePosition + 3, 0.0f);
    std::fill(cameraBlock_.target, cameraBlock_.target + 3, 0.0f);
    std::fill(cameraBlock_.lightDirection, cameraBlock_.lightDirection + 3, 0.0f);
    cameraBlock_.perspective = 0;
    if (!fontPreload_) loadFontList();
    loadColourIdDatabase();
}

// Uses no instance state: the fixed folder and glyph set together with the given screen size.
FontSource RenderInterface::fontSource(std::uint32_t screenWidth, std::uint32_t screenHeight) {
    return {fontFolder, glyphSet, screenWidth, screenHeight};
}

RenderInterface::~RenderInterface() {
    // An object can sit in a queue and in the live list at once: free each one once.
    std::set<RenderableObject*> objects(objectsToAdd_.begin(), objectsToAdd_.end());
    objects.insert(meshObjectsToLoad_.begin(), meshObjectsToLoad_.end());
    objects.insert(objectsToDelete_.begin(), objectsToDelete_.end());
    objects.insert(liveObjects_.begin(), liveObjects_.end());
    objects.insert(lightsToAdd_.begin(), lightsToAdd_.end());
    objects.insert(lightsToDelete_.begin(), lightsToDelete_.end());
    objects.insert(liveLights_.begin(), liveLights_.end());
    // The render objects are freed before the parameter manager that made their pairs, and fonts
    // are released last.
    for (RenderableObject* object : objects) delete object;

    std::set<Region*> regions(regionsToAdd_.begin(), regionsToAdd_.end());
    regions.insert(regionsToDelete_.begin(), regionsToDelete_.end());
    regions.insert(liveRegions_.begin(), liveRegions_.end());
    for (Region* region : regions) delete region;

    std::set<UIObject*> uiObjects(uiObjectsToAdd_.begin(), uiObjectsToAdd_.end());
    uiObjects.insert(texturedRectsToAdd_.begin(), texturedRectsToAdd_.end());
    uiObjects.insert(uiObjectsToDelete_.begin(), uiObjectsToDelete_.end());
    uiObjects.insert(liveUIObjects_.begin(), liveUIObjects_.end());
    // A null in any UI list is dropped before deletion.
    uiObjects.erase(nullptr);
    for (UIObject* object : uiObjects) delete object;

    delete parameterManager_;
    releaseFonts();
}

// Changes made from the hand-off thread are recorded in objectsChangedInHandOff_.
bool RenderInterface::mayChangeObjects() {
    const platform::ThreadId self = platform::currentThreadId();
    if (self == ownerThreadId_.load()) return true;
    if (self == handOffThreadId_.load()) {
        objectsChangedInHandOff_ = true;
        return true;
    }
    // The exchange returns the previous flag, so only the first refusal from any thread is logged
    // and later ones stay silent.
    if (!refusalLogged_.exchange(true)) {
        LOG_MESSAGE("Render objects are made and destroyed on the update thread or in the hand-off only; a call from "
                    "another thread was refused");
    }
    return false;
}

void RenderInterface::beginHandOff() {
    // The flag is cleared before the thread id is published, so any change accepted during this
    // hand-off sets it afresh.
    objectsChangedInHandOff_ = false;
    handOffThreadId_.store(platform::currentThreadId());
}

// Storing 0 clears the hand-off thread, after which mayChangeObjects accepts only the owner.
void RenderInterface::endHandOff() { handOffThreadId_.store(0); }

RenderInterface::RenderableObject* RenderInterface::createRenderObject(const std::string& typeName,
                                                                        const float initialMatrix[16]) {
    if (!mayChangeObjects()) return nullptr;
    ParameterManager::ParameterGroupPair* pair = parameterManager_->createGroupPair(typeName);
    if (!pair) {
        LOG_MESSAGE("Unable to create render object of type %s", typeName.c_str());
        return nullptr;
    }
    // A null matrix becomes identity. The object enters the add queue and the live set together,
    // so a destroy before the next read still finds it.
    auto* object = new RenderableObject(typeName, pair, initialMatrix ? initialMatrix : identity);
    objectsToAdd_.push_back(object);
    liveObjects_.insert(object);
    return object;
}

void RenderInterface::destroyRenderObject(RenderableObject* object) {
    if (!object || !mayChangeObjects()) return;
    if (object->destroyed) return;
    // The flag is set first, so a second destroy returns early even for an object that never
    // reached the live set; such an object is flagged but never queued for deletion.
    object->destroyed = 1;
    if (!liveObjects_.erase(object)) return;
    // One still queued to be added leaves the queue when it is next read, in one pass for all.
    if (object->waiting) ++destroyedWhileQueued_;
    objectsToDelete_.push_back(object);
}

std::list<RenderInterface::RenderableObject*>& RenderInterface::objectsToAdd() {
    // Pruning is lazy: destroying 500 queued objects costs one remove_if pass at the next read
    // instead of 500 list searches. The counter starts again from 0 afterwards.
    if (destroyedWhileQueued_) {
        objectsToAdd_.remove_if([](const RenderableObject* object) { return object->destroyed != 0; });
        destroyedWhileQueued_ = 0;
    }
    return objectsToAdd_;
}

RenderInterface::RenderableObject* RenderInterface::createLight(const std::string& typeName) {
    if (!mayChangeObjects()) return nullptr;
    const bool pointLight = typeName == kPointLightType;
    ParameterManager::ParameterGroupPair* pair = nullptr;
    // Only a light type gets a pair. A point light's pair has room for three more parameters,
    // which are declared on its update group once the object exists.
    if (isLightType(typeName)) {
        // Room for what every render object adds ("matrix", "skeleton") and a point light's three.
        pair = pointLight ? parameterManager_->createGroupPair(
                                typeName, {ParameterKind::Matrix, ParameterKind::MatrixVector, ParameterKind::Float,
                                           ParameterKind::Vector3, ParameterKind::Vector3})
                          : parameterManager_->createGroupPair(typeName,
                                                               {ParameterKind::Matrix, ParameterKind::MatrixVector});
    }
    if (!pair) {
        LOG_MESSAGE("Unable to create light of type %s", typeName.c_str());
        return nullptr;
    }
    auto* light = new RenderableObject(typeName, pair, identity);
    if (pointLight) {
        ParameterGroupInterface& group = *pair->updateGroup();
        declared::add(group, PointLightParameters::radius);
        declared::add(group, PointLightParameters::position);
        declared::add(group, PointLightParameters::colour);
    }
    lightsToAdd_.push_back(light);
    // The live lights are searched linearly when a light is destroyed.
    liveLights_.push_back(light);
    return light;
}

void RenderInterface::destroyLight(RenderableObject* light) {
    if (!light || !mayChangeObjects() || light->destroyed) return;
    light->destroyed = 1;
    // Unlike a render object, a light still waiting to be added leaves the add queue at once,
    // through a linear remove.
    if (light->waiting) lightsToAdd_.remove(light);
    auto live = std::find(liveLights_.begin(), liveLights_.end(), light);
    if (live == liveLights_.end()) return;
    liveLights_.erase(live);
    lightsToDelete_.push_back(light);
}

RenderInterface::Region* RenderInterface::createRegion(float ax, float az, float bx, float bz) {
    if (!mayChangeObjects()) return nullptr;
    // The corners are stored as given on x and z; nothing orders them into a minimum and a
    // maximum.
    auto* region = new Region{{ax, az}, {bx, bz}};
    regionsToAdd_.push_back(region);
    liveRegions_.push_back(region);
    return region;
}

void RenderInterface::destroyRegion(Region* region) {
    if (!region || !mayChangeObjects() || region->destroyed) return;
    region->destroyed = 1;
    if (region->waiting) regionsToAdd_.remove(region);
    auto live = std::find(liveRegions_.begin(), liveRegions_.end(), region);
    if (live == liveRegions_.end()) return;
    liveRegions_.erase(live);
    regionsToDelete_.push_back(region);
}

RenderInterface::UIObject* RenderInterface::createUIObject(const std::string& typeName) {
    if (!mayChangeObjects()) return nullptr;
    // Room for the render layer every UI object adds.
    ParameterManager::ParameterGroupPair* pair =
        parameterManager_->createGroupPair(typeName, {ParameterKind::UnsignedInt});
    if (!pair) {
        LOG_MESSAGE("Unable to create ui object of type %s", typeName.c_str());
        return nullptr;
    }
    auto* object = new (pair) UIObject(pair, typeName);
    // Plain UI objects go to this queue, while textured rects have a queue of their own.
    uiObjectsToAdd_.push_back(object);
    liveUIObjects_.insert(object);
    return object;
}

std::string RenderInterface::texturedRectName(const std::string& fileName) {
    // Up to the last dot, as the render side names the image's asset: "sir.j.png" is "sir.j".
    return "tex_rect_" + fileName.substr(0, fileName.rfind('.'));
}

RenderInterface::UIObject* RenderInterface::createTexturedRectObject(const std::string& renderableClassName,
                                                                     const std::string& folder,
                                                                     const std::string& fileName) {
    if (!mayChangeObjects()) return nullptr;
    // The pair is made for the renderable class, while the object's name comes from the file, so
    // rects of one class differ by their image.
    ParameterManager::ParameterGroupPair* pair =
        parameterManager_->createGroupPair(renderableClassName, {ParameterKind::UnsignedInt});
    if (!pair) {
        LOG_MESSAGE("Unable to create ui object of type %s", renderableClassName.c_str());
        return nullptr;
    }
    auto* object = new (pair) UIObject(pair, texturedRectName(fileName));
    object->setStrings(renderableClassName, folder, fileName);
    texturedRectsToAdd_.push_back(object);
    liveUIObjects_.insert(object);
    return object;
}

void RenderInterface::destroyUIObject(UIObject* object) {
    if (!object || !mayChangeObjects()) return;
    // Looked up by address first: a destroyed object may be gone already.
    if (!liveUIObjects_.erase(object)) return;
    // Nothing draws it again, so values set on it since the last hand-off need not cross.
    if (object->pair()) object->pair()->live = false;
    uiObjectsToDelete_.push_back(object);
}

void RenderInterface::setRenderSettings(const GameSettings& s, const RenderSettingsRequests& requests) {
    // Width, height and the multisampling type are cast to unsigned, and the one-shot flags come
    // from requests rather than from the settings.
    setRenderSettings(static_cast<std::uint32_t>(s.width), static_cast<std::uint32_t>(s.height), requests.displayChange,
                      s.shadows, s.ssao, requests.effectReload, s.postProcessing, s.instancing, s.fullscreen,
                      s.multisampling, static_cast<std::uint32_t>(s.multisamplingType), s.vsync, s.texDetail,
                      s.shadowDetail, s.mainFont, s.boldFont, s.shadowEpsilonPercent, requests.qualityReload);
}

void RenderInterface::setRenderSettings(std::uint32_t width, std::uint32_t height, std::uint8_t displayChangeRequested,
                                        std::uint8_t shadows, std::uint8_t ssao, std::uint8_t effectReloadRequested,
                                        std::uint8_t postProcessing, std::uint8_t instancing, std::uint8_t fullScreen,
                                        std::uint8_t multisampling, std::uint32_t multisamplingType,
                                        std::uint8_t verticalSync, const std::string& textureDetail,
                                        const std::string& shadowDetail, const std::string& mainFontName,
                                        const std::string& boldFontName, int shadowEpsilonPercentage,
                                        std::uint8_t qualityReloadRequested) {
    // Only the update copy is written, so the render side sees these values after the next
    // swapFrame. The font names are kept in members, not in the settings.
    RenderSettings& s = updateSettings_;
    s.width = width;
    s.height = height;
    s.displayChangeRequested = displayChangeRequested;
    s.shadows = shadows;
    s.ssao = ssao;
    s.effectReloadRequested = effectReloadRequested;
    s.postProcessing = postProcessing;
    s.instancing = instancing;
    s.fullScreen = fullScreen;
    s.multisampling = multisampling;
    s.multisamplingType = multisamplingType;
    s.verticalSync = verticalSync;
    s.textureDetail = textureDetail;
    s.shadowDetail = shadowDetail;
    s.qualityReloadRequested = qualityReloadRequested;
    mainFontName_ = mainFontName;
    boldFontName_ = boldFontName;
    // Single precision, in this order; 0.0040000007 is deliberate (one step above 0.004f).
    float epsilon = static_cast<float>(shadowEpsilonPercentage);
    epsilon = epsilon * 0.01f;
    epsilon = epsilon * 0.0040000007f;
    s.shadowEpsilon = epsilon + 0.012f;
}

void RenderInterface::requestSceneChange(const std::string& sceneName) {
    // A second request before the first is taken keeps only the newer name, and
    // takeSceneChangeRequest consumes the flag once.
    sceneName_ = sceneName;
    sceneChangeRequest_ = 1;
}

bool RenderInterface::takeSceneChangeRequest() {
    if (!sceneChangeRequest_) return false;
    sceneChangeRequest_ = 0;
    return true;
}

void RenderInterface::swapFrame() {
    // The render settings; the one-shot requests cross exactly once.
    updateSettings_.shaderLevel = shaderLevel_;
    renderSettings_ = updateSettings_;
    updateSettings_.displayChangeRequested = 0;
    updateSettings_.effectReloadRequested = 0;
    updateSettings_.qualityReloadRequested = 0;

    // Changed parameters. Pairs retired at the last hand-off are normally freed by the render
    // state right after it; what is left (no state did) goes now, before more are retired.
    uidump::atHandOff(*this);
    parameterManager_->releaseRetiredPairs();
    parameterManager_->sync();

    // The camera exchange: the active camera's view reaches the render side, whose
    // projection goes back to the camera.
    if (activeCamera_) {
        const gfx::Matrix& view = activeCamera_->getViewMatrix();
        std::copy(view.data(), view.data() + 16, cameraBlock_.view);
        const gfx::Vector3& eye = activeCamera_->getPosition();
        cameraBlock_.eyePosition[0] = eye.x;
        cameraBlock_.eyePosition[1] = eye.y;
        cameraBlock_.eyePosition[2] = eye.z;
        // The target is copied only when the camera has one; otherwise the block keeps its
        // previous target.
        if (const gfx::Vector3* target = activeCamera_->getTarget()) {
            cameraBlock_.target[0] = target->x;
            cameraBlock_.target[1] = target->y;
            cameraBlock_.target[2] = target->z;
        }
        const gfx::Vector3& light = activeCamera_->getRenderVector();
        cameraBlock_.lightDirection[0] = light.x;
        cameraBlock_.lightDirection[1] = light.y;
        cameraBlock_.lightDirection[2] = light.z;
        cameraBlock_.perspective = activeCamera_->getRenderFlag() ? 1 : 0;
        gfx::Matrix projection;
        std::copy(cameraBlock_.projection, cameraBlock_.projection + 16, projection.data());
        activeCamera_->setProjectionMatrix(projection);
    }

    // Hand-off tasks joining, leaving and running.
    for (HandOffTask* task : tasksToAdd_) activeTasks_.push_back(task);
    tasksToAdd_.clear();
    for (HandOffTask* task : tasksToRemove_) activeTasks_.remove(task);
    tasksToRemove_.clear();
    for (HandOffTask* task : activeTasks_) {
        if (task->wantsToRun()) task->run();
    }

    // The vertex query's results, once the render side has them.
    if (vertexQueryReady) {
        // Clearing the ready and request flags together ends this query on the update side.
        vertexQueryPoints = vertexQueryPointsRender;
        vertexQueryIndices = vertexQueryIndicesRender;
        vertexQueryRequest = 0;
        vertexQueryReady = 0;
    }

    // What the render side publishes: scene height, render state and loading progress.
    sceneHeightFractionUpdate_ = sceneHeightFractionRender_;
    renderStateNameUpdate_ = renderStateNameRender_;
    renderStateStatusUpdate_ = renderStateStatusRender_;
    loadingProgressUpdate_ = loadingProgressRender_;

    // While a state simply runs there is no scene change for these flags to speak about.
    if (!sceneChangeRequest_ && renderStateStatusRender_ == 7) {
        updateSideReadyUpdate_ = 0;
        handOverAllowedUpdate_ = 0;
    } else {
        updateSideReadyRender_ = updateSideReadyUpdate_;
        handOverAllowedRender_ = handOverAllowedUpdate_;
    }

    // The game state's status, for the render state to read.
    gameStateStatusRender_ = gameStateStatusUpdate_;

    // Lightmap requests: a delayed rebuild reaches rebuild one swap after a plain rebuild request.
    if (lightmapToggleRequest) {
        // The toggle request becomes the toggle itself, which is not cleared here.
        lightmapToggleRequest = 0;
        lightmapToggle = 1;
    }
    if (lightmapRebuildRequest) {
        lightmapRebuildRequest = 0;
        lightmapRebuild = 1;
    }
    // The delayed flag is checked last, so a delayed rebuild set before swap N becomes a rebuild
    // request at N and a rebuild at N + 1. Checked first, it would reach rebuild at N.
    if (lightmapDelayedRebuildRequest) {
        lightmapDelayedRebuildRequest = 0;
        lightmapRebuildRequest = 1;
    }
}

RenderSettings& RenderInterface::renderSettings() {
    // Whenever the loader worker has start settings for this interface, those are returned instead
    // of the swapped copy.
    if (RenderSettings* started = LoaderWorker::startSettings(this)) return *started;
    return renderSettings_;
}
