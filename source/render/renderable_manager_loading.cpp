// The staged loading of the renderable manager: both loading passes, the effect and quality
// reloads, and the run-time mesh requests.
#include <algorithm>
#include <functional>
#include <vector>

#include "app/log.h"
#include "platform/clock.h"
#include "render/base_renderable.h"
#include "render/loadable_asset.h"
#include "render/renderable_asset.h"
#include "render/renderable_manager.h"

namespace {

// Copies every pointer of from onto the end of to and leaves from as it was, unlike the splice
// calls below, which empty the renderable's list.
template <class T>
void append(std::list<T*>& to, const std::list<T*>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

// Progress of a pass, measured against loadTotal_ as fixed by queueRenderAssetLoading. A total of
// 0 gives 100 and avoids a division by zero. The remaining count is clamped to the total so the
// unsigned subtraction cannot go below zero. Example: total 40 with 10 left gives (40 - 10) * 100
// / 40 = 75.
int RenderableManager::percentDone(const LoadQueues& queues) const {
    if (loadTotal_ == 0) return 100;
    const std::size_t remaining = std::min(queues.remaining(), loadTotal_);
    return int((loadTotal_ - remaining) * 100 / loadTotal_);
}

// The loadable is prepared in the first pass. It is also kept in extraLoadables_ so that
// queueAssetFinishing later fills and finishes it. It counts toward loadTotal_ only if queued
// before queueRenderAssetLoading.
void RenderableManager::queueLoadable(LoadableAsset* loadable) {
    firstPass_.loadables.push_back(loadable);
    extraLoadables_.push_back(loadable);
}

void RenderableManager::queueRenderAssetLoading() {
    for (BaseRenderable* renderable : renderables_) {
        // Called before the lists are copied, so whatever it adds to assets or loadables is queued
        // as well.
        renderable->loadAssets();
        firstPass_.renderables.push_back(renderable);
        append(firstPass_.assets, renderable->assets);
        // The loaders stay listed: the finishing pass takes them again to finish them.
        append(firstPass_.loadables, renderable->loadables);
    }
    // This total stays fixed for every later percentDone call, those of the finishing pass
    // included.
    loadTotal_ = firstPass_.remaining();
    assetsLoaded_ = true;
}

// Does one unit of first-pass work per call, in strict priority: create one renderable's effects,
// else prepare one loadable, else run stage 2 of one asset. Every renderable's effects therefore
// exist before any loadable is prepared. Returns true once all three lists are empty.
bool RenderableManager::loadRenderAssets(int& percent) {
    // Logs the time since the previous step, then restarts the step clock for the next one.
    const std::uint64_t now = platform::millisecondsSinceStart();
    LOG_MESSAGE("Render Asset Load Time: %d", int(now - lastStepClock_));
    lastStepClock_ = now;
    LOG_MESSAGE("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX  --- STARTED NEW RENDER ASSET LOADING ----- "
                "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX\n"
                "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
    if (!firstPass_.renderables.empty()) {
        BaseRenderable* renderable = firstPass_.renderables.front();
        LOG_MESSAGE("Renderable Name: %s", renderable->className().c_str());
        renderable->createEffects();
        firstPass_.renderables.pop_front();
    } else if (!firstPass_.loadables.empty()) {
        firstPass_.loadables.front()->prepare();
        firstPass_.loadables.pop_front();
    } else if (!firstPass_.assets.empty()) {
        RenderableAsset* asset = firstPass_.assets.front();
        LOG_MESSAGE("Asset Name: %s", asset->name().c_str());
        asset->loadStage2();
        firstPass_.assets.pop_front();
    }
    percent = percentDone(firstPass_);
    return firstPass_.remaining() == 0;
}

// Sets up the finishing pass that follows the first one. Extra loadables are filled and queued
// first, then each renderable's textures are filled and its renderable, assets and loadables are
// queued. Clearing extraLoadables_ keeps a second call from queuing them again.
void RenderableManager::queueAssetFinishing() {
    for (LoadableAsset* loadable : extraLoadables_) {
        loadable->fillData();
        finishingPass_.loadables.push_back(loadable);
    }
    extraLoadables_.clear();
    for (BaseRenderable* renderable : renderables_) {
        renderable->fillLoadedTextures();
        finishingPass_.renderables.push_back(renderable);
        append(finishingPass_.assets, renderable->assets);
        // splice moves the loadables over and leaves renderable->loadables empty.
        finishingPass_.loadables.splice(finishingPass_.loadables.end(), renderable->loadables);
    }
}

// Uses the same one-step-per-call scheme: one renderable's frame parameters, else finish one
// loadable, else refresh one asset's effect handles. Progress is still measured against the first
// pass's loadTotal_, with the clamp in percentDone.
bool RenderableManager::finishRenderAssets(int& percent) {
    if (!finishingPass_.renderables.empty()) {
        finishingPass_.renderables.front()->setFrameParameters();
        finishingPass_.renderables.pop_front();
    } else if (!finishingPass_.loadables.empty()) {
        finishingPass_.loadables.front()->finishLoad();
        finishingPass_.loadables.pop_front();
    } else if (!finishingPass_.assets.empty()) {
        finishingPass_.assets.front()->refreshEffectHandles();
        finishingPass_.assets.pop_front();
    }
    percent = percentDone(finishingPass_);
    return finishingPass_.remaining() == 0;
}

// The loadables each renderable queues are moved into effectReload_. The flags then mark a reload
// as pending and not yet done.
void RenderableManager::queueEffectReload() {
    for (BaseRenderable* renderable : renderables_) {
        renderable->queueLoadables();
        effectReload_.splice(effectReload_.end(), renderable->loadables);
    }
    effectReloadQueued_ = true;
    effectReloadDone_ = false;
}

// Loads every queued file within this single call, emptying the queue, and only then marks the
// reload done.
void RenderableManager::loadReloadQueue() {
    while (!effectReload_.empty()) {
        effectReload_.front()->loadFile();
        effectReload_.pop_front();
    }
    effectReloadDone_ = true;
}

// Moves each renderable's quality texture loadables into qualityReload_ and resets every stage
// flag. The lists require this order: load the files, prepare one per call until qualityPrepared_
// is set, fill, then finish one per call until qualityDone_ is set.
void RenderableManager::queueQualityReload() {
    for (BaseRenderable* renderable : renderables_) {
        renderable->loadQualityTextures();
        qualityReload_.splice(qualityReload_.end(), renderable->loadables);
    }
    qualityQueued_ = true;
    qualityPrepared_ = false;
    qualityFillStarted_ = false;
    qualityDone_ = false;
}

// Loads each file without removing its loadable, so that prepareNextQualityLoadable still finds
// every one. Each renderable then loads its atlas index.
void RenderableManager::loadQualityReloadQueue() {
    for (LoadableAsset* loadable : qualityReload_) loadable->loadFile();
    for (BaseRenderable* renderable : renderables_) renderable->loadAtlasIndex();
}

void RenderableManager::adoptReloadedAtlasIndexes() {
    for (BaseRenderable* renderable : renderables_) renderable->adoptAtlasIndex();
}

// Each call prepares one loadable and moves it to qualityFinishing_. The call that finds the queue
// empty sets qualityPrepared_, one call after the last loadable.
void RenderableManager::prepareNextQualityLoadable() {
    if (qualityReload_.empty()) {
        qualityPrepared_ = true;
        return;
    }
    LoadableAsset* loadable = qualityReload_.front();
    qualityReload_.pop_front();
    loadable->prepare();
    qualityFinishing_.push_back(loadable);
}

// Covers only loadables that prepareNextQualityLoadable has already moved, so it belongs after
// qualityPrepared_ is set.
void RenderableManager::fillQualityLoadables() {
    for (LoadableAsset* loadable : qualityFinishing_) loadable->fillData();
}

// Each call finishes one loadable. The call that finds the list empty ends the reload by setting
// qualityDone_ and clearing the queued and prepared flags.
void RenderableManager::finishNextQualityLoadable() {
    if (qualityFinishing_.empty()) {
        qualityDone_ = true;
        qualityQueued_ = false;
        qualityPrepared_ = false;
        return;
    }
    qualityFinishing_.front()->finishLoad();
    qualityFinishing_.pop_front();
}

namespace {

// One job running the jobs of every renderable of a class, in order; empty when none has one.
std::function<void()> allJobs(std::vector<std::function<void()>> jobs) {
    // Renderables that have no job return an empty function; dropping those lets a lone real job
    // be returned as it is.
    std::erase_if(jobs, [](const std::function<void()>& job) { return !job; });
    if (jobs.empty()) return {};
    if (jobs.size() == 1) return std::move(jobs.front());
    // The lambda owns the vector, so the jobs outlive this call; they run in renderables_ order.
    return [jobs = std::move(jobs)] {
        for (const std::function<void()>& job : jobs) job();
    };
}

} // namespace

// Collects the load job of each renderable whose class name matches. An empty result means no
// match produced a job, and assetsLoaded_ is set even then.
std::function<void()> RenderableManager::meshLoadJob(const std::string& className, const std::string& folder,
                                                     const std::string& fileName) {
    std::vector<std::function<void()>> jobs;
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() == className) jobs.push_back(renderable->meshLoadJob(folder, fileName));
    }
    assetsLoaded_ = true;
    return allJobs(std::move(jobs));
}

// Matches renderables the same way as meshLoadJob, but leaves assetsLoaded_ untouched.
std::function<void()> RenderableManager::meshFillJob(const std::string& className, const std::string& folder,
                                                     const std::string& fileName) {
    std::vector<std::function<void()>> jobs;
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() == className) jobs.push_back(renderable->meshFillJob(folder, fileName));
    }
    return allJobs(std::move(jobs));
}

// For each matching renderable: adopt the mesh asset, prepare only those loadables whose file is
// loaded, then load the mesh on the device. Always returns true.
bool RenderableManager::prepareMeshByName(const std::string& className, const std::string& folder,
                                          const std::string& fileName) {
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() != className) continue;
        renderable->adoptMeshAsset(folder, fileName);
        for (LoadableAsset* loadable : renderable->loadables) {
            if (loadable->getState() == LoadableAsset::FileLoaded) loadable->prepare();
        }
        renderable->loadMeshOnDevice(folder, fileName);
    }
    return true;
}

// True while any matching renderable sent a slice, which tells the caller to call again. The call
// stands before "|| sent" so every renderable still sends its slice after one has returned true.
bool RenderableManager::uploadMeshSliceByName(const std::string& className, const std::string& folder,
                                              const std::string& fileName) {
    bool sent = false;
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() == className) sent = renderable->uploadMeshSlice(folder, fileName) || sent;
    }
    return sent;
}

// Hands the cancel to each matching renderable; renderables_ itself is left unchanged.
void RenderableManager::cancelMeshByName(const std::string& className, const std::string& folder,
                                         const std::string& fileName) {
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() == className) renderable->cancelMeshAsset(folder, fileName);
    }
}

// Returns false, having sent at most one slice, while any prepared loadable of a matching
// renderable still has one to send. Once none sends, it finishes every prepared loadable, sets up
// each match's mesh effect and returns true.
bool RenderableManager::finishMeshByName(const std::string& className, const std::string& folder,
                                         const std::string& fileName) {
    // One slice of what a texture has left to send is this frame's step.
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() != className) continue;
        for (LoadableAsset* loadable : renderable->loadables)
            if (loadable->getState() == LoadableAsset::Prepared && loadable->sendSlice()) return false;
    }
    // This second loop runs only after no prepared loadable had a slice left.
    for (BaseRenderable* renderable : renderables_) {
        if (renderable->className() != className) continue;
        for (LoadableAsset* loadable : renderable->loadables) {
            if (loadable->getState() == LoadableAsset::Prepared) loadable->finishLoad();
        }
        renderable->setUpMeshEffect(folder, fileName);
    }
    return true;
}
