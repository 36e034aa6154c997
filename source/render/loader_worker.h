#pragma once
// A loader worker: one job on its own thread, which the render thread polls without waiting and
// joins once it has seen it done. Destroying a worker whose job still runs waits for the job, so
// nothing it works on is freed under it. A job whose work is given up is asked to stop: it looks
// between its steps and returns at the first look after the request. A job that holds what it
// works on may instead be let go: it runs on alone, and nobody waits for it (a file read that
// never returns included). A worker keeps the default scheduling policy: under SCHED_IDLE a frame
// on llvmpipe would no longer wait for a rasteriser thread woken onto the worker's core, but a
// machine busy on every core would leave the worker no time at all.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "render/render_settings.h"

class RenderInterface;

class LoaderWorker {
public:
    // With a render interface, the worker copies its render-side settings here, on the render
    // thread, and the job reads that copy through renderSettings(): the hand-off rewrites the live
    // settings every frame while the job runs.
    explicit LoaderWorker(std::function<void()> job, RenderInterface* settingsSource = nullptr);
    // Waits for a job still running, unless it was let go.
    ~LoaderWorker();
    LoaderWorker(const LoaderWorker&) = delete;
    LoaderWorker& operator=(const LoaderWorker&) = delete;

    // Never blocks: false while the job runs; once it has finished, joins the thread and answers
    // true from then on.
    bool isDone();
    // Blocks until the job has finished and joins the thread.
    void wait();
    // Never blocks: asks the job to stop at its next step.
    void cancel() { state_->cancelled.store(true, std::memory_order_release); }
    // Asks the job to stop and leaves its thread to end alone: from the return on, the job holds
    // no Claim, so it touches nothing of the caller's (the device, the renderables) again, and
    // what it captured is its own to drop. Waits only for a Claim the job holds, never for a file
    // read. The worker is then done.
    void letGo();

    // On a worker's thread, whether its job was asked to stop; false on any other thread.
    static bool cancelRequested();

    // On a worker's thread, the settings it started with when they were copied from source; null
    // on any other thread.
    static RenderSettings* startSettings(const RenderInterface* source);

    // The jobs started and not yet ended, those let go included (tests wait for them).
    static int jobsRunning();

    // A job's hold, for its scope, on what its caller owns and may free once the job is let go
    // (the device and its objects, the renderables): granted on any thread but a worker's, and
    // on a worker's unless it was let go, in which case the job must give up without touching
    // them. Held briefly: letGo waits for it.
    class Claim {
    public:
        Claim();
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        explicit operator bool() const { return granted_; }

    private:
        std::unique_lock<std::mutex> lock_;
        bool granted_ = true;
    };

    // What the job's thread shares with the worker, kept alive by both.
    struct State {
        std::atomic<bool> done{false};
        std::atomic<bool> cancelled{false};
        const RenderInterface* settingsSource = nullptr;
        std::unique_ptr<RenderSettings> settings;
        std::mutex claim;
        bool letGo = false; // under claim
    };

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};
