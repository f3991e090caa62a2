#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class RoutineScheduler;

/// What a suspended routine waits for.
enum class WaitKind : uint8_t {
    None,        // not suspended
    Seconds,     // game time: stands still while the time scale is 0
    EndOfFrame,  // after the late ticks of the current frame
};

/// A stepped routine: a coroutine started on a component with `Component::StartRoutine`.
/// Starting it runs its first step at once, up to its first `co_await`; the engine resumes it
/// after each wait, and it ends when it returns or when its object is destroyed or made
/// inactive. Write it as a member function returning `Routine`, e.g.
///
///     Routine Snake::Blink() {
///         for (;;) { Toggle(); co_await WaitSeconds(0.25f); }
///     }
///
/// A `Routine` owns its coroutine frame until it is started; the scheduler owns it after.
class Routine {
  public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0;     // game time (seconds) for WaitKind::Seconds
        uint64_t waitFrame = 0;  // frame in which the wait began
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine frame over (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// `co_await WaitSeconds(s)`: resume once `s` seconds of game time have passed, in the routine
/// phase of a later frame (never the same frame, even for s <= 0).
struct WaitSeconds {
    explicit WaitSeconds(float waitSeconds) : seconds(waitSeconds) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

/// `co_await WaitEndOfFrame()`: resume after the late ticks (and the drawing) of this frame;
/// awaited during the end-of-frame phase itself, it resumes at the end of the next frame.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace platform
