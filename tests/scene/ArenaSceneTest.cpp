#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "control/Controls.h"
#include "platform/render/SpriteRenderer.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

/// The game's own arena scene, as it is shipped.
class ArenaSceneTest : public EngineFixture {
  protected:
    void SetUp() override {
        game::Snake::player = nullptr;
        scene::RegisterScenes(engine);
        engine.LoadScene(scene::kArenaScene);
        Frames(1);
    }
};

/// The lowest and highest draw layers of the sprites in one snake's hierarchy.
std::pair<int, int> Layers(const Scene& scene, game::Snake& snake) {
    std::pair<int, int> range{INT_MAX, INT_MIN};
    for (const auto& object : scene.Objects()) {
        if (!object->IsLive() || &object->transform().Root() != &snake.transform()) continue;
        if (const auto* sprite = object->GetComponent<SpriteRenderer>()) {
            range.first = std::min(range.first, sprite->sortingOrder);
            range.second = std::max(range.second, sprite->sortingOrder);
        }
    }
    return range;
}

TEST_F(ArenaSceneTest, ThePlayersWholeSnakeIsDrawnAboveEveryBot) {
    ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    Frames(30);  // the player's body has grown its segments, and bots have replaced theirs
    game::Snake* player = game::Snake::LivePlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_GT(player->pieces.size(), 10u);
    const int playerLowest = Layers(scene(), *player).first;

    int botHighest = INT_MIN;
    for (game::Snake* bot : scene().FindAll<game::Snake>())
        if (bot != player) botHighest = std::max(botHighest, Layers(scene(), *bot).second);
    ASSERT_NE(botHighest, INT_MIN);
    EXPECT_GT(playerLowest, botHighest);
}

}  // namespace
