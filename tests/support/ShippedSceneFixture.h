#pragma once

#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "support/EngineFixture.h"

namespace testing_support {

/// The game's scenes as they ship, registered on the fixture's engine; `LoadArena` opens the
/// arena scene and runs its first frame, so its components have started.
class ShippedSceneFixture : public EngineFixture {
  protected:
    using EngineFixture::EngineFixture;

    void SetUp() override {
        game::Snake::player = nullptr;  // a player left by an earlier test's scene
        scene::RegisterScenes(engine);
    }
    void LoadArena() {
        engine.LoadScene(scene::kArenaScene);
        Frames(1);
    }
};

}  // namespace testing_support
