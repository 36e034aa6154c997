/*
 * Drives the game render state through loading, per-frame drawing and reloads, unloading and
 * device loss. loadData builds the RenderableManager and sets loadStartPending_; onLoadFinished
 * polls firstWorker_ and then starts secondWorker_ to finish assets; finishLoad polls that worker
 * and, once the scene is populated, creates post resources and render targets and reaches Loaded.
 * update draws, feeds camera and settings to the manager, and starts effect or quality reloads
 * only when loadInFlight reports nothing under way. unloadData hands instance unloading to
 * unloadWorker_, and continueUnload frees assets and device objects once that worker is done.
 * Worker jobs capture the raw manager pointer, so joinWorkers runs before manager_ is reset in
 * shutdown.
 */
#include "render/render_state_game.h"

#include <algorithm>

#include "app/parameter_manager.h"
#include "app/state_manager.h"
#include "platform/gfx/device.h"
#include "platform/gfx/effect.h"
#include "render/base_renderable.h"
#include "render/dds_texture_loader.h"
#include "render/device_global.h"
#include "render/loader_worker.h"
#include "render/render_target.h"
#include "render/renderable_manager.h"
#include "render/ui_draw_interface.h"

namespace {

// The manager's bounds span -1024 to 1024 on both axes.
constexpr float kWorldHalfSize = 1024.0f;
// Equals the 0.002 × 402 factor in sceneHeight; the two should stay in step.
constexpr float kSceneHeightFraction = 0.804f;
// The sampler units the post effect's six textures may occupy.
constexpr std::uint32_t kPostSamplers = 16;

// A null worker and a finished one both count as not running.
bool running(const std::unique_ptr<LoaderWorker>& worker) { return worker && !worker->isDone(); }

} // namespace

RenderStateGame::RenderStateGame(ThreadResourcePool* renderPool, std::string name, StateManager* manager,
                                 ParameterDescriptionRegistry* registry, RenderInterface* renderInterface,
                                 UIDrawInterface* ui, std::uint32_t width, std::uint32_t height)
    : BaseRenderState(std::move(name)), renderPool_(renderPool), stateManager_(manager), registry_(registry),
      renderInterface_(renderInterface), ui_(ui), width_(width), height_(height) {}

RenderStateGame::~RenderStateGame() { shutdown(); }

std::uint32_t RenderStateGame::sceneHeight(std::uint32_t height) {
    // The product is taken in double, then truncated: height 1000 gives 804, height 1080 gives
    // 868.32, so 868, and height 1 gives 0.
    return std::uint32_t(double(height) * 0.002 * 402.0);
}

std::uint32_t RenderStateGame::shadowMapSize(const std::string& shadowDetail) {
    // Matching is exact: "Low", "high", an empty string or any other value falls through to 512.
    if (shadowDetail == "High") return 2048;
    if (shadowDetail == "Medium") return 1024;
    return 512;
}

// Counts only workers still busy; a finished worker that has not been reset yet does not count.
bool RenderStateGame::workerRunning() const {
    if (running(firstWorker_) || running(secondWorker_) || running(unloadWorker_) || running(effectReloadWorker_) ||
        running(qualityLoadWorker_) || running(qualityFillWorker_))
        return true;
    for (const auto& entry : meshLoads_) {
        if (running(entry.second.worker)) return true;
    }
    return false;
}

// Stricter than workerRunning: a mesh entry holding any worker, even a finished one, counts, and
// so does a reload the manager still reports queued after its worker ended.
bool RenderStateGame::loadInFlight() const {
    if (workerRunning()) return true;
    if (manager_ && (manager_->effectReloadQueued() || manager_->qualityReloadQueued())) return true;
    for (const auto& entry : meshLoads_) {
        if (entry.second.worker) return true;
    }
    return false;
}

// Mesh loads are given up before the fixed workers are reset; meshLoads_ is then emptied so no
// stale entry survives into the next scene.
void RenderStateGame::joinWorkers() {
    // Mesh loads are given up without waiting: their workers end alone. Their requests start
    // again in the next scene.
    for (auto& entry : meshLoads_)
        if (entry.second.worker) giveUpMeshLoad(entry.second);
    // A worker's destructor waits for its job: nothing it works on is freed under it.
    firstWorker_.reset();
    secondWorker_.reset();
    effectReloadWorker_.reset();
    qualityLoadWorker_.reset();
    qualityFillWorker_.reset();
    meshLoads_.clear();
    unloadWorker_.reset();
}

// progress_ is what loadingProgress returns; the interface copy is what the update side sees.
void RenderStateGame::publishProgress(std::uint32_t percent) {
    progress_ = percent;
    if (renderInterface_) renderInterface_->setLoadingProgress(percent);
}

void RenderStateGame::loadData() {
    // A new load always starts from 0 %, whatever the previous scene reached.
    publishProgress(0);
    // The scene's workers send its meshes to GL through it; made here, while frames may wait.
    if (deviceGlobal) deviceGlobal->createUploadContext();
    manager_ = std::make_unique<RenderableManager>(-kWorldHalfSize, -kWorldHalfSize, kWorldHalfSize, kWorldHalfSize,
                                                   renderPool_);
    manager_->init(renderInterface_, sceneName_);
    manager_->setScreenSize(width_, height_);
    const std::uint32_t viewHeight = sceneHeight(height_);
    // A height below 2 gives a scene height of 0; the aspect then falls back to 1 instead of
    // dividing by zero.
    manager_->setAspect(viewHeight ? float(width_) / float(viewHeight) : 1.0f);
    if (renderInterface_) renderInterface_->setSceneHeightFraction(kSceneHeightFraction);
    // The reflection texture exists only at shader level 3 or above; queueing it makes it part of
    // the manager's load.
    if (renderInterface_ && renderInterface_->shaderLevel() >= 3) {
        reflection_ = std::make_unique<DDSTextureLoader>(kReflectionTexturePath, this);
        reflection_->loadFile();
        manager_->queueLoadable(reflection_.get());
    }
    // The first worker starts in the next hand-off, once the scene's descriptions are registered.
    loadStartPending_ = true;
    setStatus(Loading);
}

void RenderStateGame::onLoadFinished() {
    // Polled each hand-off: nothing happens until the first worker is done.
    if (!firstWorker_ || !firstWorker_->isDone()) return;
    publishProgress(25);
    int count = 0;
    // While loadRenderAssets reports not finished, progress moves through 25–75: a count of 20
    // publishes 35. firstWorker_ is kept, so the next poll passes the guard and tries again.
    if (!manager_->loadRenderAssets(count)) {
        publishProgress(25 + std::uint32_t(count) / 2);
        return;
    }
    publishProgress(75);
    firstWorker_.reset();
    RenderableManager* manager = manager_.get();
    // The job holds a raw pointer to the manager, which must outlive the worker.
    secondWorker_ = std::make_unique<LoaderWorker>([manager] { manager->queueAssetFinishing(); }, renderInterface_);
    setStatus(FinishingOnRenderThread);
}

void RenderStateGame::finishLoad() {
    if (!secondWorker_ || !secondWorker_->isDone()) return;
    // Never below what the last step published: the finished pass reads 80 at least.
    progress_ = std::max<std::uint32_t>(progress_, 80);
    int count = 0;
    // A count of 50 publishes 90; a count of 0 leaves 80.
    if (!manager_->finishRenderAssets(count)) {
        publishProgress(80 + std::uint32_t(count) / 5);
        return;
    }
    // Until scenePopulated_ is set this returns each time; secondWorker_ is kept so later calls
    // pass the guard and repeat finishRenderAssets.
    setStatus(WaitingForSceneContent);
    if (!scenePopulated_) return;
    createPostResources();
    createRenderTargets();
    setStatus(Loaded);
    publishProgress(100);
    secondWorker_.reset();
    // Scene and UI fades restart from 0 for each loaded scene.
    fades_[0] = fades_[1] = 0.0f;
}

void RenderStateGame::enter() {
    // Entering releases and recreates device resources, as after a device reset.
    onLostDevice();
    onResetDevice();
    setStatus(Running);
}

void RenderStateGame::update(float dt) {
    // Paired with endPerfEvent at the end; no path returns in between.
    gfx::beginPerfEvent(0xFF22FFFF, "RenderState Game");
    renderFrame(dt);
    if (manager_ && renderInterface_) {
        // These run after renderFrame, so this frame was drawn before the new camera and settings
        // were applied.
        manager_->setCameraFrame(renderInterface_->cameraBlock());
        manager_->applySettings(dt);
        manager_->update();
    }
    if (ui_) ui_->updateInstances();
    if (manager_) {
        // A reload finishes only when it is queued, its worker is done and the manager reports it
        // done; each renderable then refreshes its frame parameters.
        if (manager_->effectReloadQueued() && effectReloadWorker_ && effectReloadWorker_->isDone() &&
            manager_->effectReloadDone()) {
            effectReloadWorker_.reset();
            manager_->clearEffectReloadQueued();
            for (BaseRenderable* renderable : manager_->renderables()) renderable->refreshFrameParameters();
        }
        // Running reloads are advanced before any new one may start.
        advanceQualityReload();
        // Reloads work on the renderables: never beside another load.
        if (effectReloadPending_ && !loadInFlight()) {
            effectReloadPending_ = false;
            manager_->queueEffectReload();
            RenderableManager* manager = manager_.get();
            effectReloadWorker_ = std::make_unique<LoaderWorker>([manager] { manager->loadReloadQueue(); },
                    renderInterface_);
        }
    }
    // After drawing, while the update thread runs: nothing refers to these pairs any more.
    if (renderInterface_) renderInterface_->parameterManager()->releaseRetiredPairs();
    gfx::endPerfEvent();
}

void RenderStateGame::advanceQualityReload() {
    // One step per call, in order: wait for the load worker and adopt its atlas indexes; prepare
    // loadables until prepared; start the fill worker once; wait for it; finish loadables one at a
    // time until the manager reports done.
    if (manager_->qualityReloadQueued()) {
        if (qualityLoadWorker_) {
            if (qualityLoadWorker_->isDone()) {
                qualityLoadWorker_.reset();
                manager_->adoptReloadedAtlasIndexes();
            }
        } else if (!manager_->qualityReloadPrepared()) {
            manager_->prepareNextQualityLoadable();
        } else if (!manager_->qualityFillStarted()) {
            manager_->setQualityFillStarted();
            RenderableManager* manager = manager_.get();
            qualityFillWorker_ = std::make_unique<LoaderWorker>([manager] { manager->fillQualityLoadables(); },
                    renderInterface_);
        } else if (qualityFillWorker_) {
            if (qualityFillWorker_->isDone()) qualityFillWorker_.reset();
        } else if (!manager_->qualityReloadDone()) {
            manager_->finishNextQualityLoadable();
        }
    }
    // Because loadInFlight counts a queued quality reload, a new one waits until the manager no
    // longer reports the previous one queued.
    if (qualityReloadPending_ && !loadInFlight()) {
        qualityReloadPending_ = false;
        manager_->queueQualityReload();
        RenderableManager* manager = manager_.get();
        qualityLoadWorker_ = std::make_unique<LoaderWorker>([manager] { manager->loadQualityReloadQueue(); },
                renderInterface_);
    }
}

void RenderStateGame::unloadData() {
    scenePopulated_ = false;
    // Pending reloads are dropped so none starts during the unload.
    effectReloadPending_ = qualityReloadPending_ = false;
    // Nothing may still load into what the unload frees.
    joinWorkers();
    setStatus(Unloading);
    // Without a manager nothing is left to unload; continueUnload still finds no worker and
    // completes.
    if (!manager_) return;
    RenderableManager* manager = manager_.get();
    // Instance unloading runs off the render thread; asset release waits for continueUnload.
    unloadWorker_ = std::make_unique<LoaderWorker>([manager] {
        for (BaseRenderable* renderable : manager->renderables()) renderable->unloadInstances();
        manager->setAssetsLoaded(false);
    }, renderInterface_);
}

void RenderStateGame::continueUnload() {
    // Polled; a null unloadWorker_ counts as not running, so the unload goes on.
    if (running(unloadWorker_)) return;
    unloadWorker_.reset();
    if (manager_) {
        // No instance may outlive the asset it draws with.
        manager_->removeAllInstances();
        for (BaseRenderable* renderable : manager_->renderables()) renderable->releaseAssets();
    }
    if (reflection_) reflection_->unload();
    reflection_.reset();
    deleteRenderTargets();
    releasePostResources();
    gfx::safeRelease(backBuffer_);
    // Progress returns to 0 for the next load.
    publishProgress(0);
    setStatus(Unloaded);
}

void RenderStateGame::shutdown() {
    // Workers are joined first: their jobs point at the manager reset below.
    joinWorkers();
    if (manager_) {
        // At a hand-over the hand-off has removed them already; at the program's end the update
        // thread has stopped.
        if (registry_) manager_->removeDescriptions(*registry_);
        manager_->removeAllInstances();
        manager_->shutdown();
        manager_.reset();
    }
    if (reflection_) reflection_->unload();
    reflection_.reset();
    deleteRenderTargets();
    releasePostResources();
    gfx::safeRelease(backBuffer_);
    // Cleared so a later loadData starts from a clean state.
    loadStartPending_ = false;
    scenePopulated_ = false;
    effectReloadPending_ = qualityReloadPending_ = false;
}

void RenderStateGame::linkNextState() {
    // The status is set even when no state manager exists to link.
    setStatus(LoadRequested);
    if (!stateManager_) return;
    if (BaseState* next = stateManager_->findState("frontEndState")) setNext(next);
}

void RenderStateGame::setScreenSize(std::uint32_t width, std::uint32_t height) {
    width_ = width;
    height_ = height;
    // Only the screen size is forwarded; the aspect set in loadData is not recomputed here.
    if (manager_) manager_->setScreenSize(width, height);
}

void RenderStateGame::waitForWorkers() {
    // Iterates over addresses to avoid copying the unique_ptrs; unlike joinWorkers it only waits,
    // and workers stay set for their polls.
    for (const std::unique_ptr<LoaderWorker>* worker : {&firstWorker_, &secondWorker_, &unloadWorker_,
                                                        &effectReloadWorker_, &qualityLoadWorker_, &qualityFillWorker_})
        if (*worker) (*worker)->wait();
}

void RenderStateGame::onLostDevice() {
    // A loss can come while the scene loads behind the front end: every default-pool object must
    // go now, and the renderables a worker fills may be touched only once it has ended. A mesh
    // load is thrown away rather than waited for (its worker is let go, and touches the device no
    // more), and its request starts again.
    restartMeshLoads();
    // Mesh loads are let go first, so the wait covers only the fixed workers.
    waitForWorkers();
    if (manager_) {
        for (BaseRenderable* renderable : manager_->renderables()) renderable->onLostDevice();
    }
    for (RenderTarget* target : {sceneTarget_.get(), uiTarget_.get()}) {
        if (target) target->releaseResources();
    }
    if (reflection_) reflection_->onLostDevice();
    for (RenderTarget* target : {shadowBlurTarget_.get(), shadowTarget_.get(), normalTarget_.get(),
                                 positionTarget_.get(), ssaoTarget_.get(), ssaoWorkTarget_.get()}) {
        if (target) target->releaseResources();
    }
    if (postEffect_) {
        // The effect and the device hold the targets' textures it was given: a reset needs them gone.
        for (const char* parameter : {"gColourTex", "gUITex", "gNormalTexture", "gPositionTexture",
                                      "gSSAORandomTexture", "gSSAOUnblurredTexture"})
            postEffect_->setTexture(postEffect_->getParameterByName(parameter), nullptr);
        postEffect_->onLostDevice();
    }
    if (deviceGlobal) {
        // All 16 sampler units are unbound, wherever the post effect placed its textures.
        for (std::uint32_t sampler = 0; sampler < kPostSamplers; ++sampler) deviceGlobal->setTexture(sampler, nullptr);
    }
    gfx::safeRelease(backBuffer_);
}

void RenderStateGame::onResetDevice() {
    // The manager and post effect are restored first; createRenderTargets runs before any target's
    // createResources, and null targets are skipped.
    if (manager_) manager_->onResetDevice();
    if (postEffect_) postEffect_->onResetDevice();
    createRenderTargets();
    for (RenderTarget* target : {sceneTarget_.get(), uiTarget_.get()}) {
        if (target) target->createResources();
    }
    if (reflection_) reflection_->onResetDevice();
    for (RenderTarget* target : {shadowBlurTarget_.get(), shadowTarget_.get(), ssaoTarget_.get(),
                                 ssaoWorkTarget_.get(), positionTarget_.get(), normalTarget_.get()}) {
        if (target) target->createResources();
    }
}
