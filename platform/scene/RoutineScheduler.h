#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/InstanceId.h"
#include "platform/scene/Routine.h"

namespace platform {

class Component;
class Engine;

/// Identity of one started routine; stale once the routine has ended.
struct RoutineId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

/// Owns the frames of started routines and resumes them in the engine's frame phases.
/// Routines are resumed in slot order, which depends only on the history of starts and ends,
/// so the same inputs resume them in the same order.
class RoutineScheduler {
  public:
    using ErrorSink = std::function<void(const std::string&)>;

    explicit RoutineScheduler(ErrorSink onError = {}) : onError_(std::move(onError)) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Takes the routine over and runs its first step before returning. `owner` must be live.
    RoutineId Start(Component& owner, Routine routine);
    /// Ends a routine; safe to call from inside the routine itself (it ends at its next wait).
    void Stop(RoutineId id);
    bool IsRunning(RoutineId id) const;

    double GameTime() const { return gameTime_; }
    uint64_t Frame() const { return frame_; }
    size_t ActiveCount() const { return active_; }

    /// The scheduler whose routine is running now (the awaiters record their wait through it).
    static RoutineScheduler* Current();

  private:
    // The frame phases are the engine's alone.
    friend class Engine;
    /// Resumes every routine whose game-time wait has run out (a wait begun in an earlier frame).
    void ResumeTimed();
    /// Resumes every routine that waited for the end of a frame before this phase began.
    void ResumeEndOfFrame();
    /// Clock the waits are measured against; the engine advances it once per frame.
    void SetClock(double gameTime, uint64_t frame) {
        gameTime_ = gameTime;
        frame_ = frame;
    }

    /// The phases walk every entry each frame and resume a few: each entry keeps a copy of
    /// its routine's wait, taken when the routine suspends, so that the walks read this array
    /// alone instead of each routine's frame somewhere on the heap.
    struct Entry {
        Routine::Handle handle;
        Component* owner = nullptr;
        double resumeAt = 0;     // the promise's, as of its last suspension
        uint64_t waitFrame = 0;  // likewise
        uint32_t generation = 1;
        WaitKind waitKind = WaitKind::None;  // likewise
        bool running = false;
        bool stopped = false;
    };

    void Resume(uint32_t slot);
    void Finish(uint32_t slot);

    std::vector<Entry> entries_{Entry{}};  // slot 0 unused so a zero id is null
    std::vector<uint32_t> freeSlots_;
    std::vector<RoutineId> due_;  // the end-of-frame phase's list, kept for its capacity
    size_t active_ = 0;
    double gameTime_ = 0;
    uint64_t frame_ = 0;
    ErrorSink onError_;
};

}  // namespace platform
