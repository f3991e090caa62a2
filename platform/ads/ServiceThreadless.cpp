/*
 * Runs the delayed-task queue without a thread: Post only files a task by due time and ticket, and
 * RunDue later calls the due ones on its caller's thread. AdvanceTo and WaitIdle both end in
 * RunDue, so when they return to code outside a task, nothing due is left.
 */
#include "platform/ads/ServiceThread.h"

#ifdef SNAKE_ADS_THREADLESS  // ServiceThread.cpp has the threaded form

#include <algorithm>

namespace platform::ads {

// No thread to start or to stop: the tasks wait for RunDue, called between the owner's
// frames, and the ones left at the end never run.
ServiceThread::ServiceThread(Clock clock) : clock_(clock) {}

ServiceThread::~ServiceThread() = default;

double ServiceThread::NowLocked() const {
    if (clock_ == Clock::Manual) return manualNow_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

double ServiceThread::Now() const {
    std::lock_guard lock(mutex_);
    return NowLocked();
}

uint64_t ServiceThread::Post(double delaySeconds, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    const uint64_t ticket = nextTicket_++;
    // The ticket breaks ties: two posts at 1.0 with no delay become (1.0, 1) and (1.0, 2) and run
    // in that order.
    const Key key{NowLocked() + std::max(0.0, delaySeconds), ticket};
    tasks_.emplace(key, std::move(task));
    keyOf_.emplace(ticket, key);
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

void ServiceThread::AdvanceTo(double seconds) {
    {
        std::lock_guard lock(mutex_);
        // Time never goes back: at 5.0, a call with 3.0 leaves 5.0.
        if (clock_ == Clock::Manual) manualNow_ = std::max(manualNow_, seconds);
    }
    RunDue();
}

void ServiceThread::WaitIdle() {
    RunDue();
}

void ServiceThread::RunDue() {
    std::unique_lock lock(mutex_);
    // A task that calls AdvanceTo or WaitIdle lands here and returns at once, so tasks never nest.
    if (running_) return;
    // The clock is read again each round, so tasks posted meanwhile run too if they are due.
    while (DueTaskLocked()) {
        auto node = tasks_.extract(tasks_.begin());
        keyOf_.erase(node.key().second);
        running_ = true;
        // Without letting go here, a task that posts or cancels would block on the mutex its own
        // caller holds.
        lock.unlock();
        node.mapped()();
        lock.lock();
        running_ = false;
    }
}

}  // namespace platform::ads

#endif  // SNAKE_ADS_THREADLESS
