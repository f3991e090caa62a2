#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/memory/LargeVector.h"
#include "platform/physics/TriggerTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Template.h"
#include "platform/scene/TransformRun.h"

namespace platform {

class Camera;
class Engine;
class TriggerVolume;
class TriggerWorld;

/// The world of live objects. One scene lives as long as the engine; loading a scene destroys
/// every object that was not kept across loads and builds the new scene's objects in it.
///
/// Destruction takes effect at once: from the moment `Destroy` returns, the object and all its
/// descendants are not live, their references read empty, their routines have ended, their
/// volumes touch nothing, and no callback reaches them. Their memory is released by `Sweep`
/// at the end of a frame (never earlier), so code still running inside one of them stays valid.
class Scene {
  public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return engine_; }

    /// A new, empty object (with its transform) at the world origin.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr, bool active = true);
    /// Copies a template into the scene, its root placed at `position` and `rotation` (world).
    GameObject& Instantiate(const Template& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);
    /// Copies a template at the template root's own placement.
    GameObject& Instantiate(const Template& original, Transform* parent = nullptr);
    void Destroy(GameObject& object);
    /// Keeps a root object (and its hierarchy) alive across scene loads.
    void KeepAcrossLoads(GameObject& object);

    /// The first live object with this name, in creation order.
    GameObject* Find(std::string_view name) const;
    /// Every live component whose type is exactly T, in creation order.
    template <typename T>
    std::vector<T*> FindAll() const {
        std::vector<T*> found;
        if constexpr (std::is_same_v<T, Transform>) {
            // Every object has one: the objects are the list (kept apart from the lists by
            // type, which the sweep would otherwise walk in full).
            for (const auto& object : objects_)
                if (object->IsLive()) found.push_back(&object->transform());
            return found;
        }
        auto it = byType_.find(std::type_index(typeid(T)));
        if (it == byType_.end()) return found;
        for (Component* c : it->second)
            if (c->owner_ && c->gameObject().IsLive()) found.push_back(static_cast<T*>(c));
        return found;
    }
    template <typename T>
    T* FindFirst() const {
        auto all = FindAll<T>();
        return all.empty() ? nullptr : all.front();
    }

    /// Runs `work` once when the frame-tick phase of this frame ends, before the routines of
    /// step 5; several calls with the same `key` in one frame run it only the first time.
    /// For work that many components hand over during their ticks and that is cheaper done
    /// together (the snakes' bodies are stepped side by side). Work registered while the
    /// deferred work runs waits for the next frame's end of ticks.
    void AfterFrameTicks(const void* key, std::function<void()> work);
    /// Runs `work` once when the frame-tick phase of this frame begins, before the first tick
    /// (after every start point of the frame); the same rules of keys and of work registered
    /// while it runs as `AfterFrameTicks`. For a clock that keeps time for sleeping tickers
    /// and wakes those whose ticks matter again this frame.
    void BeforeFrameTicks(const void* key, std::function<void()> work);
    /// One instance of T per scene, made on first use and destroyed with the scene: state
    /// shared by all components of a kind that must not outlive the scene (a batch of work).
    template <typename T>
    T& Extension() {
        // Asked for by every food item's start: an index per type, not a hash of its name.
        static const size_t index = NextExtensionIndex();
        if (index >= extensions_.size()) extensions_.resize(index + 1);
        auto& slot = extensions_[index];
        if (!slot) slot = std::shared_ptr<void>(std::make_shared<T>());
        return *static_cast<T*>(slot.get());
    }

    /// The scene's main camera: the first camera created in it that is still alive. Each
    /// scene has its own, so two engines never look through each other's camera.
    const Ref<Camera>& MainCamera() const { return mainCamera_; }

    /// Siblings whose links were changed as children left their parents, since the scene
    /// began: the work of unlinking, which stays at most two a child whatever the size of its
    /// family (for tests that count work).
    uint64_t SiblingsTouched() const { return siblingsTouched_; }

    size_t LiveObjectCount() const;
    size_t ObjectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

    /// True while the engine walks the scene's lists (the start point, the frame and late
    /// ticks, the delivery of contacts): then nothing may release objects, load a scene or step
    /// the physics, as the walk would read freed or moved entries.
    bool IsWalked() const { return walking_ > 0; }

  private:
    friend class Camera;
    friend class Component;
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class TransformRun;

    // Frame phases, run only by Engine::RunFrame in its documented order. Each is refused
    // while the scene is walked (see Refused).
    void RunStartPoint();
    void RunFrameTicks();
    void RunLateTicks();
    /// Pushes the placement of every volume into the trigger world, steps it once, and hands
    /// the contacts to the components of both objects.
    void RunPhysicsStep(TriggerWorld& world);
    /// Releases destroyed objects. Without `force` it may wait until enough have died to be
    /// worth a pass over the scene (their references read empty either way).
    void Sweep(bool force = false);
    /// Drops destroyed entries from every list but the objects' own.
    void CompactLists();
    void CompactTickers();
    void CompactTypeList(std::vector<Component*>& list);
    /// Compacts up to `budget` entries from `from` on, which it moves past them (the entries
    /// before it are compacted). True once the list is compacted to its end.
    bool CompactTypeList(std::vector<Component*>& list, size_t& from, size_t budget);
    /// Hands the destroyed objects to `released_`: all of them, or those destroyed before
    /// the current sweep round began.
    void ReleaseDestroyed(bool all);
    /// One stage of a sweep spread over frames; true once it is done. `stepped`: the frame had
    /// a physics step.
    bool SweepStage(bool stepped);
    /// A staged sweep's search for the objects it releases at its end, up to `budget` more
    /// objects; and that release, of the marked objects.
    void MarkForRelease(size_t budget);
    void ReleaseMarked();
    /// Ends any staged sweep and compacts and releases everything destroyed, at once.
    void SweepNow();
    /// Sweeps the scene a load has just destroyed. Its memory is released in one bulk release
    /// of the object pool, so that the new scene is laid out in creation order; a small or
    /// middling scene's objects are freed a share a frame from the next sweeps on, which end
    /// the bulk release once all are gone, and only a big one (which the pool could not hold
    /// twice) is freed at once.
    void ReleaseForLoad();
    /// Frees everything still waiting in `released_` and ends a bulk release under way.
    void FinishBulkRelease();

    // Scene loading, driven by the engine.
    void BeginLoad();
    void EndLoad();
    void DestroyAllButKept();
    /// The objects a load destroys, in the order destroying each root in turn would reach
    /// them, and the objects it keeps (the hierarchies of the kept roots). `visited()` is
    /// called as each object joins `order`.
    template <typename Visited>
    void TeardownOrder(std::vector<GameObject*>& order, std::vector<GameObject*>& kept,
                       const Visited& visited);
    /// The sweep of a load that left only `keptByLoad_`: everything else leaves every list,
    /// told apart by address alone.
    void ReleaseAllButKept();

    /// Marks a walk of the scene's lists for as long as it lives.
    class WalkGuard {
      public:
        explicit WalkGuard(Scene& scene) : scene_(scene) { ++scene_.walking_; }
        ~WalkGuard() { --scene_.walking_; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

      private:
        Scene& scene_;
    };
    /// A phase asked for while the scene is walked: a fault of the caller. Debug builds stop
    /// at it, so it is found where it is made; other builds log it and go on without it.
    bool Refused(const char* what);

    GameObject& Adopt(std::unique_ptr<GameObject> object);
    void ComponentAttached(Component& component);
    void LivenessChanged(GameObject& object, bool live);
    void CreateAndQueue();
    /// Queues a live component for its start (once), or starts at once one that has nothing
    /// to run there.
    void QueueForStart(Component& component);
    void MarkDestroyed(GameObject& object);
    /// The work of MarkDestroyed on the object itself, not on its children.
    void MarkOneDestroyed(GameObject& object);
    /// MarkOneDestroyed for `order[i]`, the objects after it in `order` asked for ahead: a
    /// load's teardown, whose objects are known ahead. With `hold`, its ids are held and
    /// listed in `tornDownIds_` (see DestroyAllButKept).
    void MarkForLoad(const std::vector<GameObject*>& order, size_t i, bool hold);
    void SetTickAwake(Component& component, bool awake);
    void SyncVolumes(TriggerWorld& world);
    /// Memory hints for the stages of SyncVolumes.
    static void PrefetchTransform(const Transform& transform);
    static void PrefetchVolumes(const Transform& transform);
    static void PrefetchSlots(const TriggerWorld& world, const Transform& transform);
    void SyncSubtree(TriggerWorld& world, Transform& transform);
    void SyncVolume(TriggerWorld& world, TriggerVolume& volume);
    void ReleaseVolumes(GameObject& object);
    /// Between these, the volumes of destroyed objects are handed to the trigger world together
    /// at the end, in the order they were destroyed, instead of one by one: for walks in which
    /// nothing reads the world (the frame ticks, a load's teardown) and many may go at once.
    /// The frame ticks' hold lasts until the next physics step.
    void HoldReleases();
    void EndHoldReleases();
    void Deliver(TriggerWorld& world);
    /// What the hand-out of contacts needs of a volume that has an id in the trigger world,
    /// found by the id's slot: the volume, the phases some component of its object handles
    /// (Begin, Stay, End bits, as the object's own mask has them) and, where exactly one
    /// component handles any contact, that one. A side that handles the event's phase is
    /// then called without a look at its object's list of components, and a side that
    /// handles nothing is passed by without a look at its volume or object. Written when the
    /// volume gets its id and whenever a component joins its object; emptied when the volume
    /// is released (its object destroyed), so a record is only ever read while it is true.
    struct ContactRecord {
        TriggerVolume* volume = nullptr;
        /// The only component of the object that handles any phase; null if several do.
        Component* handler = nullptr;
        uint32_t generation = 0;
        /// The volume's kinds and the kinds it takes stays from, as they were when it got its
        /// id (the world pairs it by the kinds of then, too).
        uint32_t kinds = 0;
        uint32_t staysFrom = 0;
        uint8_t phases = 0;
    };
    /// Hands one side of an event to the components of its object that handle the phase, in
    /// their order on the object, `record` being that side's record as it is now.
    static void Dispatch(ContactRecord record, TriggerVolume& self, TriggerVolume& other,
                         ContactPhase phase);
    /// Writes the record of a volume that has an id in the world, from its object's components
    /// as they are now (and its kinds too, just after it got the id); `ContactsChanged` does
    /// it for every such volume of an object.
    void RecordContacts(TriggerVolume& volume, bool created = false);
    void ContactsChanged(GameObject& object);

    Engine& engine_;
    /// Runs of transforms whose volumes are placed from the runs (see TransformRun), each
    /// listed by itself. Declared before the objects, which own the runs and outlive nothing.
    std::vector<TransformRun*> runs_;
    TransformRun::PlaceScratch runScratch_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    /// Each type's list in `byType_` (made when first needed), and whether it is the trigger
    /// volume; found through the type's number (Component::TypeNumber), so that a component
    /// attached finds both without hashing the type (a copy of a template attaches thousands
    /// in one frame).
    struct TypeList {
        const std::type_info* info;
        std::vector<Component*>* list;
        bool volume;
    };
    std::unordered_map<std::type_index, TypeList> typeLists_;
    /// By type number: the first type seen with it.
    std::vector<TypeList*> typeByNumber_;
    TypeList& TypeListOf(const std::type_info& info, size_t number);
    std::vector<Component*> frameTickers_;
    /// Beside each frame ticker: asleep (see Component::SleepFrameTicks), awake, or gone with
    /// its destroyed object until the sweep drops it, so that the tick phase skips sleepers and
    /// the dead without loading them.
    static constexpr uint8_t kTickerAsleep = 0, kTickerAwake = 1, kTickerGone = 2;
    std::vector<uint8_t> tickAwake_;
    /// The first awake frame ticker at or after `from`, or `count`.
    size_t NextAwakeTicker(size_t from, size_t count) const;
    std::vector<Component*> lateTickers_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startingNow_;  // empty between start points; kept for its room
    /// Transforms that moved (or whose volumes changed state) since the last physics step;
    /// only their volumes, and those below them, are handed to the trigger world again.
    LargeVector<Transform*> moved_;
    /// Transforms handed over at every step whether they moved or not (SetMovesEveryFrame).
    LargeVector<Transform*> everyStep_;
    bool tearingDown_ = false;
    /// The frame ticks run: an object they destroy may have its ids retired later.
    bool ticking_ = false;
    /// While `ticking_`: the slot of the ticker whose tick runs.
    uint32_t tickingSlot_ = 0;
    /// The object being destroyed has its ids held (see Object::RetireLater).
    bool retireLater_ = false;
    /// Ids were held this frame: the retirement of held ids begins with the next frame's sweep.
    bool heldThisFrame_ = false;
    /// Held ids retired per sweep (about 8,000 food items; a quarter of it in a frame with a
    /// physics step, four times it in one without): a field of food is done well before the
    /// staged sweep that releases its memory ends. A load's torn-down list, whose memory waits
    /// for its ids, takes the whole share in every sweep.
    static constexpr size_t kRetiredPerSweep = 65536;
    /// A scene of fewer objects is small: its sweep compacts every list in one pass, and it
    /// retires held ids and frees swept objects in smaller shares (its frames are short).
    static constexpr size_t kSweepInStagesFrom = 32768;
    /// Held ids to retire in this sweep, `share` being a big scene's.
    size_t RetireShare(size_t share) const;
    /// Swept objects whose memory is freed in this sweep.
    size_t ReleaseShare() const;
    int holdReleases_ = 0;
    /// The frame ticks' hold goes on until the next physics step (see RunFrameTicks).
    bool releasesHeldToStep_ = false;
    std::vector<VolumeId> releasing_;
    /// By the slot of a volume's id in the trigger world (see RecordContacts).
    LargeVector<ContactRecord> contactRecords_;
    struct DeferredWork {
        const void* key;
        std::function<void()> work;
    };
    std::vector<DeferredWork> afterTicks_, runningAfterTicks_;
    std::vector<DeferredWork> beforeTicks_, runningBeforeTicks_;
    /// Swept objects whose memory is released a few thousand a frame: a frame in which a
    /// whole field of food ages out must not also pay for freeing all of it.
    std::vector<std::unique_ptr<GameObject>> released_;
    /// A bulk release of the object pool is open until `released_` drains (see ReleaseForLoad).
    bool bulkRelease_ = false;
    /// Sweeps that free nothing after a load: the first frames build the new scene.
    static constexpr int kReleaseWaitFrames = 2;
    int releaseWait_ = 0;
    /// Each type's extension at the index the process gave the type on first use.
    std::vector<std::shared_ptr<void>> extensions_;
    static size_t NextExtensionIndex();
    std::vector<GameObject*> newlyLive_;
    /// The objects of the template copy under way (see Instantiate).
    std::vector<std::unique_ptr<GameObject>> copying_;
    bool loading_ = false;
    /// A load's teardown has just left only these objects alive (see ReleaseAllButKept).
    bool loadTornDown_ = false;
    std::vector<GameObject*> keptByLoad_;
    std::vector<GameObject*> teardownOrder_;
    /// The ids of the objects of `teardownOrder_`, held in the order they would have been
    /// retired (see DestroyAllButKept); the memory of those objects waits until they are
    /// retired.
    StreamVector<InstanceId> tornDownIds_;
    bool tornDownHeld_ = false;
    /// Grows the lists a load fills (`teardownOrder_`, `tornDownIds_`, `releasing_`) with the
    /// scene and brings in their pages ahead of it, a share a frame; how far each is prepared.
    void PrepareTeardown();
    size_t teardownPrepared_[6] = {};
    /// The children TeardownOrder gathers from the scene's list, in its order, with their
    /// families, and then family by family: lists as long as the scene, grown with it (a
    /// family's own list, grown child by child in the load, was copied a dozen times over).
    std::vector<const Transform*> gathered_;
    std::vector<uint32_t> gatheredFamily_;
    std::vector<const Transform*> familyChildren_;
    /// Set by a load: the sweep of the new scene's first frame sees how much it made.
    bool countFirstFrame_ = false;
    /// The object pool's live bytes as the last load began to build its scene.
    size_t liveBytesAtLoad_ = 0;
    /// Set while a load marks the old scene destroyed: its sweep drops the tickers by address.
    bool tickersGoByAddress_ = false;
    /// A scene of up to this many objects is held beside the new one after a load for the
    /// few dozen frames its release takes (see ReleaseForLoad).
    static constexpr size_t kReleasedAcrossFramesUpTo = size_t(1) << 18;
    size_t destroyedSinceSweep_ = 0;
    /// A big scene's sweep runs a list a frame: `sweepStage_` (-1 when none runs), the types
    /// whose lists it walks, and the round stamped on the objects destroyed meanwhile, which
    /// wait for the next sweep, as lists walked before may still hold them.
    int sweepStage_ = -1;
    /// A big scene's share of destroyed objects is reached: its round begins with the next
    /// sweep (the frame that reached it may have destroyed a whole field of food).
    bool sweepDue_ = false;
    /// How far the list of the stage under way is compacted.
    size_t sweepListAt_ = 0;
    /// The physics steps counted at the last sweep (none since: a frame without a step).
    uint64_t sweptSteps_ = 0;
    std::vector<std::type_index> sweepTypes_;
    uint32_t sweepRound_ = 0;
    /// By place in `objects_` as the staged sweep began: released at its end (see
    /// MarkForRelease), for the first `releaseScanned_` objects.
    std::vector<uint8_t> releaseMarks_;
    size_t releaseScanned_ = 0;
    int walking_ = 0;
    uint64_t siblingsTouched_ = 0;
    Ref<Camera> mainCamera_;
};

}  // namespace platform
