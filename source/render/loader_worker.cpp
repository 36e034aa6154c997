#include "render/loader_worker.h"

#include "render/render_interface.h"

namespace {

// What the running worker left for its job on this thread.
struct WorkerThread {
    const RenderInterface* source = nullptr;
    RenderSettings* settings = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
};
thread_local WorkerThread threadWorker;

} // namespace

LoaderWorker::LoaderWorker(std::function<void()> job, RenderInterface* settingsSource)
    : settingsSource_(settingsSource),
      settings_(settingsSource ? std::make_unique<RenderSettings>(settingsSource->renderSettings()) : nullptr),
      thread_([this, job = std::move(job)] {
          threadWorker = {settingsSource_, settings_.get(), &cancelled_};
          job();
          done_.store(true, std::memory_order_release);
      }) {}

LoaderWorker::~LoaderWorker() {
    if (thread_.joinable()) thread_.join();
}

bool LoaderWorker::isDone() {
    if (!done_.load(std::memory_order_acquire)) return false;
    if (thread_.joinable()) thread_.join();
    return true;
}

void LoaderWorker::wait() {
    if (thread_.joinable()) thread_.join();
}

RenderSettings* LoaderWorker::startSettings(const RenderInterface* source) {
    return source && threadWorker.source == source ? threadWorker.settings : nullptr;
}

bool LoaderWorker::cancelRequested() {
    return threadWorker.cancelled && threadWorker.cancelled->load(std::memory_order_acquire);
}
