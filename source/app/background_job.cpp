#include "app/background_job.h"

#include <limits>
#include <utility>

BackgroundJob::~BackgroundJob() { wait(); }

bool BackgroundJob::start(std::function<bool()> job) {
    if (pending_) return false;
    jobGate_ = gate_;
    pending_ = thread_.start([this, gate = jobGate_, job = std::move(job)] {
        result_ = (!gate || gate->letThrough()) && job();
    });
    return pending_;
}

std::optional<bool> BackgroundJob::takeResult() {
    if (!pending_ || !thread_.hasEnded()) return std::nullopt;
    wait();
    pending_ = false;
    return result_;
}

void BackgroundJob::wait() {
    if (jobGate_) jobGate_->ownerWaits(true);
    // A job always ends: there is no time after which giving up on it would be right.
    thread_.join(std::numeric_limits<std::uint32_t>::max());
    // The job has passed its gate, which need not outlive this.
    if (jobGate_) jobGate_->ownerWaits(false);
    jobGate_ = nullptr;
}
