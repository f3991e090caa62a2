#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "control/Controls.h"
#include "economy/PreferenceKeys.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "scene/Scenes.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/ShippedSceneFixture.h"

using namespace platform;
using testing_support::ShippedSceneFixture;

namespace {

/// The game's own arena scene, as it is shipped.
class ArenaSceneTest : public ShippedSceneFixture {
  protected:
    void SetUp() override {
        ShippedSceneFixture::SetUp();
        LoadArena();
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

/// The drawn radius of one chain entry (its sprite's disc at the entry's world scale).
float DrawnRadius(const Transform& entry) {
    const auto* sprite = entry.gameObject().GetComponent<SpriteRenderer>();
    return sprite ? 0.5f * sprite->size.x * entry.LossyScale().x : 0.0f;
}

/// The widest empty space between the discs of two neighbouring segments, as a share of the
/// narrower disc's width: above 1, a gap wider than a segment shows in the body. The head is
/// left out: the body follows where it stood a frame ago. So is a snake still growing from
/// nothing to its size, as every new snake does in its first seconds.
float WidestGap(const game::Snake& snake) {
    const float target =
        1 + snake.scaleOffset * (float(snake.points) / float(snake.pointsForScale));
    if (snake.dieing || snake.referenceScale < 0.95f * target) return 0;
    float widest = 0;
    for (size_t k = 2; k < snake.snakePieces.size(); ++k) {
        const Transform* ahead = snake.snakePieces[k - 1].Get();
        const Transform* behind = snake.snakePieces[k].Get();
        if (!ahead || !behind) continue;
        const Vector3 a = ahead->Position(), b = behind->Position();
        const float ra = DrawnRadius(*ahead), rb = DrawnRadius(*behind);
        const float gap = std::hypot(a.x - b.x, a.z - b.z) - ra - rb;
        widest = std::max(widest, gap / (2 * std::min(ra, rb)));
    }
    return widest;
}

TEST_F(ArenaSceneTest, EveryBodyReadsAsOneAtEverySpeedFromTheBotsToInsaneSprinting) {
    preferences.SetInt(game::keys::kMode, 4);  // Insane: 55, 110 sprinting
    ASSERT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    Frames(240);  // grown to its size
    game::Snake* player = game::Snake::LivePlayer();
    ASSERT_NE(player, nullptr);
    float botsWidest = 0, playerWidest = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // Wide curves, sprinting half of the time.
        const float turn = 0.004f * float(frame);
        engine.GetInput().SetAxis(Input::kHorizontal, std::cos(turn));
        engine.GetInput().SetAxis(Input::kVertical, std::sin(turn));
        engine.GetInput().SetButton(Input::kJump, frame % 200 >= 100);
        Frames(1);
        ASSERT_TRUE(player->SnakeHead->gameObject().ActiveSelf()) << "crashed at " << frame;
        playerWidest = std::max(playerWidest, WidestGap(*player));
        for (game::Snake* bot : scene().FindAll<game::Snake>())
            if (bot != player) botsWidest = std::max(botsWidest, WidestGap(*bot));
    }
    EXPECT_LE(botsWidest, 1.0f) << "in segment widths";
    EXPECT_LE(playerWidest, 1.0f) << "in segment widths, at 55 and 110";
}

TEST_F(ArenaSceneTest, EveryPillCaptionKeepsClearOfItsRoundedEnds) {
    // A caption as wide as its pill ("WATCH A VIDEO TO CONTINUE") ran into the curves at
    // both ends; the caption's box now leaves them out, and the text is fitted to that box.
    int pills = 0;
    for (const auto& object : scene().Objects()) {
        const auto* button = object->GetComponent<Button>();
        const auto* image = object->GetComponent<Image>();
        if (!button || !image) continue;
        const Rect pill = ResolveRect(*object);
        if (pill.width <= pill.height) continue;  // a round control: its glyph fills it
        for (const Transform* child : object->transform().Children()) {
            const auto* label = child->gameObject().GetComponent<Label>();
            if (!label || label->align != TextAlign::Center) continue;
            const Rect caption = ResolveRect(child->gameObject());
            const float room = std::min(image->cornerRadius * 0.5f, (pill.width - pill.height) / 2);
            EXPECT_GE(caption.x - pill.x, room - 0.01f) << object->name;
            EXPECT_GE(pill.x + pill.width - (caption.x + caption.width), room - 0.01f)
                << object->name;
            ++pills;
        }
    }
    EXPECT_GT(pills, 10) << "the menus' buttons were found";
}

TEST_F(ArenaSceneTest, TheShopsNoticeFadesOverNoOtherText) {
    // While "Not enough coins!" fades, whatever lies under it shows through: it sat on the
    // statistics, and the two texts ran into each other. The notice and the shop are laid out
    // in the same area (they keep the same part in view), wide or upright.
    ASSERT_EQ(app::PressControl(scene(), "SkinButton"), "");
    Frames(1);
    const GameObject* notice = scene().Find("NotEnoughCoins");
    const GameObject* shop = scene().Find("SkinMenu");
    ASSERT_TRUE(notice && shop);
    for (auto [width, height] : {std::pair{1920.0f, 1080.0f}, {1020.0f, 2260.0f}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const Rect n = ResolveRectIn(*notice, width, height);
        int texts = 0;
        for (const auto& object : scene().Objects()) {
            const auto* label = object->GetComponent<Label>();
            if (!label || label->text.empty() || !object->IsLive()) continue;
            if (&object->transform().Root() != &shop->transform()) continue;
            if (object->transform().Parent() == &notice->transform()) continue;  // its own text
            const Rect r = ResolveRectIn(*object, width, height);
            const bool overlap = r.x < n.x + n.width && n.x < r.x + r.width &&
                                 r.y < n.y + n.height && n.y < r.y + r.height;
            EXPECT_FALSE(overlap) << object->name << " \"" << label->text << "\"";
            ++texts;
        }
        EXPECT_GT(texts, 20) << "the shop's texts were found";
    }
}

// Upright, every part of the shop's card and of the settings card has its own place: inside
// the card, and no two controls or texts on top of each other (a part left at its wide place
// would stick out of the narrow card or sit on another).
TEST_F(ArenaSceneTest, EveryPartOfTheShopAndSettingsCardsHasAPlaceOfItsOwnWideAndUpright) {
    ASSERT_EQ(app::PressControl(scene(), "SkinButton"), "");
    ASSERT_EQ(app::PressControl(scene(), "SettingsButton"), "");
    Frames(1);
    for (auto [name, least] : {std::pair{"SkinMenu Card", 30u}, {"SettingsPanel", 12u}})
        for (auto [width, height] : {std::pair{1920.0f, 1080.0f}, {1020.0f, 2260.0f}}) {
            SCOPED_TRACE(testing::Message() << name << " at " << width << " x " << height);
            const GameObject* card = scene().Find(name);
            ASSERT_NE(card, nullptr);
            const Rect c = ResolveRectIn(*card, width, height);
            std::vector<std::pair<const GameObject*, Rect>> parts;
            for (const Transform* child : card->transform().Children()) {
                const GameObject& o = child->gameObject();
                const Rect r = ResolveRectIn(o, width, height);
                EXPECT_TRUE(r.x >= c.x && r.y >= c.y && r.x + r.width <= c.x + c.width &&
                            r.y + r.height <= c.y + c.height)
                    << o.name << " at " << r.x - c.x << ", " << r.y - c.y;
                // The wells hold the others, buy and select take turns in one place, and the
                // applied mark sits on the picture's corner.
                if (o.name.find("Well") != std::string::npos || o.name == "FaceGrid" ||
                    o.name == "BuyButton" || o.name == "SkinApplied")
                    continue;
                parts.emplace_back(&o, r);
            }
            EXPECT_GE(parts.size(), least);
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j) {
                    const Rect& a = parts[i].second;
                    const Rect& b = parts[j].second;
                    const bool overlap = a.x < b.x + b.width && b.x < a.x + a.width &&
                                         a.y < b.y + b.height && b.y < a.y + a.height;
                    EXPECT_FALSE(overlap)
                        << parts[i].first->name << " and " << parts[j].first->name;
                }
        }
}

}  // namespace
