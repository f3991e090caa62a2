/*
 * Checks what a snake wears once the play control has started a match: the face sprite chosen by
 * the stored preference, and a palette taken from the scene. The preference is stored before the
 * scene loads, and one frame runs after the press before anything is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "control/Controls.h"
#include "economy/AppliedFace.h"
#include "economy/ColorTemplate.h"
#include "economy/PreferenceKeys.h"
#include "platform/render/SpriteRenderer.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using testing_support::ShippedSceneFixture;

namespace {

/// The game's own arena scene, with the match started by the play control.
class SkinApplicationTest : public ShippedSceneFixture {
  protected:
    void Start() { LoadArena(); }
};

TEST_F(SkinApplicationTest, ThePlayersHeadWearsTheAppliedFace) {
    // Stored values 1, 7 and 20 give their own face, while 0 and 25 name no face and fall back to
    // the plain head. The scene is loaded afresh for each case, so no sprite is left from the one
    // before.
    struct Case {
        int stored;
        std::string sprite;
    } cases[] = {
        {7, "face/7"}, {20, "face/20"}, {1, "face/1"}, {0, "snake/head"}, {25, "snake/head"}};
    for (const auto& c : cases) {
        preferences.SetInt(game::keys::kApplySkin, c.stored);
        Start();
        ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
        Frames(1);
        const auto* face = scene().FindFirst<game::AppliedFace>();
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->gameObject().GetComponent<SpriteRenderer>()->sprite, c.sprite)
            << "ApplySkin " << c.stored;
    }
}

TEST_F(SkinApplicationTest, EverySnakeDrawsOneOfTheScenesPalettes) {
    Start();
    ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    Frames(1);
    const auto palettes = scene().FindAll<game::ColorTemplate>();
    ASSERT_GE(palettes.size(), 3u);
    for (const auto* p : palettes)
        EXPECT_GE(p->colors.size(), 3u);
    const auto* player = game::Snake::LivePlayer();
    // Compares addresses: the snake must point at a palette object of this scene, not at a copy
    // with equal colours.
    ASSERT_TRUE(player->colorTemplate);
    EXPECT_NE(std::find(palettes.begin(), palettes.end(), player->colorTemplate.Get()),
              palettes.end());
}

}  // namespace
