// The arena scene as the game saves it: which objects exist, how they are placed, and the
// tuning values of their components.
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "scene/Scenes.h"

namespace scene {
namespace {

using platform::Quaternion;
using platform::Scene;
using platform::Vector3;

void BuildArena(Scene& scene) {
    // The camera looks straight down on the arena's X-Z plane from above.
    platform::GameObject& camera = scene.CreateObject("Main Camera");
    camera.transform().SetPosition({0, 100, 0});

    platform::GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
}

}  // namespace

void RegisterScenes(platform::Engine& engine) { engine.RegisterScene(kArenaScene, "Arena", BuildArena); }

}  // namespace scene
