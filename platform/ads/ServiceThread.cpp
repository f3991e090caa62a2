/*
 * Keeps a queue of delayed tasks and runs them one at a time. Post files a task under its due
 * time, and in the threaded form Run sleeps until the first one is due, then calls it through
 * RunFirstLocked. AdvanceTo moves the manual clock and waits for the queue to settle, while in the
 * threadless form RunDue does the running on the caller's thread. One mutex guards the queue, the
 * ticket index and the clock, and is let go while a task runs.
 */
#include "platform/ads/ServiceThread.h"

#include <algorithm>

namespace platform::ads {

#ifdef SNAKE_ADS_THREADLESS
// No thread to start or to stop: the tasks wait for RunDue, called between the owner's
// frames, and the ones left at the end never run.
ServiceThread::ServiceThread(Clock clock) : clock_(clock) {}

ServiceThread::~ServiceThread() = default;
#else
ServiceThread::ServiceThread(Clock clock) : clock_(clock), thread_([this] { Run(); }) {}

// A task that is running finishes before join returns.
ServiceThread::~ServiceThread() {
    {
        // Set under the mutex, so Run cannot check the flag, miss this change and then sleep
        // through the wake-up.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}
#endif

double ServiceThread::NowLocked() const {
    if (clock_ == Clock::Manual) return manualNow_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

double ServiceThread::Now() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

uint64_t ServiceThread::Post(double delaySeconds, std::function<void()> task) {
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        // A negative delay counts as zero. At clock 2.0, a delay of -1 with ticket 5 gives (2.0,
        // 5), which sorts before (2.0, 6).
        const Key key{NowLocked() + std::max(0.0, delaySeconds), ticket};
        tasks_.emplace(key, std::move(task));
        keyOf_.emplace(ticket, key);
    }
#ifndef SNAKE_ADS_THREADLESS
    wake_.notify_all();
#endif
    return ticket;
}

void ServiceThread::Cancel(uint64_t ticket) {
    std::lock_guard lock(mutex_);
    const auto it = keyOf_.find(ticket);
    if (it == keyOf_.end()) return;
    tasks_.erase(it->second);
    keyOf_.erase(it);
}

bool ServiceThread::DueTaskLocked() const {
    return !tasks_.empty() && tasks_.begin()->first.first <= NowLocked();
}

void ServiceThread::RunFirstLocked(std::unique_lock<std::mutex>& lock) {
    // Once extracted, the task is out of Cancel's reach.
    auto node = tasks_.extract(tasks_.begin());
    keyOf_.erase(node.key().second);
    // Tells waiters that work is still going on although the queue may look empty.
    running_ = true;
    // The task may call Post or Cancel, which take this mutex.
    lock.unlock();
    node.mapped()();
    lock.lock();
    running_ = false;
}

void ServiceThread::AdvanceTo(double seconds) {
    {
        std::lock_guard lock(mutex_);
        if (clock_ == Clock::Manual) manualNow_ = std::max(manualNow_, seconds);
    }
#ifdef SNAKE_ADS_THREADLESS
    RunDue();
#else
    wake_.notify_all();
    WaitIdle();
#endif
}

#ifdef SNAKE_ADS_THREADLESS

void ServiceThread::WaitIdle() {
    RunDue();
}

void ServiceThread::RunDue() {
    std::unique_lock lock(mutex_);
    if (running_) return;
    while (DueTaskLocked())
        RunFirstLocked(lock);
}

#else

void ServiceThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return stop_ || (!running_ && !DueTaskLocked()); });
}

void ServiceThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (DueTaskLocked()) {
            RunFirstLocked(lock);
            idle_.notify_all();
            continue;
        }
        if (clock_ == Clock::Real && !tasks_.empty()) {
            // With the first task due at 3.5, sleeps until 3.5 seconds after origin_; an earlier
            // Post wakes it to look again.
            const auto due =
                origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(tasks_.begin()->first.first));
            wake_.wait_until(lock, due);
        } else {
            // Manual time passes only through AdvanceTo, so a timed wait would have no use.
            wake_.wait(lock);
        }
    }
    idle_.notify_all();
}

#endif  // SNAKE_ADS_THREADLESS

}  // namespace platform::ads
