#include "platform/ads/ServiceThread.h"

#include <algorithm>

#ifndef SNAKE_ADS_THREADLESS  // ServiceThreadless.cpp runs the tasks without a thread

namespace platform::ads {

ServiceThread::ServiceThread(Clock clock) : clock_(clock), thread_([this] { Run(); }) {}

ServiceThread::~ServiceThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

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
        const Key key{NowLocked() + std::max(0.0, delaySeconds), ticket};
        tasks_.emplace(key, std::move(task));
        keyOf_.emplace(ticket, key);
    }
    wake_.notify_all();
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
        if (clock_ == Clock::Manual) manualNow_ = std::max(manualNow_, seconds);
    }
    wake_.notify_all();
    WaitIdle();
}

void ServiceThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return stop_ || (!running_ && !DueTaskLocked()); });
}

void ServiceThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (DueTaskLocked()) {
            auto node = tasks_.extract(tasks_.begin());
            keyOf_.erase(node.key().second);
            running_ = true;
            lock.unlock();
            node.mapped()();
            lock.lock();
            running_ = false;
            idle_.notify_all();
            continue;
        }
        if (clock_ == Clock::Real && !tasks_.empty()) {
            const auto due =
                origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(tasks_.begin()->first.first));
            wake_.wait_until(lock, due);
        } else {
            wake_.wait(lock);
        }
    }
    idle_.notify_all();
}

}  // namespace platform::ads

#endif  // SNAKE_ADS_THREADLESS
