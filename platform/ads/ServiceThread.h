#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::ads {

/// The thread an advertising service does its work and delivers its notifications on, with
/// the clock its delays are measured by.
///
/// With the real clock a task runs once its delay has passed in real time. With the manual
/// clock time stands still until `AdvanceTo` moves it (a headless run moves it with its own
/// run time, frame by frame), so the same run always sees its notifications at the same frame.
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

  private:
    using Key = std::pair<double, uint64_t>;  // due time, then posting order

    void Run();
    bool DueTaskLocked() const;
    double NowLocked() const;

    const Clock clock_;
    const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the thread: a task, the clock or the end
    std::condition_variable idle_;  // the waiters: a task has run
    std::map<Key, std::function<void()>> tasks_;
    std::map<uint64_t, Key> keyOf_;
    double manualNow_ = 0;
    uint64_t nextTicket_ = 1;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything above is in place
};

}  // namespace platform::ads
