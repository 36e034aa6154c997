#pragma once
// A loader worker: one job on its own thread, which the render thread polls without waiting and
// joins once it has seen it done. Destroying a worker whose job still runs waits for the job, so
// nothing it works on is freed under it. A job whose work is given up is asked to stop: it looks
// between its steps and returns at the first look after the request.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "render/render_settings.h"

class RenderInterface;

class LoaderWorker {
public:
    // With a render interface, the worker copies its render-side settings here, on the render
    // thread, and the job reads that copy through renderSettings(): the hand-off rewrites the live
    // settings every frame while the job runs.
    explicit LoaderWorker(std::function<void()> job, RenderInterface* settingsSource = nullptr);
    ~LoaderWorker();
    LoaderWorker(const LoaderWorker&) = delete;
    LoaderWorker& operator=(const LoaderWorker&) = delete;

    // Never blocks: false while the job runs; once it has finished, joins the thread and answers
    // true from then on.
    bool isDone();
    // Blocks until the job has finished and joins the thread.
    void wait();
    // Never blocks: asks the job to stop at its next step.
    void cancel() { cancelled_.store(true, std::memory_order_release); }

    // On a worker's thread, whether its job was asked to stop; false on any other thread.
    static bool cancelRequested();

    // On a worker's thread, the settings it started with when they were copied from source; null
    // on any other thread.
    static RenderSettings* startSettings(const RenderInterface* source);

private:
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
    const RenderInterface* settingsSource_;
    std::unique_ptr<RenderSettings> settings_;
    std::thread thread_;
};
