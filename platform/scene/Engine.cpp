/*
 * Drives one scene through its frames: each frame advances the clocks, runs the physics steps that
 * are due, then ticks, routines and drawing, and ends with a sweep. Scene builders are kept by
 * index, and a load empties the existing Scene object before the builder refills it. inFrame_
 * links the two: while it is set, a nested frame is refused and LoadScene only records the index
 * in requestedScene_, which the end of the frame picks up.
 */
#include "platform/scene/Engine.h"

#include "platform/physics/TriggerWorld.h"
#include "platform/scene/ObjectPool.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace platform {

Engine::Engine(EngineServices services, uint64_t seed)
    : services_(services),
      random_(seed),
      routines_([this](const std::string& message) { services_.log.Error(message); }),
      physics_(std::make_unique<TriggerWorld>()),
      scene_(std::make_unique<Scene>(*this)) {}

Engine::~Engine() {
    // Routine frames refer to components; end them before the scene frees its objects.
    scene_.reset();
}

void Engine::RegisterScene(int index, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its entry, so the lookups by index have at most one
    // match.
    std::erase_if(scenes_, [&](const SceneEntry& e) { return e.index == index; });
    scenes_.push_back({index, std::move(name), std::move(builder)});
}

bool Engine::LoadScene(int index) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const SceneEntry& e) { return e.index == index; });
    if (it == scenes_.end()) {
        services_.log.Error("no scene with index " + std::to_string(index));
        return false;
    }
    if (inFrame_) {
        RequestLoadScene(index);
        return true;
    }
    PerformLoad(index);
    return true;
}

void Engine::RequestLoadScene(int index) {
    // One slot, not a queue: the last request of a frame wins. The index is only checked when the
    // load is carried out.
    requestedScene_ = index;
}

void Engine::PerformLoad(int index) {
    if (scene_->Refused("scene load")) return;
    // The index must be registered, as the search result is used unchecked. The builder is copied
    // so that it can change scenes_ while it runs.
    const SceneBuilder builder =
        std::find_if(scenes_.begin(), scenes_.end(), [&](const SceneEntry& e) {
            return e.index == index;
        })->builder;
    scene_->DestroyAllButKept();
    scene_->ReleaseForLoad();
    currentScene_ = index;
    ++loadCount_;
    scene_->BeginLoad();
    builder(*scene_);
    scene_->EndLoad();
}

void Engine::SetTimeScale(float scale) {
    // NaN needs its own test because it compares false with everything. Zero passes and stops game
    // time, while unscaledTime and frameCount go on.
    if (std::isnan(scale) || scale < 0.0f) return;
    time_.timeScale = scale;
}

void Engine::RunFrame(float realDelta, const std::function<void()>& afterLateTicks) {
    // A frame asked for from inside a frame (a tick, a routine, a contact, the drawing) would
    // tick everything twice and walk the lists the outer frame is walking.
    if (inFrame_) {
        std::fprintf(stderr, "a frame was asked for inside a frame\n");
        assert(!"the frame loop is not re-entrant");
        services_.log.Error("frame refused: a frame is running");
        return;
    }
    inFrame_ = true;
    // 1. Clocks.
    if (!(realDelta > 0.0f)) realDelta = 0.0f;
    realDelta = std::min(realDelta, Time::kMaxRealDelta);
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDelta;
    time_.deltaTime = realDelta * time_.timeScale;
    time_.unscaledTime += realDelta;
    time_.time += time_.deltaTime;
    routines_.SetClock(time_.time, time_.frameCount);

    // 2. Start point.
    scene_->RunStartPoint();

    // 3. Physics, in fixed steps of game time.
    physicsAccumulator_ += time_.deltaTime;
    int steps = 0;
    // The small tolerance lets a sum that rounding left just short of a step still count as one.
    while (physicsAccumulator_ + 1e-9 >= Time::kFixedDeltaTime) {
        if (steps == Time::kMaxPhysicsStepsPerFrame) {
            // At the step limit the whole steps still owed are dropped and the fraction kept: a
            // backlog of 3.4 steps leaves 0.4, so a slow frame does not burden the next ones.
            physicsAccumulator_ = std::fmod(physicsAccumulator_, double(Time::kFixedDeltaTime));
            break;
        }
        physicsAccumulator_ -= Time::kFixedDeltaTime;
        ++steps;
        ++time_.physicsSteps;
        scene_->RunPhysicsStep(*physics_);
        scene_->RunStartPoint();
    }

    // 4-6. Frame ticks, routines, late ticks.
    scene_->RunFrameTicks();
    routines_.ResumeTimed();
    scene_->RunLateTicks();

    // 7. Drawing.
    if (afterLateTicks) afterLateTicks();

    // 8. End of frame.
    routines_.ResumeEndOfFrame();

    // 9. Sweep, then a requested load.
    scene_->Sweep();
    object_pool::PrepareSpare();
    // Cleared before the load, since LoadScene would otherwise just store the request again.
    inFrame_ = false;
    if (requestedScene_ >= 0) {
        // The slot is emptied first, so a request made by the builder itself survives until the
        // end of the next frame.
        const int index = std::exchange(requestedScene_, -1);
        if (!LoadScene(index)) services_.log.Error("scene load ignored");
    }
}

}  // namespace platform
