/*
 * Checks what the frontend lays over the scene's own draw list during a match, and which button a
 * menu key reaches. A draw list is built from the scene first; AddDisplays then adds glows, the
 * crash ring, the leaderboard and the map from a plain snapshot, fitting them among the sprites
 * and widgets already there. The second fixture feeds a fresh list to KeyControl, which looks up a
 * button by its key role. Both fixtures build small scenes by hand, so expected positions can be
 * worked out from the camera and the canvases.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "frontend/core/Displays.h"
#include "frontend/core/MenuKeys.h"
#include "frontend/core/Pictures.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Binding.h"
#include "support/EngineFixture.h"

using namespace platform;
using frontend::AddDisplays;
using frontend::ArenaDisplays;
using frontend::DrawList;
using frontend::WidgetKind;
using testing_support::EngineFixture;

namespace {

// Both anchors sit on the parent's lower left corner, so min and max are plain distances from it,
// with y counting up.
GameObject& Widget(Scene& s, const char* name, GameObject& parent, Vector2 min, Vector2 max) {
    GameObject& o = s.CreateObject(name, &parent.transform());
    auto& layout = o.AddComponent<RectLayout>();
    layout.anchorMin = layout.anchorMax = {0, 0};
    layout.offsetMin = min;
    layout.offsetMax = max;
    return o;
}

// The reference size equals the 800 x 600 window that Build uses, so there one canvas unit is one
// pixel.
GameObject& MakeCanvas(Scene& s, const char* name, int sortOrder) {
    GameObject& root = s.CreateObject(name);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.referenceWidth = 800;
    canvas.referenceHeight = 600;
    canvas.sortOrder = sortOrder;
    return root;
}

// Two snakes, each a root with parts below it (the player's drawn above the bot's), and two
// canvases: a backdrop under the displays' layer and an in-game panel above it.
class DisplaysTest : public EngineFixture {
  protected:
    void SetUp() override {
        Load([this](Scene& s) {
            // Size 10 is half the view's height: 600 pixels over 20 units gives 30 pixels a unit,
            // with world (0, 0) at pixel (400, 300).
            s.CreateObject("camera").AddComponent<Camera>().orthographicSize = 10;
            player = &Snake(s, "player", 10, {0, 0, 0});
            bot = &Snake(s, "bot", 0, {3, 0, 0});
            Widget(s, "backdrop", MakeCanvas(s, "backdrop", 1), {0, 0}, {100, 50})
                .AddComponent<Image>();
            Widget(s, "hud", MakeCanvas(s, "in game", 5), {0, 0}, {100, 50}).AddComponent<Image>();
        });
    }

    // Only the parts are placed. The root supplies the id by which the displays recognise a snake,
    // and its parts share one sorting order.
    static GameObject& Snake(Scene& s, const char* name, int order, Vector3 at) {
        GameObject& root = s.CreateObject(name);
        for (int k = 0; k < 2; ++k) {
            GameObject& part = s.CreateObject("part", &root.transform());
            part.transform().SetPosition(at + Vector3{0, 0, float(k)});
            auto& sprite = part.AddComponent<SpriteRenderer>();
            sprite.sprite = "snake/segment";
            sprite.sortingOrder = order;
        }
        return root;
    }

    // A snapshot of a running match with ten leaders, from Bot1 with 4999 down to Bot10 with 4990,
    // and the player at place 13 outside them. Crash and killer fields keep their defaults, which
    // tests fill in as needed.
    ArenaDisplays Displays() const {
        ArenaDisplays d;
        d.player = player->GetInstanceId();
        for (int rank = 1; rank <= 10; ++rank)
            d.leaders.push_back({rank, "Bot" + std::to_string(rank), 5000 - rank, false});
        d.playerRow = {13, "You", 450, true};
        d.snakes = 20;
        d.arenaRadius = 1000;
        return d;
    }

    // The scene's list must exist first, because AddDisplays works on it in place.
    DrawList Build(const ArenaDisplays& d, frontend::DisplayToggles toggles = {}) {
        DrawList list = frontend::BuildDrawList(scene(), 800, 600);
        AddDisplays(list, d, toggles);
        return list;
    }

    // Writes each sprite as "order:name" in drawing order, so one comparison covers both layering
    // and kind.
    static std::vector<std::string> Sequence(const DrawList& list) {
        std::vector<std::string> out;
        for (const auto& s : list.sprites)
            out.push_back(std::to_string(s.sortingOrder) + ":" + s.sprite);
        return out;
    }

    static bool HasText(const DrawList& list, const std::string& text) {
        return std::any_of(list.widgets.begin(), list.widgets.end(), [&](const auto& w) {
            return w.kind == WidgetKind::Text && w.text == text;
        });
    }

    GameObject* player = nullptr;
    GameObject* bot = nullptr;
};

TEST_F(DisplaysTest, ThePlayersSnakeIsOutlinedUnderItsOwnPartsAndAboveTheBots) {
    const DrawList list = Build(Displays());
    // The glow shares sorting order 10 with the player's parts, so its place before them in the
    // list is what puts it underneath.
    const std::vector<std::string> expected = {"0:snake/segment",  "0:snake/segment",
                                               "10:fx/glow",       "10:fx/glow",
                                               "10:snake/segment", "10:snake/segment"};
    EXPECT_EQ(Sequence(list), expected);
    EXPECT_EQ(list.sprites[2].root, player->GetInstanceId());
    EXPECT_GT(list.sprites[2].width, list.sprites[4].width) << "wider than the part it outlines";
}

TEST_F(DisplaysTest, WhileCrashedTheKillerGlowsUnderItsPartsAndTheCrashIsRinged) {
    ArenaDisplays d = Displays();
    d.crashed = true;
    d.killer = bot->GetInstanceId();
    d.killerName = "Kazor";
    d.crashX = 2;
    const DrawList list = Build(d);
    const std::vector<std::string> sequence = Sequence(list);
    // Four parts, two glows for the player, two for the killer and one ring make nine.
    ASSERT_EQ(sequence.size(), 9u);
    EXPECT_EQ(sequence[0], "0:fx/glow");
    EXPECT_EQ(sequence[1], "0:fx/glow");
    EXPECT_EQ(list.sprites[0].root, bot->GetInstanceId());
    EXPECT_EQ(list.sprites.back().sprite, frontend::kRing) << "the ring is drawn above all";
    EXPECT_NEAR(list.sprites.back().center.x, list.view.WorldToScreen(2, 0).x, 0.01f);
    EXPECT_TRUE(HasText(list, "Kazor"));
    auto tag = [](const DrawList& l) {
        for (const auto& w : l.widgets)
            if (w.text == "Kazor") return w.rect.Center();
        return Vector2{-1, -1};
    };
    // The snapshot's killer position decides, here its default of 0, and not the bot's parts,
    // which lie at x 3.
    EXPECT_NEAR(tag(list).x, list.view.WorldToScreen(0, 0).x, 0.5f) << "above the killer's head";
    d.killerZ = 500;  // its head far out of view: the name goes above the crash instead
    const DrawList away = Build(d);
    EXPECT_NEAR(tag(away).x, away.view.WorldToScreen(2, 0).x, 0.5f);
    EXPECT_LT(tag(away).y, away.view.WorldToScreen(2, 0).y);
    d.killerZ = 0;

    d.killer = {};  // the killer has gone since: only the ring is left
    EXPECT_EQ(Sequence(Build(d)).size(), 7u);
}

TEST_F(DisplaysTest, TheKillersNameMakesWayForTheNicknameAboveTheCrash) {
    ArenaDisplays d = Displays();
    d.crashed = true;
    d.killer = bot->GetInstanceId();
    d.killerName = "Kazor";
    d.killerZ = 500;  // its head out of view: the name would go just above the crash
    // Assembles the list by hand, since the nickname has to be in it before AddDisplays looks for
    // a free place. Returns the name's rectangle together with the crash point.
    auto tagBuiltOver = [&](const std::string& nickname) {
        DrawList list = frontend::BuildDrawList(scene(), 800, 600);
        const Vector2 crash = list.view.WorldToScreen(0, 0);
        frontend::WidgetDraw tag;  // the player's nickname, as the scene lifts it over the head
        tag.kind = WidgetKind::Text;
        tag.text = nickname;
        // With the crash at (400, 300) this covers x 250 to 550 and y 230 to 270, in the way of a
        // name placed just above the crash.
        tag.rect = {crash.x - 150, crash.y - 70, 300, 40};
        tag.layer = 5;
        list.widgets.push_back(tag);
        AddDisplays(list, d, {});
        for (const auto& w : list.widgets)
            if (w.text == "Kazor") return std::pair{w.rect, crash};
        return std::pair{frontend::ScreenRect{}, crash};
    };
    const auto [above, crash] = tagBuiltOver("");
    EXPECT_LT(above.y + above.height, crash.y) << "no nickname: above the ring";
    const auto [below, crashAgain] = tagBuiltOver("Nick");
    EXPECT_GT(below.y, crashAgain.y) << "below the ring, clear of the nickname";
    EXPECT_NEAR(below.Center().x, crashAgain.x, 0.5f);

    // x 13 lands at 400 + 13 * 30 = 790, ten pixels from the edge, so a name centred there would
    // be cut off and has to shift left.
    d.killerX = 13;  // its head at the window's right edge: the name stays whole in the window
    d.killerZ = -5;
    const auto [edge, crashThird] = tagBuiltOver("");
    EXPECT_GT(edge.width, 0);
    EXPECT_LE(edge.x + edge.width, 800.0f);
    EXPECT_GT(edge.Center().x, crashThird.x) << "still over there, by the head";
}

TEST_F(DisplaysTest, TheDisplaysLieUnderTheInGamePanelsAndFollowTheToggles) {
    const DrawList list = Build(Displays());
    // Front and back are the two canvases' own images; the widgets between them must come from the
    // displays.
    ASSERT_GE(list.widgets.size(), 4u);
    EXPECT_EQ(list.widgets.front().layer, 1);
    EXPECT_EQ(list.widgets.back().layer, 5) << "the in-game panels and the menus cover them";
    for (size_t i = 1; i + 1 < list.widgets.size(); ++i)
        EXPECT_EQ(list.widgets[i].layer, frontend::kDisplaysLayer);
    EXPECT_TRUE(HasText(list, "Bot1"));
    EXPECT_TRUE(HasText(list, "13.")) << "the player's own place below the ten";
    EXPECT_TRUE(HasText(list, "You"));
    // The two are the canvas images, which block presses as panels do.
    EXPECT_EQ(list.targets.size(), 2u) << "the displays take no presses";

    // The first toggle is the leaderboard, the second the map.
    const DrawList off = Build(Displays(), {false, false});
    EXPECT_EQ(off.widgets.size(), 2u);
    const DrawList mapOnly = Build(Displays(), {false, true});
    EXPECT_FALSE(HasText(mapOnly, "Bot1"));
    EXPECT_TRUE(std::any_of(mapOnly.widgets.begin(), mapOnly.widgets.end(),
                            [](const auto& w) { return w.sprite == frontend::kRing; }));

    ArenaDisplays top = Displays();
    top.leaders[2] = {3, "You", 4997, true};
    top.playerRow = top.leaders[2];
    EXPECT_FALSE(HasText(Build(top), "13.")) << "no extra row when the player is among them";
}

TEST_F(DisplaysTest, InALowWindowTheBoardShowsFewerLeadersAndStaysAboveTheSprintControl) {
    // The sprint target goes in before AddDisplays, which must see it to keep clear of it. At 1280
    // x 300 it starts at x 1190 and y 210.
    auto built = [&](float width, float height) {
        DrawList list = frontend::BuildDrawList(scene(), width, height);
        frontend::HitTarget sprint;  // the bottom-right sprint control, as the scene has it
        sprint.kind = frontend::TargetKind::Hold;
        sprint.rect = {width - 0.3f * height, 0.7f * height, 0.2f * height, 0.2f * height};
        list.targets.push_back(sprint);
        AddDisplays(list, Displays(), {});
        return std::pair{list, sprint.rect};
    };
    const auto [strip, sprint] = built(1280, 300);
    EXPECT_FALSE(HasText(strip, "Bot10")) << "no room for all ten";
    EXPECT_TRUE(HasText(strip, "Bot1"));
    EXPECT_TRUE(HasText(strip, "You")) << "the player's own place stays";
    for (const auto& w : strip.widgets) {
        // Only widgets reaching into the sprint control's columns have to end above it; those
        // further left may go lower.
        if (w.layer == frontend::kDisplaysLayer && w.rect.x + w.rect.width > sprint.x) {
            EXPECT_LE(w.rect.y + w.rect.height, sprint.y) << w.text;
        }
    }
    EXPECT_TRUE(HasText(built(1280, 720).first, "Bot10")) << "room enough: all ten";
}

TEST_F(DisplaysTest, OutsideAMatchNothingIsAdded) {
    ArenaDisplays d = Displays();
    // An empty player id stands for no match, so the rest of the snapshot has to be ignored.
    d.player = {};
    const DrawList plain = frontend::BuildDrawList(scene(), 800, 600);
    const DrawList list = Build(d);
    EXPECT_EQ(list.sprites.size(), plain.sprites.size());
    EXPECT_EQ(list.widgets.size(), plain.widgets.size());
}

// Gives each button a real operation to bind as its click action.
class Counter : public ComponentOf<Counter> {
  public:
    const char* TypeName() const override { return "Counter"; }
    int presses = 0;
    void Count() { ++presses; }
};

// A menu with a main and a back control, and a dialog that can open over the main one.
class MenuKeysTest : public EngineFixture {
  protected:
    // The dialog spans x 0 to 400 on a higher canvas, so once active it hides main at 100 to 300
    // and leaves back at 500 to 700 clear.
    void SetUp() override {
        Load([this](Scene& s) {
            GameObject& menu = MakeCanvas(s, "menu", 10);
            main = &MakeButton(s, menu, {100, 100}, {300, 200}, KeyRole::Main);
            back = &MakeButton(s, menu, {500, 100}, {700, 200}, KeyRole::Back);
            other = &MakeButton(s, menu, {100, 300}, {300, 400}, KeyRole::None);
            dialog = &Widget(s, "dialog", MakeCanvas(s, "dialog", 12), {0, 0}, {400, 600});
            dialog->AddComponent<Image>();
            dialog->SetActive(false);
        });
    }

    Button& MakeButton(Scene& s, GameObject& parent, Vector2 min, Vector2 max, KeyRole role) {
        GameObject& o = Widget(s, "button", parent, min, max);
        auto& button = o.AddComponent<Button>();
        button.onClick = BIND_OPERATION(o.AddComponent<Counter>(), Counter, Count);
        button.keyRole = role;
        return button;
    }

    // Builds a fresh list per call, so a change made just before is seen without running a frame.
    Button* Key(KeyRole role) {
        return frontend::KeyControl(frontend::BuildDrawList(scene(), 800, 600), role);
    }

    Button* main = nullptr;
    Button* back = nullptr;
    Button* other = nullptr;
    GameObject* dialog = nullptr;
};

TEST_F(MenuKeysTest, EnterAndEscapeFindTheUncoveredControlsOfTheirRole) {
    EXPECT_EQ(Key(KeyRole::Main), main);
    EXPECT_EQ(Key(KeyRole::Back), back);

    dialog->SetActive(true);  // covers the main control, not the back one
    EXPECT_EQ(Key(KeyRole::Main), nullptr);
    EXPECT_EQ(Key(KeyRole::Back), back);

    // Closed again first, so that the next null is due to the button not being interactable.
    dialog->SetActive(false);
    main->interactable = false;
    EXPECT_EQ(Key(KeyRole::Main), nullptr);
    back->gameObject().SetActive(false);
    EXPECT_EQ(Key(KeyRole::Back), nullptr);
}

}  // namespace
