#include "render/loader_worker.h"

#include "render/render_interface.h"

namespace {

// The state of the worker whose job runs on this thread (null on any other thread).
thread_local LoaderWorker::State* threadWorker = nullptr;

std::atomic<int> runningJobs{0};

} // namespace

LoaderWorker::LoaderWorker(std::function<void()> job, RenderInterface* settingsSource)
    : state_(std::make_shared<State>()) {
    state_->settingsSource = settingsSource;
    if (settingsSource) state_->settings = std::make_unique<RenderSettings>(settingsSource->renderSettings());
    runningJobs.fetch_add(1, std::memory_order_relaxed);
    // The thread holds the state itself: a job let go outlives its worker.
    thread_ = std::thread([state = state_, job = std::move(job)]() mutable {
        threadWorker = state.get();
        if (job) job();
        // What the job captured goes before it counts as ended.
        job = nullptr;
        threadWorker = nullptr;
        state->done.store(true, std::memory_order_release);
        runningJobs.fetch_sub(1, std::memory_order_release);
    });
}

LoaderWorker::~LoaderWorker() {
    if (thread_.joinable()) thread_.join();
}

bool LoaderWorker::isDone() {
    if (!thread_.joinable()) return true;
    if (!state_->done.load(std::memory_order_acquire)) return false;
    thread_.join();
    return true;
}

void LoaderWorker::wait() {
    if (thread_.joinable()) thread_.join();
}

void LoaderWorker::letGo() {
    cancel();
    {
        std::lock_guard<std::mutex> lock(state_->claim);
        state_->letGo = true;
    }
    if (thread_.joinable()) thread_.detach();
}

int LoaderWorker::jobsRunning() { return runningJobs.load(std::memory_order_acquire); }

RenderSettings* LoaderWorker::startSettings(const RenderInterface* source) {
    return source && threadWorker && threadWorker->settingsSource == source ? threadWorker->settings.get() : nullptr;
}

bool LoaderWorker::cancelRequested() {
    return threadWorker && threadWorker->cancelled.load(std::memory_order_acquire);
}

LoaderWorker::Claim::Claim() {
    if (!threadWorker) return;
    lock_ = std::unique_lock<std::mutex>(threadWorker->claim);
    granted_ = !threadWorker->letGo;
    if (!granted_) lock_.unlock();
}

LoaderWorker::Claim::~Claim() = default;
