// The scene's side of the trigger world: placing volumes before a step, handing contacts to
// components after it, and releasing the volumes of destroyed objects.
#include <algorithm>
#include <array>
#include <cassert>
#include <span>
#include <utility>

#include "platform/physics/TriggerWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TransformRun.h"
#include "platform/scene/TriggerVolume.h"

namespace platform {
namespace {

bool ObjectListens(const GameObject& object) {
    return (object.Callbacks() & kContactBit) != 0;
}

uint8_t PhaseBit(ContactPhase phase) {
    switch (phase) {
        case ContactPhase::Begin:
            return kContactBeginBit;
        case ContactPhase::Stay:
            return kContactStayBit;
        case ContactPhase::End:
            return kContactEndBit;
    }
    return 0;
}

}  // namespace

void Scene::Dispatch(ContactRecord record, TriggerVolume& self, TriggerVolume& other,
                     ContactPhase phase) {
    const uint8_t bit = PhaseBit(phase);
    if (!(record.phases & bit)) return;
    // The handler is at hand (it is called next); the volume may not be.
    GameObject& object = record.handler ? *record.handler->owner_ : *self.owner_;
    const GameObject& otherObject = *other.owner_;
    // A handler may destroy or deactivate either side; nothing more reaches it then. A
    // component is destroyed with its object and only so: the other side is alive while its
    // object is not destroyed.
    auto reaches = [&] {
        if (!object.IsLive() || otherObject.IsDestroyed()) return false;
        return phase == ContactPhase::End || otherObject.IsLive();
    };
    auto call = [&](Component& component) {
        switch (phase) {
            case ContactPhase::Begin:
                component.ContactBegin(other);
                break;
            case ContactPhase::Stay:
                component.ContactStay(other);
                break;
            case ContactPhase::End:
                component.ContactEnd(other);
                break;
        }
    };
    size_t next = 0;
    if (Component* only = record.handler) {
        if (!reaches()) return;
        const size_t parts = object.components_.size();
        call(*only);
        if (object.components_.size() == parts) return;
        // It gave its object components: those that handle the phase come after it, as in the
        // walk of the whole list (components only ever join the end of it).
        while (object.components_[next].get() != only)
            ++next;
        ++next;
    }
    for (; next < object.components_.size(); ++next) {
        Component& component = *object.components_[next];
        if (!(component.callbacks_ & bit)) continue;
        if (!reaches()) return;
        call(component);
    }
}

void Scene::RecordContacts(TriggerVolume& volume, bool created) {
    const VolumeId id = volume.volumeId_;
    if (!id) return;
    if (id.index >= contactRecords_.size()) contactRecords_.resize(size_t(id.index) + 1);
    const GameObject& object = *volume.owner_;
    ContactRecord& record = contactRecords_[id.index];
    if (created) {
        record.kinds = volume.kinds;
        record.staysFrom = volume.staysFrom;
    }
    record.volume = &volume;
    record.generation = id.generation;
    record.phases = object.callbacks_ & kContactBit;
    record.handler = nullptr;
    if (!record.phases) return;  // a body segment: nothing of it handles any contact
    if (object.contactPart_ != GameObject::kSeveralHandlers)
        record.handler = object.components_[object.contactPart_].get();
}

void Scene::ContactsChanged(GameObject& object) {
    for (TriggerVolume* volume = object.transform().volumes_; volume;
         volume = volume->nextOnObject_)
        RecordContacts(*volume);
}

void Scene::PrefetchTransform(const Transform& t) {
    __builtin_prefetch(&t);
    __builtin_prefetch(&t.localPosition_);
    __builtin_prefetch(&t.queued_, 1);
    __builtin_prefetch(&t.firstChild_);
}

void Scene::PrefetchVolumes(const Transform& t) {
    const GameObject& object = t.gameObject();
    __builtin_prefetch(&object.scene_);
    __builtin_prefetch(&object.destroyed_);
    if (const TriggerVolume* volume = t.volumes_) {
        __builtin_prefetch(volume);
        __builtin_prefetch(&volume->nextOnObject_);
    }
}

void Scene::PrefetchSlots(const TriggerWorld& world, const Transform& t) {
    for (const TriggerVolume* volume = t.volumes_; volume; volume = volume->nextOnObject_)
        world.Prefetch(volume->volumeId_);
}

void Scene::SyncVolumes(TriggerWorld& world) {
    // The transforms, their objects and volumes and the volumes' slots in the world are
    // scattered over memory, and each is found through the one before it: ask for them in
    // stages, each a few entries ahead of the next, so the walk itself rarely waits. Hints
    // only: nothing is changed.
    constexpr size_t kTransformsAhead = 16, kVolumesAhead = 8, kSlotsAhead = 4;
    // A run's member stays on the every-step list until its volume has been created there, so
    // that volumes are created in the order their transforms joined; its run places it after.
    auto sync = [&](LargeVector<Transform*>& list, bool everyStep) {
        const size_t n = list.size();
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + kTransformsAhead < n) PrefetchTransform(*list[i + kTransformsAhead]);
            if (i + kVolumesAhead < n) PrefetchVolumes(*list[i + kVolumesAhead]);
            if (i + kSlotsAhead < n) PrefetchSlots(world, *list[i + kSlotsAhead]);
            Transform& t = *list[i];
            t.queued_ = t.movesEveryFrame_;
            if (!t.gameObject().IsDestroyed()) {
                SyncSubtree(world, t);
                if (everyStep && t.run_ && (!t.volumes_ || t.volumes_->volumeId_)) {
                    t.listed_ = false;
                    t.run_->Refresh(t.runIndex_);
                    continue;
                }
            }
            list[kept++] = &t;
        }
        list.resize(kept);
    };
    // The runs first: a run that lets a member go hands it back to the every-step list.
    // The runs are scattered over memory too: each is asked for three runs ahead, the front of
    // its placements two runs ahead, and what the world reads of its first volumes one ahead.
    const size_t runs = runs_.size();
    for (size_t k = 0; k < runs; ++k) {
        if (k + 3 < runs) runs_[k + 3]->Prefetch();
        if (k + 2 < runs) runs_[k + 2]->PrefetchFront();
        if (k + 1 < runs) runs_[k + 1]->PrefetchPlaces(world);
        runs_[k]->Place(world, runScratch_);
    }
    sync(everyStep_, true);
    sync(moved_, false);
    moved_.clear();
}

void Scene::SyncSubtree(TriggerWorld& world, Transform& t) {
    for (TriggerVolume* volume = t.volumes_; volume; volume = volume->nextOnObject_)
        SyncVolume(world, *volume);
    for (Transform* child : t.Children())
        SyncSubtree(world, *child);
}

void Scene::SyncVolume(TriggerWorld& world, TriggerVolume& volume) {
    GameObject& object = volume.gameObject();
    const bool touching = volume.enabled_ && object.IsLive();
    if (!volume.volumeId_ && !touching) return;  // never live yet: no volume until it is
    Vector3 p, scale;
    volume.transform().WorldPositionAndScale(p, scale);
    const float radius = volume.WorldRadius(scale);
    // Volumes meet where the player sees them, on the play plane: the height only orders the
    // drawing (each body segment lies a little below the one in front, so the back of a long
    // snake lies deep), and it must not keep a head, a sensor or food from reaching it.
    constexpr float kPlane = 0.0f;
    if (!volume.volumeId_) {
        VolumeDef def;
        def.x = p.x;
        def.y = kPlane;
        def.z = p.z;
        def.radius = radius;
        def.category = volume.kinds;
        def.listenMask = ObjectListens(object) ? volume.listensTo : 0u;
        def.reportsStay = (object.Callbacks() & kContactStayBit) != 0;
        def.userData = uint64_t(reinterpret_cast<uintptr_t>(&volume));
        if (volume.ignoresOwnHierarchy)
            def.body = volume.transform().Root().gameObject().GetInstanceId().index;
        volume.volumeId_ = world.Create(def);
        RecordContacts(volume, /*created=*/true);
        return;
    }
    world.Place(volume.volumeId_, touching, p.x, kPlane, p.z, radius);
}

void Scene::ReleaseVolumes(GameObject& object) {
    if (tearingDown_) return;
    TriggerWorld& world = engine_.Physics();
    for (TriggerVolume* volume = object.transform().volumes_; volume;
         volume = volume->nextOnObject_) {
        if (volume->volumeId_ && volume->volumeId_.index < contactRecords_.size()) {
            contactRecords_[volume->volumeId_.index] = {};
        }
        if (holdReleases_ > 0) {
            if (volume->volumeId_) releasing_.push_back(volume->volumeId_);
        } else {
            world.Destroy(volume->volumeId_);
        }
        volume->volumeId_ = {};
    }
}

void Scene::HoldReleases() {
    ++holdReleases_;
}

void Scene::EndHoldReleases() {
    // Any other walk that held them (a load's teardown) hands over the frame ticks' too.
    if (--holdReleases_ == 1 && releasesHeldToStep_) {
        releasesHeldToStep_ = false;
        --holdReleases_;
    }
    if (holdReleases_ > 0 || releasing_.empty()) return;
    engine_.Physics().Destroy(std::span<const VolumeId>(releasing_));
    releasing_.clear();
}

void Scene::Deliver(TriggerWorld& world) {
    const WalkGuard walk(*this);
    world.HoldSteps(true);
    // Each event's sides are found by their ids' slots in the contact records. An event's
    // records are read when its turn comes: an earlier handler may have destroyed a side
    // (whose record was emptied then) or given its object a component. The records, the
    // handlers, the other sides' volumes and their objects are scattered over memory: ask for
    // them in stages, each a few events ahead of the next, so the handing out rarely waits.
    // Hints only; what they read of a record may be out of date by the time it is used, but it
    // names memory that stays until the sweep.
    constexpr size_t kRecordsAhead = 32, kPartsAhead = 16, kObjectsAhead = 8;
    const std::span<const ContactEvent> events = world.Events();
    const size_t n = events.size();
    const size_t recorded = contactRecords_.size();
    auto record = [&](VolumeId id) -> ContactRecord {
        if (id.index >= recorded) return {};
        const ContactRecord& r = contactRecords_[id.index];
        return r.volume && r.generation == id.generation ? r : ContactRecord{};
    };
    // Whether an event of phase `bit` reaches the side of record `self`, the other's being
    // `other`: its object handles the phase and, for a stay, it takes stays from the other's
    // kinds.
    auto takes = [](const ContactRecord& self, const ContactRecord& other, uint8_t bit) {
        if (!(self.phases & bit)) return false;
        return bit != kContactStayBit || (self.staysFrom & other.kinds) != 0;
    };
    // For each side the event reaches: its handler (or its volume, where several components
    // may handle it) and the other side's volume, then the objects behind them. Inlined by
    // force: the compiler takes a lambda that only reads and asks for memory as free of
    // effects and drops the calls of it that it does not inline.
    auto hint = [&](size_t j, bool objects) __attribute__((always_inline)) {
        const ContactEvent& event = events[j];
        if (event.a.index >= recorded || event.b.index >= recorded) return;
        const ContactRecord& a = contactRecords_[event.a.index];
        const ContactRecord& b = contactRecords_[event.b.index];
        if (!a.volume || !b.volume) return;
        const uint8_t bit = PhaseBit(event.phase);
        for (int side = 0; side < 2; ++side) {
            const ContactRecord& self = side == 0 ? a : b;
            const ContactRecord& other = side == 0 ? b : a;
            if (!takes(self, other, bit)) continue;
            if (!objects) {
                __builtin_prefetch(self.handler ? static_cast<const void*>(self.handler)
                                                : static_cast<const void*>(self.volume));
                __builtin_prefetch(other.volume);
                continue;
            }
            const GameObject& object = self.handler ? *self.handler->owner_ : *self.volume->owner_;
            __builtin_prefetch(&object.scene_);
            __builtin_prefetch(&object.destroyed_);
            const GameObject& otherObject = *other.volume->owner_;
            __builtin_prefetch(&otherObject.scene_);
            __builtin_prefetch(&otherObject.destroyed_);
            // What handlers read most of the other side: where it is, and under which root.
            __builtin_prefetch(&other.volume->transform_->parent_);
        }
    };
    for (size_t i = 0; i < n; ++i) {
        if (i + kRecordsAhead < n) {
            const ContactEvent& event = events[i + kRecordsAhead];
            if (event.a.index < recorded) __builtin_prefetch(&contactRecords_[event.a.index]);
            if (event.b.index < recorded) __builtin_prefetch(&contactRecords_[event.b.index]);
        }
        if (i + kPartsAhead < n) hint(i + kPartsAhead, false);
        if (i + kObjectsAhead < n) hint(i + kObjectsAhead, true);
        const ContactEvent& event = events[i];
        const ContactRecord a = record(event.a), b = record(event.b);
        if (!a.volume || !b.volume) continue;
        const uint8_t bit = PhaseBit(event.phase);
        if (takes(a, b, bit)) Dispatch(a, *a.volume, *b.volume, event.phase);
        // Read again: the first side's handlers may have destroyed it or added to it.
        const ContactRecord now = record(event.b);
        if (takes(now, a, bit)) Dispatch(now, *b.volume, *a.volume, event.phase);
    }
    world.HoldSteps(false);
}

void Scene::RunPhysicsStep(TriggerWorld& world) {
    if (Refused("physics step")) return;
    if (std::exchange(releasesHeldToStep_, false)) EndHoldReleases();
    SyncVolumes(world);
    world.Step();
    Deliver(world);
}

void Scene::SweepNow() {
    const bool due = destroyedSinceSweep_ != 0 || sweepStage_ >= 0;
    sweepStage_ = -1;
    sweepDue_ = false;
    sweepListAt_ = 0;
    releaseMarks_.clear();
    destroyedSinceSweep_ = 0;
    if (!due) return;
    CompactLists();
    ReleaseDestroyed(/*all=*/true);
}

void Scene::Sweep(bool force) {
    if (Refused("sweep")) return;
    // A frame without a physics step (one in six at 60 frames a second) costs a few ms where
    // the others cost ~15-20 ms at 100x: the work spread over frames is done mostly in those.
    const uint64_t steps = engine_.GetTime().physicsSteps;
    const bool stepped = steps != sweptSteps_;
    sweptSteps_ = steps;
    if (!force) PrepareTeardown();
    if (std::exchange(countFirstFrame_, false)) {
        // The next load makes about as much in its first frame, while this scene waits for
        // its release if it is small enough: spares for all of it (none are needed for a
        // scene released at once, whose blocks the next one takes).
        const size_t made =
            object_pool::LiveBytes() - std::min(object_pool::LiveBytes(), liveBytesAtLoad_);
        object_pool::KeepSpare(objects_.size() <= kReleasedAcrossFramesUpTo ? made : 0);
    }
    tornDownHeld_ = tornDownHeld_ && Object::HoldsTornDown();
    if (tornDownHeld_) {
        // The ids a load held (see DestroyAllButKept) go once the new scene's first frames
        // are over, a share a sweep, and before any of the old scene's memory.
        if (force) {
            Object::RetireAllHeld();
        } else if (releaseWait_ == 0) {
            Object::RetireSomeTornDown(RetireShare(kRetiredPerSweep));
        }
        tornDownHeld_ = Object::HoldsTornDown();
        heldThisFrame_ = false;
    } else if (std::exchange(heldThisFrame_, false)) {
    } else if (Object::HoldsRetires()) {
        Object::RetireSomeHeld(RetireShare(stepped ? kRetiredPerSweep / 4 : kRetiredPerSweep * 4));
    }
    // Memory of objects swept earlier, a bounded share at a time (all of it when forced).
    const bool waits = !force && (releaseWait_ > 0 || tornDownHeld_);
    if (!force && releaseWait_ > 0) --releaseWait_;
    const size_t releasing = ReleaseShare();
    for (size_t n = 0; !waits && !released_.empty() && (force || n < releasing); ++n)
        released_.pop_back();
    if (bulkRelease_ && released_.empty()) FinishBulkRelease();
    if (force) {
        SweepNow();
        released_.clear();
        return;
    }
    if (sweepStage_ < 0) {
        if (destroyedSinceSweep_ == 0) return;
        // Compacting every list costs a pass over the whole scene, so it waits until a good
        // share of it is dead; until then destroyed objects only wait in memory, skipped by
        // every walk.
        if (destroyedSinceSweep_ * 16 < objects_.size()) return;
        // A big scene's lists are compacted one a frame, so that a frame in which a whole
        // field of food ages out does not also pay for a pass over the whole scene.
        if (objects_.size() < kSweepInStagesFrom) {
            // A small one's in one pass, which retires what is still held: it waits for the
            // held ids to go in their shares, unless half the scene is dead by then.
            if (Object::HoldsRetires() && destroyedSinceSweep_ * 2 < objects_.size()) return;
            destroyedSinceSweep_ = 0;
            CompactLists();
            ReleaseDestroyed(/*all=*/true);
            return;
        }
        // Nor for the round's first stage: it begins with the next frame.
        if (!std::exchange(sweepDue_, true)) return;
        sweepDue_ = false;
        destroyedSinceSweep_ = 0;
        ++sweepRound_;
        sweepStage_ = 0;
        sweepListAt_ = 0;
        sweepTypes_.clear();
        for (const auto& entry : byType_)
            sweepTypes_.push_back(entry.first);
        releaseMarks_.assign(objects_.size(), 0);
        releaseScanned_ = 0;
    }
    if (SweepStage(stepped)) sweepStage_ = -1;
}

size_t Scene::RetireShare(size_t share) const {
    // A small scene's frames are short enough that a field of food's ids, retired at once,
    // would be the slowest thing in them: they go in a few sweeps.
    constexpr size_t kSmallSceneRetiredPerSweep = 1536;
    return objects_.size() < kSweepInStagesFrom ? std::min(share, kSmallSceneRetiredPerSweep)
                                                : share;
}

size_t Scene::ReleaseShare() const {
    // Freeing an object costs about what retiring its ids does: a small scene frees a field of
    // food, or the scene a load left, a thousand objects a frame.
    constexpr size_t kReleasedPerFrame = 4096, kSmallSceneReleasedPerFrame = 1024;
    return objects_.size() < kSweepInStagesFrom ? kSmallSceneReleasedPerFrame : kReleasedPerFrame;
}

void Scene::ReleaseForLoad() {
    if (Refused("scene load")) return;
    // The last load's scene may still be draining: it goes now, and a new bulk release begins.
    FinishBulkRelease();
    object_pool::BeginBulkRelease();
    released_.clear();
    if (std::exchange(loadTornDown_, false)) {
        ReleaseAllButKept();
    } else {
        SweepNow();
    }
    // Freeing costs about what destroying did; a scene of up to kReleasedAcrossFramesUpTo
    // objects is held beside the new one for the few dozen frames its release takes.
    assert(!tornDownHeld_ || released_.size() <= kReleasedAcrossFramesUpTo);
    if (released_.size() > kReleasedAcrossFramesUpTo) released_.clear();
    if (released_.empty()) {
        object_pool::EndBulkRelease();
        return;
    }
    bulkRelease_ = true;
    releaseWait_ = kReleaseWaitFrames;
}

void Scene::ReleaseAllButKept() {
    // The same lists as SweepNow leaves, in the same order: a load's sweep would otherwise load
    // every component of the old scene once more to see that it is dead.
    sweepStage_ = -1;
    sweepDue_ = false;
    sweepListAt_ = 0;
    releaseMarks_.clear();
    destroyedSinceSweep_ = 0;
    std::vector<const void*> kept;
    for (const GameObject* object : keptByLoad_) {
        kept.push_back(object);
        for (const auto& component : object->components_)
            kept.push_back(component.get());
    }
    std::sort(kept.begin(), kept.end());
    // Nearly every entry is gone, and most lie outside the kept few's addresses.
    const void* const lowest = kept.empty() ? nullptr : kept.front();
    const void* const highest = kept.empty() ? nullptr : kept.back();
    auto gone = [&](const void* p) {
        return p < lowest || p > highest || !std::binary_search(kept.begin(), kept.end(), p);
    };
    size_t ticker = 0;
    for (size_t i = 0; i < frameTickers_.size(); ++i) {
        Component* c = frameTickers_[i];
        if (tickAwake_[i] == kTickerGone || gone(c)) continue;
        c->tickSlot_ = uint32_t(ticker);
        tickAwake_[ticker] = tickAwake_[i];
        frameTickers_[ticker++] = c;
    }
    frameTickers_.resize(ticker);
    tickAwake_.resize(ticker);
    std::erase_if(lateTickers_, gone);
    std::erase_if(pendingStart_, gone);
    for (auto& [type, list] : byType_)
        std::erase_if(list, gone);
    std::erase_if(moved_, gone);
    std::erase_if(everyStep_, gone);
    keptByLoad_.clear();
    // No object leaves with its ids still held, but for those of the load's own list, whose
    // memory waits for them (see Sweep).
    if (!tornDownHeld_) Object::RetireAllHeld();
    // Nearly every object goes: the scene's list becomes the released one (whose pages are
    // in use already), and the kept few move back, each leaving an empty entry behind rather
    // than every entry after it moving up one place.
    assert(released_.empty());
    released_.swap(objects_);
    objects_.clear();
    for (auto& object : released_)
        if (!gone(object.get())) objects_.push_back(std::move(object));
}

void Scene::FinishBulkRelease() {
    if (!bulkRelease_) return;
    released_.clear();
    object_pool::EndBulkRelease();
    bulkRelease_ = false;
}

void Scene::CompactTypeList(std::vector<Component*>& list) {
    size_t from = 0;
    CompactTypeList(list, from, SIZE_MAX);
}

bool Scene::CompactTypeList(std::vector<Component*>& list, size_t& from, size_t budget) {
    // A component whose id is retired has its object destroyed: told by the component itself,
    // without a look at the object (a load's sweep finds every component of the old scene so).
    // The components lie anywhere in the pool, a list may hold a whole field of food: each
    // is asked for a few entries ahead, and its object once its id says it is needed.
    constexpr size_t kComponentsAhead = 16, kObjectsAhead = 8;
    from = std::min(from, list.size());
    const size_t end = list.size() - from > budget ? from + budget : list.size();
    size_t kept = from;
    for (size_t i = from; i < end; ++i) {
        if (i + kComponentsAhead < end) __builtin_prefetch(&list[i + kComponentsAhead]->id_);
        if (i + kObjectsAhead < end) {
            const Component* ahead = list[i + kObjectsAhead];
            if (!ahead->IsRetired()) __builtin_prefetch(&ahead->owner_->destroyed_);
        }
        Component* c = list[i];
        if (c->IsRetired() || c->gameObject().IsDestroyed()) continue;
        list[kept++] = c;
    }
    list.erase(list.begin() + std::ptrdiff_t(kept), list.begin() + std::ptrdiff_t(end));
    from = kept;
    return from == list.size();
}

void Scene::CompactTickers() {
    size_t ticker = 0;
    for (size_t i = 0; i < frameTickers_.size(); ++i) {
        // Marked when its object was destroyed: the gone ones are not loaded again.
        if (tickAwake_[i] == kTickerGone) continue;
        Component* c = frameTickers_[i];
        c->tickSlot_ = uint32_t(ticker);
        tickAwake_[ticker] = tickAwake_[i];
        frameTickers_[ticker++] = c;
    }
    frameTickers_.resize(ticker);
    tickAwake_.resize(ticker);
}

void Scene::CompactLists() {
    auto dead = [](Component* c) { return c->gameObject().IsDestroyed(); };
    CompactTickers();
    std::erase_if(lateTickers_, dead);
    std::erase_if(pendingStart_, dead);
    for (auto& [type, list] : byType_)
        CompactTypeList(list);
    auto gone = [](Transform* t) { return t->gameObject().IsDestroyed(); };
    std::erase_if(moved_, gone);
    std::erase_if(everyStep_, gone);
}

bool Scene::SweepStage(bool stepped) {
    auto dead = [](Component* c) { return c->gameObject().IsDestroyed(); };
    // The objects that go at the end are found a share at each stage: a pass over the whole
    // scene loads every object, each anywhere in the pool (and on a page of its own).
    const size_t stages = sweepTypes_.size() + 3;
    MarkForRelease(std::max<size_t>(8192, (releaseMarks_.size() + stages - 1) / stages));
    const int stage = sweepStage_++;
    if (stage == 0) {
        CompactTickers();
        return false;
    }
    if (stage == 1) {
        std::erase_if(lateTickers_, dead);
        std::erase_if(pendingStart_, dead);
        return false;
    }
    const size_t type = size_t(stage - 2);
    if (type < sweepTypes_.size()) {
        // A list of hundreds of thousands (the volumes, the pictures of a field of food) is
        // walked a share a frame, each share leaving the list whole: the entries it kept, then
        // those still to walk (new ones join at the end); what is left of it in a frame
        // without a physics step, a small share in the others.
        const size_t budget = stepped ? 16384 : size_t(1) << 20;
        if (auto it = byType_.find(sweepTypes_[type]); it != byType_.end())
            if (!CompactTypeList(it->second, sweepListAt_, budget)) {
                --sweepStage_;
                return false;
            }
        sweepListAt_ = 0;
        return false;
    }
    // Last: lists of types that came up meanwhile, the transforms (which a destroyed object
    // may join again until this moment), and the objects destroyed before the round began.
    for (auto& [key, list] : byType_)
        if (std::find(sweepTypes_.begin(), sweepTypes_.end(), key) == sweepTypes_.end())
            CompactTypeList(list);
    auto gone = [](Transform* t) { return t->gameObject().IsDestroyed(); };
    std::erase_if(moved_, gone);
    std::erase_if(everyStep_, gone);
    MarkForRelease(SIZE_MAX);
    ReleaseMarked();
    return true;
}

void Scene::MarkForRelease(size_t budget) {
    // Destroyed before the round began: such an object stays so, and its memory stays until
    // the round ends. Objects added since lie beyond the marks and stay.
    const size_t end = releaseMarks_.size() - releaseScanned_ > budget ? releaseScanned_ + budget
                                                                       : releaseMarks_.size();
    for (size_t i = releaseScanned_; i < end; ++i) {
        if (i + 16 < end) __builtin_prefetch(&objects_[i + 16]->destroyed_);
        const GameObject& object = *objects_[i];
        releaseMarks_[i] = object.destroyed_ && object.sweepRound_ != sweepRound_;
    }
    releaseScanned_ = end;
}

void Scene::ReleaseMarked() {
    Object::RetireAllHeld();
    size_t kept = 0;
    const size_t marked = releaseMarks_.size();
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (i < marked && releaseMarks_[i]) {
            released_.push_back(std::move(objects_[i]));
        } else if (kept++ != i) {
            objects_[kept - 1] = std::move(objects_[i]);
        }
    }
    objects_.resize(kept);
    releaseMarks_.clear();
}

void Scene::ReleaseDestroyed(bool all) {
    // No object leaves with its ids still held.
    Object::RetireAllHeld();
    // Parents and children of a destroyed subtree go together; links into live objects were
    // cut when it was destroyed.
    size_t kept = 0;
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        // A pass over the whole scene, each object anywhere in the pool: loaded a few ahead.
        if (i + 16 < count) __builtin_prefetch(&objects_[i + 16]->destroyed_);
        GameObject& object = *objects_[i];
        if (object.destroyed_ && (all || object.sweepRound_ != sweepRound_)) {
            released_.push_back(std::move(objects_[i]));
        } else if (kept++ != i) {
            objects_[kept - 1] = std::move(objects_[i]);
        }
    }
    objects_.resize(kept);
}

}  // namespace platform
