#include "platform/scene/Scene.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/memory/PopulateRoom.h"
#include "platform/physics/TriggerWorld.h"
#include "platform/scene/CloneScope.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/TriggerVolume.h"

namespace platform {

Scene::Scene(Engine& engine) : engine_(engine) {}

size_t Scene::NextExtensionIndex() {
    // Game thread only, like every scene; the indices are shared by all scenes.
    static size_t next = 0;
    return next++;
}

Scene::~Scene() {
    Object::RetireAllHeld();
    tearingDown_ = true;
    for (auto& object : objects_)
        if (!object->destroyed_) MarkDestroyed(*object);
    for (auto& object : objects_)
        object->transform().DropChildLinks();
    FinishBulkRelease();
}

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject& ref = *object;
    ref.scene_ = this;
    ref.transform_->scene_ = this;
    objects_.push_back(std::move(object));
    for (auto& component : ref.components_)
        ComponentAttached(*component);
    return ref;
}

GameObject& Scene::CreateObject(std::string name, Transform* parent, bool active) {
    auto object = std::make_unique<GameObject>(std::move(name));
    object->activeSelf_ = active;
    object->activeInHierarchy_ = false;  // RefreshLiveness reports the transition to live
    GameObject& ref = Adopt(std::move(object));
    if (parent) {
        ref.transform().parent_ = parent;
        parent->AppendChild(ref.transform());
    }
    ref.RefreshLiveness(!parent || parent->gameObject().ActiveInHierarchy());
    CreateAndQueue();
    return ref;
}

GameObject& Scene::Instantiate(const Template& original, Transform* parent) {
    const Transform& t = original.Root().transform();
    return Instantiate(original, t.LocalPosition(), t.LocalRotation(), parent);
}

GameObject& Scene::Instantiate(const Template& original, const Vector3& position,
                               const Quaternion& rotation, Transform* parent) {
    // Copy the whole hierarchy first, then re-point the references inside it, and only then
    // let the scene see it: a component's Created() finds its template siblings in place.
    const std::vector<std::unique_ptr<GameObject>>& sources = original.Objects();
    // The scene keeps this list's memory from one copy to the next: a field of food is
    // thousands of copies in one frame. It is empty again before any game code runs (Created()
    // may copy templates of its own).
    std::vector<std::unique_ptr<GameObject>>& copies = copying_;
    assert(copies.empty());
    struct Emptied {
        std::vector<std::unique_ptr<GameObject>>& list;
        ~Emptied() { list.clear(); }
    } emptied{copies};
    copies.reserve(sources.size());
    {
        CloneScope scope;
        for (size_t s = 0; s < sources.size(); ++s) {
            const GameObject* source = sources[s].get();
            // Its own transform, with the local placement of the source's.
            std::unique_ptr<GameObject> copy(new GameObject(GameObject::CopyOf{*source}));
            scope.Map(source->GetInstanceId(), copy->GetInstanceId());
            Transform& srcT = source->transform();
            Transform& dstT = copy->transform();
            scope.Map(srcT.GetInstanceId(), dstT.GetInstanceId());
            for (size_t i = 1; i < source->components_.size(); ++i) {
                const Component& c = *source->components_[i];
                std::unique_ptr<Component> clone = c.Clone();
                clone->callbacks_ = c.callbacks_;
                clone->owner_ = copy.get();
                clone->transform_ = &copy->transform();
                scope.Map(c.GetInstanceId(), clone->GetInstanceId());
                copy->NoteCallbacks(copy->components_.size(), clone->callbacks_);
                copy->components_.push_back(std::move(clone));
            }
            if (Transform* srcParent = srcT.Parent()) {
                // Pre-order: the parent was copied before, most often just before.
                size_t p = s;
                while (sources[--p].get() != &srcParent->gameObject()) {
                }
                GameObject* parentCopy = copies[p].get();
                dstT.parent_ = &parentCopy->transform();
                parentCopy->transform().AppendChild(dstT);
            }
            copies.push_back(std::move(copy));
        }
        scope.Resolve();
    }

    GameObject& root = *copies.front();
    Transform& rootT = root.transform();
    if (parent) {
        rootT.parent_ = parent;
        parent->AppendChild(rootT);
    }
    rootT.SetPositionAndRotation(position, rotation);
    for (auto& copy : copies) {
        copy->activeInHierarchy_ = false;
        Adopt(std::move(copy));
    }
    copies.clear();
    const bool parentLive = !parent || parent->gameObject().ActiveInHierarchy();
    root.RefreshLiveness(parentLive);
    CreateAndQueue();
    return root;
}

void Scene::ComponentAttached(Component& component) {
    const std::type_info& info = typeid(component);
    const size_t number = component.TypeNumber();
    TypeList* found = number < typeByNumber_.size() ? typeByNumber_[number] : nullptr;
    // The number is its class's: a class derived from another component's shares it, and
    // takes the way through the type.
    if (!found || found->info != &info) found = &TypeListOf(info, number);
    TypeList& type = *found;
    // A destroyed object's component is never found, and a sweep under way may have walked
    // its list already.
    if (&component != component.transform_ && !component.gameObject().destroyed_) {
        if (!type.list) type.list = &byType_[std::type_index(info)];
        type.list->push_back(&component);
    }
    if (type.volume) {
        auto* volume = static_cast<TriggerVolume*>(&component);
        Transform& t = component.transform();
        TriggerVolume** last = &t.volumes_;
        while (*last)
            last = &(*last)->nextOnObject_;
        *last = volume;
        t.Queue();
    }
    if (component.gameObject().IsLive() && !loading_) {
        if (!component.created_) {
            component.created_ = true;
            if (component.callbacks_ & kCreatedBit) component.Created();
        }
        QueueForStart(component);
    }
}

void Scene::QueueForStart(Component& component) {
    if (component.started_ || component.queuedForStart_) return;
    // Nothing of it runs at the start point: it is started now, as it would be there.
    if (!(component.callbacks_ & (kStartBit | kFrameTickBit | kLateTickBit))) {
        component.started_ = true;
        return;
    }
    component.queuedForStart_ = true;
    pendingStart_.push_back(&component);
}

Scene::TypeList& Scene::TypeListOf(const std::type_info& info, size_t number) {
    auto it = typeLists_.find(std::type_index(info));
    if (it == typeLists_.end())
        it = typeLists_
                 .emplace(std::type_index(info),
                          TypeList{&info, nullptr, std::type_index(info) == typeid(TriggerVolume)})
                 .first;
    if (number >= typeByNumber_.size()) typeByNumber_.resize(number + 1, nullptr);
    if (!typeByNumber_[number]) typeByNumber_[number] = &it->second;
    return it->second;
}

void Scene::LivenessChanged(GameObject& object, bool live) {
    Transform& t = object.transform();
    if (t.volumes_) t.Queue();
    if (live) {
        newlyLive_.push_back(&object);
        return;
    }
    if (object.startedRoutines_)
        for (auto& component : object.components_)
            component->StopAllRoutines();
}

void Scene::CreateAndQueue() {
    if (loading_) return;
    // Created() may activate or create more objects; they are appended and handled here too.
    for (size_t i = 0; i < newlyLive_.size(); ++i) {
        GameObject* object = newlyLive_[i];
        for (size_t c = 0; c < object->components_.size(); ++c) {
            if (!object->IsLive()) break;
            Component& component = *object->components_[c];
            if (!component.created_) {
                component.created_ = true;
                if (component.callbacks_ & kCreatedBit) component.Created();
            }
            QueueForStart(component);
        }
    }
    newlyLive_.clear();
}

void Scene::MarkOneDestroyed(GameObject& object) {
    if (retireLater_) {
        // Its ids are retired later (see Object::RetireLater): its parts are not loaded for them.
        object.retireHeld_ = true;
        object.retireParts_ = uint16_t(object.components_.size());
    }
    object.destroyed_ = true;
    object.sweepRound_ = sweepRound_;
    ++destroyedSinceSweep_;
    if (object.transform().volumes_) ReleaseVolumes(object);
    // A ticker that is gone is marked beside the list, so that neither the ticks nor the
    // sweep's compaction load it again (a whole field of food leaves in one frame). Only an
    // object with a ticker has its components' places looked at.
    if (object.startedRoutines_ || !retireLater_) {
        for (auto& component : object.components_) {
            if (object.startedRoutines_) component->StopAllRoutines();
            if (!retireLater_) component->RetireId();
        }
    }
    // Only the tickers are loaded for it (a food item's other parts are not), and not even
    // its list of parts when its one ticker is the one ticking now.
    // (One bit set, tested by hand: without the popcount instruction in the target,
    // std::has_single_bit is a library call.) A load's sweep drops the old scene's tickers by
    // address: they need no marks.
    uint32_t tickParts = tickersGoByAddress_ ? 0 : object.tickParts_;
    if (ticking_ && tickParts != 0 && (tickParts & (tickParts - 1)) == 0 &&
        tickParts != 1u << (GameObject::kTickPartBits - 1) &&
        frameTickers_[tickingSlot_]->owner_ == &object) {
        tickAwake_[tickingSlot_] = kTickerGone;
        tickParts = 0;
    }
    const size_t parts = object.components_.size();
    for (uint32_t bits = tickParts; bits != 0; bits &= bits - 1) {
        size_t i = size_t(std::countr_zero(bits));
        const size_t end = i + 1 == GameObject::kTickPartBits ? parts : std::min(i + 1, parts);
        for (; i < end; ++i) {
            Component* component = object.components_[i].get();
            if (!(component->callbacks_ & kFrameTickBit)) continue;
            const uint32_t slot = component->tickSlot_;
            if (slot < tickAwake_.size() && frameTickers_[slot] == component)
                tickAwake_[slot] = kTickerGone;
        }
    }
    if (!retireLater_) object.RetireId();
}

void Scene::MarkDestroyed(GameObject& object) {
    if (!retireLater_) {
        // The registry slots are scattered: ask for all of this object's at once.
        Object::PrefetchSlot(object.GetInstanceId());
        for (auto& component : object.components_)
            Object::PrefetchSlot(component->GetInstanceId());
    }
    // The children's links and objects are read next: their transforms are asked for now, so
    // they come while this object's own parts are retired.
    if (const Transform* first = object.transform().firstChild_) {
        __builtin_prefetch(&first->owner_);
        __builtin_prefetch(&first->nextSibling_);
    }
    MarkOneDestroyed(object);
    Transform* first = object.transform().firstChild_;
    if (!first) return;
    if (!first->nextSibling_) {
        if (!first->gameObject().destroyed_) MarkDestroyed(first->gameObject());
        return;
    }
    // A parent of many (the food manager holds a whole field of food): the children are
    // scattered over the pool, so each is loaded a few children ahead of its turn, in the
    // order the work reads it (its object, the object's list, the components, their slots).
    std::vector<Transform*> children;
    for (Transform* child : object.transform().Children())
        children.push_back(child);
    const size_t count = children.size();
    for (size_t j = 0; j < count; ++j) {
        if (j + 16 < count) __builtin_prefetch(&children[j + 16]->owner_);
        if (j + 8 < count) __builtin_prefetch(children[j + 8]->owner_);
        if (j + 4 < count) __builtin_prefetch(children[j + 4]->owner_->components_.data());
        if (j + 2 < count)
            for (auto& component : children[j + 2]->owner_->components_)
                __builtin_prefetch(component.get());
        if (j + 1 < count && !retireLater_)
            for (auto& component : children[j + 1]->owner_->components_)
                Object::PrefetchSlot(component->GetInstanceId());
        GameObject& child = children[j]->gameObject();
        if (!child.destroyed_) MarkDestroyed(child);
    }
}

void Scene::Destroy(GameObject& object) {
    if (object.destroyed_ || object.scene_ != this) return;
    // Not destroyed, so none of its ids are held: it leaves its parent without the look at
    // them that Unlink makes.
    object.transform().Detach();
    // Destroyed by a tick, its ids may wait (see Object::RetireLater): a frame in which a
    // whole field of food ages out then loads only what the game sees go.
    retireLater_ = ticking_ && !tearingDown_ && Object::CanRetireLater();
    MarkDestroyed(object);
    if (retireLater_) {
        Object::RetireLater(object);
        heldThisFrame_ = true;
    }
    retireLater_ = false;
}

void Scene::KeepAcrossLoads(GameObject& object) {
    Transform& root = object.transform().Root();
    root.gameObject().persistent_ = true;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& object : objects_)
        if (object->IsLive() && object->name == name) return object.get();
    return nullptr;
}

size_t Scene::LiveObjectCount() const {
    return size_t(
        std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->IsLive(); }));
}

bool Scene::Refused(const char* what) {
    if (walking_ == 0) return false;
    const std::string message = std::string(what) + " refused: the scene is being walked";
    std::fprintf(stderr, "%s\n", message.c_str());
    assert(!"a phase of the scene was asked for while the scene is walked");
    engine_.Log().Error(message);
    return true;
}

void Scene::RunStartPoint() {
    if (Refused("start point")) return;
    const WalkGuard walk(*this);
    // Only the components queued before this point; those queued by a BeforeFirstFrame()
    // wait for the next start point.
    // The two lists trade places, each keeping its room, so that starting a few new parts at
    // every frame allocates nothing (the room of a whole new scene's start is let go).
    std::vector<Component*> due = std::move(startingNow_);
    due.swap(pendingStart_);
    // A new scene's field of food starts here at once, each part somewhere in megabytes of
    // new objects, and a start looks at its object's other parts (a food's picture finds its
    // renderer): each is asked for a few entries ahead, in the order the work reads them.
    // A part's own fields (a picture's name, a food's list of pictures) lie past the
    // component's first line: both lines are asked for. Each stage leaves the one before it
    // a few turns to arrive; a start costs less than a miss, so the parts are asked for
    // several turns ahead, not one or two.
    constexpr size_t kComponentsAhead = 20, kObjectsAhead = 14, kListsAhead = 9, kPartsAhead = 5;
    const auto bothLines = [](const void* p) {
        __builtin_prefetch(p);
        __builtin_prefetch(static_cast<const char*>(p) + 64);
    };
    const size_t count = due.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kComponentsAhead < count) bothLines(due[i + kComponentsAhead]);
        // An object's liveness and its list of parts lie past its name, on its second line.
        if (i + kObjectsAhead < count)
            if (const GameObject* object = due[i + kObjectsAhead]->owner_) {
                __builtin_prefetch(&object->scene_);
                __builtin_prefetch(&object->destroyed_);
            }
        if (i + kListsAhead < count && due[i + kListsAhead]->owner_)
            __builtin_prefetch(due[i + kListsAhead]->owner_->components_.data());
        if (i + kPartsAhead < count && due[i + kPartsAhead]->owner_)
            for (const auto& part : due[i + kPartsAhead]->owner_->components_)
                bothLines(part.get());
        Component* component = due[i];
        if (component->owner_ == nullptr || component->gameObject().destroyed_) continue;
        if (!component->gameObject().IsLive()) {
            pendingStart_.push_back(component);  // starts once it becomes live again
            continue;
        }
        component->queuedForStart_ = false;
        component->started_ = true;
        if (component->callbacks_ & kFrameTickBit) {
            component->tickSlot_ = uint32_t(frameTickers_.size());
            frameTickers_.push_back(component);
            tickAwake_.push_back(component->ticksAsleep_ ? kTickerAsleep : kTickerAwake);
        }
        if (component->callbacks_ & kLateTickBit) lateTickers_.push_back(component);
        component->BeforeFirstFrame();
    }
    constexpr size_t kKeptRoom = 4096;
    due.clear();
    if (due.capacity() <= kKeptRoom) startingNow_ = std::move(due);
}

size_t Scene::NextAwakeTicker(size_t from, size_t count) const {
    // Of a default arena's thousands of tickers a few dozen are awake (food sleeps until its
    // clock wakes it): the marks are read eight at a time, and only the awake one's bit is
    // set in a mark.
    static_assert((kTickerAwake & 1) && !(kTickerAsleep & 1) && !(kTickerGone & 1));
    static_assert(std::endian::native == std::endian::little, "the first mark is the low byte");
    constexpr uint64_t kAwakeBits = 0x0101010101010101ull;
    const uint8_t* marks = tickAwake_.data();
    size_t i = from;
    for (; i < count && i % 8 != 0; ++i)
        if (marks[i] == kTickerAwake) return i;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, marks + i, sizeof(word));
        if (const uint64_t awake = word & kAwakeBits)
            return i + size_t(std::countr_zero(awake)) / 8;
    }
    for (; i < count; ++i)
        if (marks[i] == kTickerAwake) return i;
    return count;
}

void Scene::RunFrameTicks() {
    if (Refused("frame ticks")) return;
    const WalkGuard walk(*this);
    runningBeforeTicks_.swap(beforeTicks_);
    for (DeferredWork& deferred : runningBeforeTicks_)
        deferred.work();
    runningBeforeTicks_.clear();
    const size_t count = frameTickers_.size();
    HoldReleases();
    ticking_ = true;
    for (size_t i = 0; i < count; ++i) {
        if (tickAwake_[i] != kTickerAwake) {
            i = NextAwakeTicker(i + 1, count) - 1;
            continue;
        }
        // Thousands of tickers may be awake; load the next ones early, and once a ticker is
        // at hand, what its tick reads first: its object (is it live?) and its transform.
        // Each stage reads what the one before asked for, three tickers earlier.
        constexpr size_t kTickers = 15, kObjects = 12, kLinks = 9, kChildren = 6;
        auto awake = [&](size_t ahead) {
            return i + ahead < count && tickAwake_[i + ahead] == kTickerAwake;
        };
        if (awake(kTickers)) {
            // Its own fields follow the base's 72 bytes: the first 104 bytes, whatever lines
            // they fall on.
            const char* ahead = reinterpret_cast<const char*>(frameTickers_[i + kTickers]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 56);
            __builtin_prefetch(ahead + 103);
        }
        if (awake(kObjects)) {
            const Component* ahead = frameTickers_[i + kObjects];
            __builtin_prefetch(&ahead->owner_->transform_);
            __builtin_prefetch(&ahead->owner_->retireParts_);
            // Its placement and parent, then its volumes and links.
            const Transform* t = ahead->transform_;
            __builtin_prefetch(&t->localPosition_);
            __builtin_prefetch(&t->parent_);
            __builtin_prefetch(&t->nextSibling_);
        }
        // A tick may destroy its object (a whole field of food ages out in one frame): what
        // that reads beyond the object is asked for too, its volume, its siblings' links and
        // its first child with the child's object. Hints only.
        if (awake(kLinks)) {
            const Component& ahead = *frameTickers_[i + kLinks];
            const Transform& t = *ahead.transform_;
            if (const TriggerVolume* volume = t.volumes_) {
                __builtin_prefetch(&volume->volumeId_, 1);
                __builtin_prefetch(&volume->nextOnObject_, 1);
            }
            if (t.prevSibling_) __builtin_prefetch(&t.prevSibling_->nextSibling_, 1);
            if (t.nextSibling_) __builtin_prefetch(&t.nextSibling_->prevSibling_, 1);
            if (const Transform* child = t.firstChild_) {
                __builtin_prefetch(&child->owner_);
                __builtin_prefetch(&child->volumes_);
                __builtin_prefetch(&child->nextSibling_);
            }
        }
        if (awake(kChildren))
            if (const Transform* child = frameTickers_[i + kChildren]->transform_->firstChild_) {
                __builtin_prefetch(&child->owner_->transform_, 1);
                __builtin_prefetch(&child->owner_->retireParts_, 1);
            }
        Component* component = frameTickers_[i];
        tickingSlot_ = uint32_t(i);
        if (component->gameObject().IsLive()) component->FrameTick();
    }
    ticking_ = false;
    // Nothing reads the trigger world until the next physics step, which places volumes (and
    // makes new ones) only after its releases: the volumes destroyed from here on go to the
    // world together at that step's start, in the order they were destroyed, the same calls
    // as now. A frame in which a field of food ages out does not also take its volumes out.
    if (releasesHeldToStep_) {
        --holdReleases_;  // an earlier frame's hold goes on (no step came since)
    } else if (releasing_.empty()) {
        EndHoldReleases();
    } else {
        releasesHeldToStep_ = true;
    }
    runningAfterTicks_.swap(afterTicks_);
    for (DeferredWork& deferred : runningAfterTicks_)
        deferred.work();
    runningAfterTicks_.clear();
}

void Scene::BeforeFrameTicks(const void* key, std::function<void()> work) {
    for (const DeferredWork& deferred : beforeTicks_)
        if (deferred.key == key) return;
    beforeTicks_.push_back({key, std::move(work)});
}

void Scene::SetTickAwake(Component& component, bool awake) {
    const uint32_t slot = component.tickSlot_;
    if (slot < tickAwake_.size() && frameTickers_[slot] == &component &&
        tickAwake_[slot] != kTickerGone)
        tickAwake_[slot] = awake ? kTickerAwake : kTickerAsleep;
}

void Scene::AfterFrameTicks(const void* key, std::function<void()> work) {
    for (const DeferredWork& deferred : afterTicks_)
        if (deferred.key == key) return;
    afterTicks_.push_back({key, std::move(work)});
}

void Scene::RunLateTicks() {
    if (Refused("late ticks")) return;
    const WalkGuard walk(*this);
    const size_t count = lateTickers_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = lateTickers_[i];
        if (component->gameObject().IsLive()) component->LateTick();
    }
}

void Scene::BeginLoad() {
    assert(walking_ == 0);
    loading_ = true;
    liveBytesAtLoad_ = object_pool::LiveBytes();
}

void Scene::EndLoad() {
    loading_ = false;
    newlyLive_.clear();
    // Created() for every live object of the new scene, in creation order, before any of them
    // reaches its first frame.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* object = objects_[i].get();
        if (object->IsLive()) newlyLive_.push_back(object);
    }
    CreateAndQueue();
}

void Scene::PrepareTeardown() {
    // A load fills these lists in its one frame, each as long as the scene: grown as the scene
    // grows and their pages brought in a stretch a frame, they are ready by then, where they
    // would otherwise fault in their pages (hundreds at the 10x arena) during the load. Only
    // for a scene whose teardown holds its ids (see DestroyAllButKept); a big one's memory
    // goes at once.
    if (objects_.size() > kReleasedAcrossFramesUpTo) return;
    const auto grow = [](auto& list, size_t need, size_t& prepared) {
        if (list.capacity() >= need + need / 16) return;
        list.reserve(need + need / 4);
        prepared = 0;
    };
    grow(teardownOrder_, objects_.size(), teardownPrepared_[0]);
    if (!tornDownHeld_) {
        // Its ids are retired: grown, it would copy them (faulting in the new room's pages).
        tornDownIds_.clear();
        grow(tornDownIds_, Object::IdsInUse(), teardownPrepared_[1]);
    }
    grow(releasing_, engine_.Physics().VolumeCount(), teardownPrepared_[2]);
    grow(gathered_, objects_.size(), teardownPrepared_[3]);
    grow(gatheredFamily_, objects_.size(), teardownPrepared_[4]);
    grow(familyChildren_, objects_.size(), teardownPrepared_[5]);
    constexpr size_t kBytesPerFrame = 64 * 1024;
    size_t budget = kBytesPerFrame;
    teardownPrepared_[0] = PopulateRoom(teardownOrder_, teardownPrepared_[0], budget);
    teardownPrepared_[1] = PopulateRoom(tornDownIds_, teardownPrepared_[1], budget);
    teardownPrepared_[2] = PopulateRoom(releasing_, teardownPrepared_[2], budget);
    teardownPrepared_[3] = PopulateRoom(gathered_, teardownPrepared_[3], budget);
    teardownPrepared_[4] = PopulateRoom(gatheredFamily_, teardownPrepared_[4], budget);
    teardownPrepared_[5] = PopulateRoom(familyChildren_, teardownPrepared_[5], budget);
    engine_.Physics().PrepareDestroyEvery(budget);
}

void Scene::DestroyAllButKept() {
    if (Refused("scene load")) return;
    // Outside the ticks, so every id is retired at once, as Destroy would, but for the ids
    // held below.
    assert(!ticking_ && !retireLater_);
    // The last load's list, should its ids still be held, is the one rewritten here.
    if (Object::HoldsTornDown()) Object::RetireAllHeld();
    tornDownHeld_ = false;
    // Kept for the next load: a big scene's list faults in hundreds of fresh pages.
    std::vector<GameObject*>& order = teardownOrder_;
    order.clear();
    keptByLoad_.clear();
    // The new scene takes its ids from the last ones retired here, a good share of them in its
    // first frame, which retires each as it takes it (writing the slot it writes anyway); the
    // rest are retired over the sweeps after its first frames (see Object::HoldTornDown). The
    // load itself reads the ids from the objects it visits anyway, and touches no registry
    // slot. Only for a scene whose memory waits for its ids (see ReleaseForLoad).
    const bool hold = objects_.size() <= kReleasedAcrossFramesUpTo;
    if (hold) Object::RetireAllHeld();
    tornDownIds_.clear();
    if (hold) tornDownIds_.reserve(Object::IdsInUse());
    // Room for every volume at once: grown step by step, the list would be copied and fault
    // in its pages a few times over.
    releasing_.reserve(releasing_.size() + engine_.Physics().VolumeCount());
    HoldReleases();
    // The load's sweep drops the old scene's tickers by address: they need no marks.
    countFirstFrame_ = true;
    tickersGoByAddress_ = true;
    // Each object is marked a few dozen objects after the walk put it in order, while what the
    // walk read of it is still at hand; the walk reads no mark but each object's own, which it
    // reads before it puts the object in order.
    constexpr size_t kMarkedBehind = 64;
    size_t marked = 0;
    TeardownOrder(order, keptByLoad_, [&] {
        for (; marked + kMarkedBehind < order.size(); ++marked)
            MarkForLoad(order, marked, hold);
    });
    for (; marked < order.size(); ++marked)
        MarkForLoad(order, marked, hold);
    loadTornDown_ = !order.empty();
    tickersGoByAddress_ = false;
    EndHoldReleases();
    if (hold) {
        Object::HoldTornDown(tornDownIds_.data(), tornDownIds_.size());
        tornDownHeld_ = Object::HoldsTornDown();
    }
    order.clear();
}

template <typename Visited>
void Scene::TeardownOrder(std::vector<GameObject*>& order, std::vector<GameObject*>& kept,
                          const Visited& visited) {
    // The order is that of destroying the roots one by one: each root, then its children's
    // hierarchies in the order they joined. Following a big family's links would load its
    // children one after another (the food manager holds a whole field of food, each child
    // anywhere in the pool), so a pass over the scene's list, whose entries are known ahead,
    // first gathers the children of every family of two or more.
    // The children are gathered in one list, each with its family, and then put family by
    // family into another: each family's are a stretch of it.
    struct Family {
        const Transform* parent;
        uint32_t begin = 0, end = 0;
    };
    std::vector<const Transform*>& gathered = gathered_;
    std::vector<uint32_t>& gatheredFamily = gatheredFamily_;
    std::vector<const Transform*>& familyChildren = familyChildren_;
    gathered.clear();
    gatheredFamily.clear();
    gathered.reserve(objects_.size());
    gatheredFamily.reserve(objects_.size());
    std::vector<Family> families;
    std::unordered_map<const Transform*, size_t> familyOf;
    std::vector<GameObject*> roots;
    std::vector<bool> rootHasChildren;
    roots.reserve(objects_.size());
    order.reserve(objects_.size());
    std::vector<GameObject*> keptRoots;
    const Transform* lastParent = nullptr;
    size_t lastFamily = 0;
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 32 < count) {
            __builtin_prefetch(&objects_[i + 32]->transform_);
            __builtin_prefetch(&objects_[i + 32]->destroyed_);
        }
        if (i + 16 < count) {
            const Transform* ahead = objects_[i + 16]->transform_;
            __builtin_prefetch(&ahead->parent_);
            __builtin_prefetch(&ahead->firstChild_);
            __builtin_prefetch(&ahead->nextSibling_);
        }
        GameObject& object = *objects_[i];
        if (object.destroyed_) continue;
        const Transform& t = *object.transform_;
        const Transform* parent = t.parent_;
        if (!parent) {
            if (object.persistent_) {
                keptRoots.push_back(&object);
            } else {
                roots.push_back(&object);
                rootHasChildren.push_back(t.firstChild_ != nullptr);
            }
            continue;
        }
        if (parent != lastParent) {
            // An only child is found through its parent's link at no extra cost.
            if (parent->firstChild_ == &t && !t.nextSibling_) continue;
            auto [it, added] = familyOf.try_emplace(parent, families.size());
            if (added) families.push_back({parent});
            lastParent = parent;
            lastFamily = it->second;
        }
        ++families[lastFamily].end;
        gathered.push_back(&t);
        gatheredFamily.push_back(uint32_t(lastFamily));
    }
    uint32_t at = 0;
    for (Family& family : families) {
        family.begin = at;
        at += family.end;
        family.end = family.begin;
    }
    familyChildren.resize(gathered.size());
    for (size_t i = 0; i < gathered.size(); ++i)
        familyChildren[families[gatheredFamily[i]].end++] = gathered[i];

    auto visit = [&](auto& self, const Transform& t) -> void {
        order.push_back(t.owner_);
        visited();
        const Transform* next = t.firstChild_;
        if (!next) return;
        if (next->nextSibling_) {
            if (auto it = familyOf.find(&t); it != familyOf.end()) {
                // The children as gathered, each checked against the links: should the
                // scene's list hold them in another order than they joined, the links take
                // over from the first that differs.
                const Family& family = families[it->second];
                const Transform* const* children = familyChildren.data() + family.begin;
                const size_t n = family.end - family.begin;
                for (size_t j = 0; j < n && children[j] == next; ++j) {
                    if (j + 16 < n) {
                        __builtin_prefetch(&children[j + 16]->owner_);
                        __builtin_prefetch(&children[j + 16]->firstChild_);
                        __builtin_prefetch(&children[j + 16]->nextSibling_);
                    }
                    if (j + 8 < n) {
                        __builtin_prefetch(&children[j + 8]->owner_->destroyed_);
                        if (const Transform* below = children[j + 8]->firstChild_) {
                            __builtin_prefetch(&below->owner_);
                            __builtin_prefetch(&below->firstChild_);
                            __builtin_prefetch(&below->nextSibling_);
                        }
                    }
                    if (j + 4 < n)
                        if (const Transform* below = children[j + 4]->firstChild_)
                            __builtin_prefetch(&below->owner_->destroyed_);
                    const Transform& child = *children[j];
                    next = child.nextSibling_;
                    if (!child.owner_->destroyed_) self(self, child);
                }
            }
        }
        for (; next; next = next->nextSibling_)
            if (!next->owner_->destroyed_) self(self, *next);
    };
    for (size_t r = 0; r < roots.size(); ++r) {
        if (rootHasChildren[r]) {
            visit(visit, *roots[r]->transform_);
        } else {
            order.push_back(roots[r]);
            visited();
        }
    }
    if (objects_.size() > kReleasedAcrossFramesUpTo) {
        // A big scene's lists are not kept for the next load (see PrepareTeardown).
        std::vector<const Transform*>().swap(gathered);
        std::vector<uint32_t>().swap(gatheredFamily);
        std::vector<const Transform*>().swap(familyChildren);
    }
    // The kept hierarchies are few and small: their links are followed.
    auto keep = [&](auto& self, GameObject& object) -> void {
        kept.push_back(&object);
        for (Transform* child : object.transform_->Children())
            if (!child->owner_->destroyed_) self(self, *child->owner_);
    };
    for (GameObject* root : keptRoots)
        keep(keep, *root);
}

void Scene::MarkForLoad(const std::vector<GameObject*>& order, size_t i, bool hold) {
    // Every object of the scene, each anywhere in the pool: each is loaded in stages ahead of
    // its turn, in the order the work reads it (the object, its list and transform, the
    // components and the first volume, any further volume and each volume's contact record,
    // and the registry slots of ids retired now). The frame is bound by the lines in flight, so
    // each line is asked for once. Held, the ids are read where the object lies (its components
    // lie beside it) and listed in the order they would have been retired.
    const size_t n = order.size();
    if (i + 28 < n) {
        // Its id, its links to its parts, and its marks may lie on three lines.
        const GameObject* o = order[i + 28];
        __builtin_prefetch(&o->id_, 1);
        __builtin_prefetch(&o->transform_);
        __builtin_prefetch(&o->destroyed_, 1);
    }
    if (i + 20 < n) {
        const GameObject* o = order[i + 20];
        __builtin_prefetch(o->components_.data());
        __builtin_prefetch(&o->transform_->volumes_);
    }
    if (i + 12 < n) {
        const GameObject* o = order[i + 12];
        for (const auto& component : o->components_)
            __builtin_prefetch(&component->id_, 1);
        if (const TriggerVolume* v = o->transform_->volumes_) __builtin_prefetch(&v->volumeId_, 1);
    }
    if (i + 6 < n) {
        const GameObject* o = order[i + 6];
        if (!hold) {
            Object::PrefetchSlot(o->GetInstanceId());
            for (const auto& component : o->components_)
                Object::PrefetchSlot(component->GetInstanceId());
        }
        for (const TriggerVolume* v = o->transform_->volumes_; v; v = v->nextOnObject_) {
            if (v != o->transform_->volumes_) __builtin_prefetch(&v->volumeId_, 1);
            if (v->volumeId_.index < contactRecords_.size())
                __builtin_prefetch(&contactRecords_[v->volumeId_.index], 1);
        }
    }
    GameObject& object = *order[i];
    retireLater_ = hold;
    MarkOneDestroyed(object);
    retireLater_ = false;
    if (hold) {
        // The order of Object::RetireOne: the held components, then the object.
        for (size_t c = 0; c < object.retireParts_; ++c) {
            const Component& part = *object.components_[c];
            if (!part.IsRetired()) tornDownIds_.push_back(part.GetInstanceId());
        }
        if (!object.IsRetired()) tornDownIds_.push_back(object.GetInstanceId());
    }
}

}  // namespace platform
