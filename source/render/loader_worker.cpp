#include "render/loader_worker.h"

#include "render/render_interface.h"

namespace {

struct StartSettings {
    const RenderInterface* source = nullptr;
    RenderSettings* settings = nullptr;
};
thread_local StartSettings threadStartSettings;

} // namespace

LoaderWorker::LoaderWorker(std::function<void()> job, RenderInterface* settingsSource)
    : settingsSource_(settingsSource),
      settings_(settingsSource ? std::make_unique<RenderSettings>(settingsSource->renderSettings()) : nullptr),
      thread_([this, job = std::move(job)] {
          threadStartSettings = {settingsSource_, settings_.get()};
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
    return source && threadStartSettings.source == source ? threadStartSettings.settings : nullptr;
}
