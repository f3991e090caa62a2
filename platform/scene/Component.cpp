#include "platform/scene/Component.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace platform {

Component::Component(const Component& other) : Object(other), callbacks_(other.callbacks_) {}

size_t Component::NextTypeNumber() {
    // Game thread only, like everything that makes components.
    static size_t next = 0;
    return next++;
}

Scene& Component::GetScene() const {
    return *owner_->GetScene();
}
Engine& Component::GetEngine() const {
    return owner_->GetScene()->GetEngine();
}
const Time& Component::GetTime() const {
    return GetEngine().GetTime();
}
Input& Component::GetInput() const {
    return GetEngine().GetInput();
}
Random& Component::GetRandom() const {
    return GetEngine().GetRandom();
}

bool Component::HeldForRetire() const {
    // Read where a live object's liveness is read (the flag of being held lies further on).
    if (!owner_ || !owner_->destroyed_ || !owner_->retireHeld_) return false;
    // Only the components it had when destroyed are held; one added since keeps its id.
    for (std::size_t i = 0; i < owner_->retireParts_; ++i)
        if (owner_->components_[i].get() == this) return true;
    return false;
}

void Component::SleepFrameTicks() {
    ticksAsleep_ = true;
    if (owner_ && owner_->GetScene()) owner_->GetScene()->SetTickAwake(*this, false);
}

void Component::WakeFrameTicks() {
    ticksAsleep_ = false;
    if (owner_ && owner_->GetScene()) owner_->GetScene()->SetTickAwake(*this, true);
}

void Component::WakeFrameTicks(Scene& scene) {
    ticksAsleep_ = false;
    scene.SetTickAwake(*this, true);
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!owner_ || !owner_->IsLive()) {
        if (owner_ && owner_->GetScene())
            GetEngine().Log().Warning(std::string("a routine of ") + TypeName() +
                                      " cannot start: its object '" + owner_->name +
                                      "' is not live");
        return {};
    }
    owner_->startedRoutines_ = true;
    return GetEngine().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
    if (owner_ && owner_->GetScene()) GetEngine().Routines().Stop(id);
}

void Component::StopAllRoutines() {
    if (!routines_ || routines_->empty() || !owner_ || !owner_->GetScene()) return;
    if (routines_->size() == 1) {  // the common case, without copying the list
        const RoutineId only = routines_->front();
        GetEngine().Routines().Stop(only);
        return;
    }
    const std::vector<RoutineId> owned = *routines_;  // Stop() edits the list
    for (RoutineId id : owned)
        GetEngine().Routines().Stop(id);
}

}  // namespace platform
