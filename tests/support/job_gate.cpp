/*
 * Implements the gate a BackgroundJob's thread passes before each job. The job's thread calls
 * letThrough, which sleeps on one mutex and condition variable until holding is off, the owner
 * waits or a release is queued, and returns whether the job runs. Setters that can free it notify
 * after unlocking.
 */
#include "support/job_gate.h"

JobGate::JobGate(BackgroundJob& job) : job_(job) { job_.setGate(this); }

JobGate::~JobGate() {
    // Holding is dropped before the wait, so a job still held is let go and the wait returns.
    setHolding(false);
    job_.wait();
    job_.setGate(nullptr);
}

void JobGate::setHolding(bool holding) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        holding_ = holding;
    }
    changed_.notify_all();
}

void JobGate::setFailing(bool failing) {
    const std::lock_guard<std::mutex> lock(mutex_);
    failing_ = failing;
}

void JobGate::release() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        releases_.push_back(failing_);
    }
    changed_.notify_all();
}

int JobGate::jobsLetThrough() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return letThrough_;
}

bool JobGate::letThrough() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !holding_ || ownerWaiting_ || !releases_.empty(); });
    bool fails = failing_;
    // A queued release decides the outcome as failing_ stood when release was called; a job let
    // through otherwise takes failing_ as it is now.
    if (!releases_.empty()) {
        fails = releases_.front();
        releases_.pop_front();
    }
    ++letThrough_;
    return !fails;
}

void JobGate::ownerWaits(bool waiting) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ownerWaiting_ = waiting;
    }
    changed_.notify_all();
}
