#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"
#include "platform/random/Random.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace platform {

class TriggerWorld;
namespace ads {
struct AdServices;
}

/// The services the engine hands to the game; owned by whoever builds the engine (the window,
/// the headless runner, a test) and outliving it.
struct EngineServices {
    ILog& log;
    IApplication& application;
    IUrlOpener& urlOpener;
    IAudio& audio;
    IPreferences& preferences;
    /// The rewarded-video services; none in a run that shows no videos.
    const ads::AdServices* ads = nullptr;
};

/// Builds the objects of one scene into the (emptied) world.
using SceneBuilder = std::function<void(Scene&)>;

/// The engine: one scene, its clocks, input, random source, trigger world and routines.
/// `RunFrame` is the only place where the order of a frame is decided.
class Engine {
  public:
    Engine(EngineServices services, uint64_t seed);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Scenes are known by index, as the game reloads "the current scene by its index".
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    /// Loads at once (start-up, tests). Called during a frame it waits for the end of the
    /// frame instead, since objects whose code is running would be freed under it.
    bool LoadScene(int index);
    /// Loads at the end of the current frame, after its end-of-frame routines.
    void RequestLoadScene(int index);
    void ReloadCurrentScene() { RequestLoadScene(currentScene_); }
    int CurrentSceneIndex() const { return currentScene_; }
    size_t LoadCount() const { return loadCount_; }

    /// Runs one frame of `realDelta` seconds (negative or NaN counts as 0, capped at
    /// Time::kMaxRealDelta). The order of a frame:
    ///  1. clocks: deltaTime = real delta × time scale;
    ///  2. start point: BeforeFirstFrame() of everything that became live since the last one;
    ///  3. physics: while a fixed step of game time is due (at most kMaxPhysicsStepsPerFrame):
    ///     place the volumes, step, deliver the contacts (Begin, Stay, End), then a start point;
    ///  4. work handed over for the start of the ticks (`Scene::BeforeFrameTicks`), frame
    ///     ticks of every awake ticker, then the work they handed over
    ///     (`Scene::AfterFrameTicks`);
    ///  5. routines whose game-time wait has run out;
    ///  6. late ticks;
    ///  7. `afterLateTicks` (the window draws here);
    ///  8. routines waiting for the end of the frame;
    ///  9. sweep of destroyed objects, then a requested scene load.
    /// Objects created during 4 to 9 get their BeforeFirstFrame() at step 2 of the next frame.
    /// Only the engine runs the phases. A frame asked for inside a frame is refused: debug
    /// builds stop at it, others log it and go on with the running frame.
    void RunFrame(float realDelta, const std::function<void()>& afterLateTicks = {});

    Scene& GetScene() { return *scene_; }
    const Time& GetTime() const { return time_; }
    /// The global time scale: negative or NaN values are refused; it survives scene loads.
    /// A change applies from the next frame on (this frame's deltas are already set).
    void SetTimeScale(float scale);
    float TimeScale() const { return time_.timeScale; }

    Input& GetInput() { return input_; }
    Random& GetRandom() { return random_; }
    TriggerWorld& Physics() { return *physics_; }
    RoutineScheduler& Routines() { return routines_; }
    ILog& Log() { return services_.log; }
    IApplication& Application() { return services_.application; }
    IUrlOpener& UrlOpener() { return services_.urlOpener; }
    IAudio& Audio() { return services_.audio; }
    IPreferences& Preferences() { return services_.preferences; }
    const ads::AdServices* Ads() const { return services_.ads; }

  private:
    struct SceneEntry {
        int index;
        std::string name;
        SceneBuilder builder;
    };

    void PerformLoad(int index);

    EngineServices services_;
    Time time_;
    Input input_;
    Random random_;
    RoutineScheduler routines_;
    std::unique_ptr<TriggerWorld> physics_;
    std::unique_ptr<Scene> scene_;
    std::vector<SceneEntry> scenes_;
    int currentScene_ = -1;
    int requestedScene_ = -1;
    size_t loadCount_ = 0;
    double physicsAccumulator_ = 0;
    bool inFrame_ = false;
};

}  // namespace platform
