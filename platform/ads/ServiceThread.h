#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// A browser build without threads runs the tasks from the page's frame loop instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SNAKE_ADS_THREADLESS 1
#endif

namespace platform::ads {

/// The thread an advertising service does its work and delivers its notifications on, with
/// the clock its delays are measured by.
///
/// With the real clock a task runs once its delay has passed in real time. With the manual
/// clock time stands still until `AdvanceTo` moves it (a headless run moves it with its own
/// run time, frame by frame), so the same run always sees its notifications at the same frame.
///
/// Without threads (SNAKE_ADS_THREADLESS) nothing runs by itself: due tasks wait until the
/// owner's loop calls `RunDue` between its frames, so a task still never runs inside the call
/// that posted it.
class ServiceThread {
  public:
    enum class Clock { Real, Manual };

    explicit ServiceThread(Clock clock);
    /// Ends the thread; tasks that have not run yet never will.
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    /// Seconds since the thread was made (real clock) or as last advanced (manual clock).
    double Now() const;
    /// Runs `task` on the thread once the clock reads Now() + `delaySeconds`. Tasks due at the
    /// same time run in the order they were posted. Returns a ticket for `Cancel`.
    uint64_t Post(double delaySeconds, std::function<void()> task);
    /// The task will not run (if it is running already, it finishes).
    void Cancel(uint64_t ticket);
    /// Manual clock: moves it forward to `seconds` (never back) and returns once every task due
    /// by then has run, including those that they posted for the same time.
    void AdvanceTo(double seconds);
    /// Returns once no task that is due is waiting or running.
    void WaitIdle();
#ifdef SNAKE_ADS_THREADLESS
    /// Runs every task that is due, including those they post for the same time; nothing
    /// while a task is running (a task that waits for the queue runs no other).
    void RunDue();
#endif

  private:
    using Key = std::pair<double, uint64_t>;  // due time, then posting order

#ifndef SNAKE_ADS_THREADLESS
    void Run();
#endif
    bool DueTaskLocked() const;
    double NowLocked() const;
    // Takes the first task off the queue and runs it with the lock let go.
    void RunFirstLocked(std::unique_lock<std::mutex>& lock);

    const Clock clock_;
    const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    mutable std::mutex mutex_;
    std::map<Key, std::function<void()>> tasks_;
    std::map<uint64_t, Key> keyOf_;
    double manualNow_ = 0;
    uint64_t nextTicket_ = 1;
    bool running_ = false;
#ifndef SNAKE_ADS_THREADLESS
    std::condition_variable wake_;  // the thread: a task, the clock or the end
    std::condition_variable idle_;  // the waiters: a task has run
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything above is in place
#endif
};

}  // namespace platform::ads
