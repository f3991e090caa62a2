#include "platform/scene/RoutineScheduler.h"

#include <cassert>

#include "platform/scene/Component.h"

namespace platform {
namespace {
// The scheduler of the routine running now: set around each resumption and restored after it,
// so a routine of one engine that runs another engine's frame finds its own again afterwards.
// Shared by every engine on the game thread, but never holds one beyond its resumption.
RoutineScheduler* current = nullptr;

struct CurrentScope {
    RoutineScheduler* saved;
    explicit CurrentScope(RoutineScheduler* s) : saved(current) { current = s; }
    ~CurrentScope() { current = saved; }
};
}  // namespace

RoutineScheduler* RoutineScheduler::Current() {
    return current;
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    assert(scheduler && "routines are resumed only by the engine");
    promise.waitKind = WaitKind::Seconds;
    promise.resumeAt = (scheduler ? scheduler->GameTime() : 0.0) + double(seconds);
    promise.waitFrame = scheduler ? scheduler->Frame() : 0;
}

void WaitEndOfFrame::await_suspend(Routine::Handle handle) const noexcept {
    auto& promise = handle.promise();
    RoutineScheduler* scheduler = RoutineScheduler::Current();
    promise.waitKind = WaitKind::EndOfFrame;
    promise.waitFrame = scheduler ? scheduler->Frame() : 0;
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(entries_.size());
        entries_.push_back(Entry{});
    }
    Entry& e = entries_[slot];
    e.handle = handle;
    e.owner = &owner;
    e.running = false;
    e.stopped = false;
    ++active_;
    RoutineId id{slot, e.generation};
    if (!owner.routines_) owner.routines_ = std::make_unique<std::vector<RoutineId>>();
    owner.routines_->push_back(id);
    Resume(slot);
    return id;
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return id.slot < entries_.size() && entries_[id.slot].generation == id.generation &&
           entries_[id.slot].handle && !entries_[id.slot].stopped;
}

void RoutineScheduler::Stop(RoutineId id) {
    if (!IsRunning(id)) return;
    Entry& e = entries_[id.slot];
    e.stopped = true;
    if (!e.running) Finish(id.slot);
}

void RoutineScheduler::Resume(uint32_t slot) {
    {
        Entry& e = entries_[slot];
        e.handle.promise().waitKind = WaitKind::None;
        e.running = true;
        CurrentScope scope(this);
        Routine::Handle handle = e.handle;
        handle.resume();
    }
    // The routine may have started others: entries_ can have moved.
    Entry& e = entries_[slot];
    e.running = false;
    auto& promise = e.handle.promise();
    // A routine changes its wait only while it runs: the copy holds until its next resumption.
    e.waitKind = promise.waitKind;
    e.resumeAt = promise.resumeAt;
    e.waitFrame = promise.waitFrame;
    if (promise.error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
        }
        if (onError_) onError_("a routine ended with an error: " + what);
        e.stopped = true;
    }
    if (e.stopped || e.handle.done()) Finish(slot);
}

void RoutineScheduler::Finish(uint32_t slot) {
    Entry& e = entries_[slot];
    Routine::Handle handle = std::exchange(e.handle, {});
    Component* owner = std::exchange(e.owner, nullptr);
    RoutineId id{slot, e.generation};
    if (++e.generation == 0) e.generation = 1;
    freeSlots_.push_back(slot);
    --active_;
    if (owner && owner->routines_)
        std::erase_if(*owner->routines_, [&](RoutineId r) {
            return r.slot == id.slot && r.generation == id.generation;
        });
    handle.destroy();
}

void RoutineScheduler::ResumeTimed() {
    // Routines started while this phase runs get higher or reused slots; the wait-frame test
    // keeps them from being resumed before a later frame.
    for (uint32_t slot = 1; slot < entries_.size(); ++slot) {
        const Entry& e = entries_[slot];
        if (!e.handle || e.stopped || e.running) continue;
        if (e.waitKind != WaitKind::Seconds || e.waitFrame >= frame_) continue;
        // A small tolerance so that waits of whole frames do not slip a frame through rounding.
        if (e.resumeAt <= gameTime_ + 1e-9) Resume(slot);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Only the routines already waiting when the phase begins: one that waits again, or starts
    // and waits now, is resumed at the end of the next frame.
    // The list's room is kept from frame to frame (taken out while in use, in case another
    // engine's frame runs inside one of these routines).
    std::vector<RoutineId> due = std::move(due_);
    due.clear();
    for (uint32_t slot = 1; slot < entries_.size(); ++slot) {
        const Entry& e = entries_[slot];
        if (!e.handle || e.stopped || e.running) continue;
        if (e.waitKind == WaitKind::EndOfFrame) due.push_back({slot, e.generation});
    }
    for (RoutineId id : due) {
        if (!IsRunning(id)) continue;
        if (entries_[id.slot].waitKind == WaitKind::EndOfFrame) Resume(id.slot);
    }
    due_ = std::move(due);
}

}  // namespace platform
