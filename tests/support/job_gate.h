#pragma once
// Holds the jobs of a BackgroundJob (the main menu's save: menu->saveJob) before they run, so a
// test acts while a write "runs" and lets it go when it chooses; never a sleep. It can also make
// a job end as a write fails on a full disk: false, without running, the old file untouched.
//
//   JobGate gate(menu->saveJob);      // jobs started from now are held
//   click Save; run frames            // frames must not call saveJob.wait() meanwhile
//   ... type, click Save again, New, Load, close: all while the write is held ...
//   gate.release();                   // the held write goes on (gate.setFailing(true) first: it fails)
//   menu->saveJob.wait(); run a frame // the menu takes its result
//
// A wait() by the job's owner (New, Load, Save & Quit and the state's end wait for a write) lets
// the held job go at once, as a write ends while they wait; so nothing ever hangs on the gate.
// Destroy the gate before the job (it lets every job go and waits for the one running).
#include <condition_variable>
#include <deque>
#include <mutex>

#include "app/background_job.h"

class JobGate : public BackgroundJob::Gate {
public:
    explicit JobGate(BackgroundJob& job);
    ~JobGate();
    JobGate(const JobGate&) = delete;
    JobGate& operator=(const JobGate&) = delete;

    // Whether jobs reaching the gate wait there (true from the start); false lets a waiting one go.
    void setHolding(bool holding);
    // Whether the jobs let go from now end as failed writes instead of running.
    void setFailing(bool failing);
    // Lets the pending job go (failing or not as set now), whether its thread has reached the gate
    // yet or not; call it only while a job is pending, or it lets the next one go.
    void release();
    // How many jobs the gate has let go, run or failed.
    int jobsLetThrough() const;

    bool letThrough() override;
    void ownerWaits(bool waiting) override;

private:
    BackgroundJob& job_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = true;
    bool failing_ = false;
    bool ownerWaiting_ = false;
    // One entry per release not yet used: whether that job fails.
    std::deque<bool> releases_;
    int letThrough_ = 0;
};
