/*
 * Checks text cleaning and editing, axis and button input, pressing controls by name, and
 * rectangle layout, with values small enough to work out by hand. Most tests build what they need
 * as local objects; the control test goes through EngineFixture because it needs a loaded scene
 * whose objects can be switched on and destroyed. The layout tests build a tree with a Canvas at
 * the root and RectLayouts below it, then compare resolved rectangles, so a wrong parent also
 * shows up in its children.
 */
#include <gtest/gtest.h>

#include "control/Controls.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

using namespace platform;
using testing_support::EngineFixture;

namespace {

TEST(SanitizeText, KeepsValidTextDropsControlsAndBrokenBytesAndCountsCharacters) {
    // Two inputs depend on how C++ reads literals. The one with \x7f is split before the d, since
    // a hex escape swallows every hex digit after it and d is one. The one with an embedded null
    // passes its length 3, since the plain constructor would stop at the null and test only "a".
    struct Case {
        std::string in;
        // Counted in characters, not bytes: three euro signs of three bytes each, cut at 2, leave
        // six bytes.
        int limit;
        std::string out;
    } cases[] = {
        {"Nick", 16, "Nick"},
        {"a\tb\nc\x7f"
         "d",
         16, "abcd"},
        {"J\xC3\xBCrgen", 16, "J\xC3\xBCrgen"},  // two-byte character kept whole
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 2,
         "\xE2\x82\xAC\xE2\x82\xAC"},  // limit in characters
        {"ok\xFF\xC3", 16, "ok"},      // stray and truncated bytes
        {"\xC0\xAF", 16, ""},          // overlong encoding of '/'
        {"\xED\xA0\x80x", 16, "x"},    // a surrogate is no character
        {"\xF0\x9F\x90\x8D snake", 16, "\xF0\x9F\x90\x8D snake"},
        {std::string("a\0b", 3), 16, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SanitizeText(c.in, c.limit), c.out) << c.in;
}

TEST(InputFieldTest, TypingStopsAtTheLimitAndBackspaceRemovesWholeCharacters) {
    InputField field;
    field.characterLimit = 4;
    field.Type("ab");
    // Two of the four places are taken, so both two-byte characters fit and zz is dropped. The
    // text is then four characters in six bytes, which a limit counted in bytes would not allow.
    field.Type("\xC3\xBC\xC3\xBCzz");
    EXPECT_EQ(field.Text(), "ab\xC3\xBC\xC3\xBC");
    field.Backspace();
    EXPECT_EQ(field.Text(), "ab\xC3\xBC");
}

TEST(InputFieldTest, TheCaretMovesByCharactersAndEditsHappenWhereItIs) {
    InputField field;
    field.characterLimit = 6;
    field.SetText("ab\xC3\xBC");  // "abü": the caret at the end
    EXPECT_EQ(field.CaretByte(), 4u);
    // CaretByte is a byte offset while MoveCaret counts characters, so one step left goes from 4
    // to 2. Stopping at 3 would split the character, and the next edit would leave broken UTF-8.
    field.MoveCaret(-1);
    EXPECT_EQ(field.CaretByte(), 2u) << "over the whole two-byte character";
    field.Type("X\nY\x01");  // a pasted line break and a control character are dropped
    EXPECT_EQ(field.Text(), "abXY\xC3\xBC");
    // The text holds five characters and the limit is 6, so only the 1 goes in.
    field.Type("123");
    EXPECT_EQ(field.Text(), "abXY1\xC3\xBC") << "only as much as the limit leaves room for";
    // Removes the 1 and then the Y, which leaves the caret just before the two-byte character that
    // Delete takes next.
    field.Backspace();
    field.Backspace();
    EXPECT_EQ(field.Text(), "abX\xC3\xBC");
    field.Delete();
    EXPECT_EQ(field.Text(), "abX");
    field.Delete();  // nothing after the caret
    // Steps past either end stop there: -10 gives byte 0 here, and 99 further down gives the
    // text's size.
    field.MoveCaret(-10);
    EXPECT_EQ(field.CaretByte(), 0u);
    field.Backspace();  // nothing before it
    // Puts the caret between b and X, so the four-byte character must land in the middle and not
    // at the end.
    field.MoveCaret(2);
    field.Type("\xF0\x9F\x90\x8D");
    EXPECT_EQ(field.Text(), "ab\xF0\x9F\x90\x8DX");
    field.MoveCaret(99);
    EXPECT_EQ(field.CaretByte(), field.Text().size());
    // The text already has four characters, so the room left is negative, and typing must treat
    // that as none.
    field.characterLimit = 2;
    field.Type("z");
    EXPECT_EQ(field.Text(), "ab\xF0\x9F\x90\x8DX")
        << "a lowered limit cuts nothing and adds nothing";
}

TEST(InputTest, OddValuesNeverReachTheGame) {
    Input input;
    struct Case {
        // Axis values are held to -1..1, infinity included. NaN needs its own rule, because
        // comparisons with it are false and a plain range check can let it through; it reads as 0.
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-3, -1}, {1e30f, 1}, {-INFINITY, -1}, {NAN, 0}};
    for (const auto& c : cases) {
        input.SetAxis(Input::kHorizontal, c.in);
        EXPECT_EQ(input.GetAxis(Input::kHorizontal), c.out) << c.in;
    }
    // The stick is scaled as a pair: (3, 4) has length 5 and becomes (0.6, 0.8). Limiting each
    // axis by itself would give (1, 1) and change the direction.
    input.SetStick(3, 4);
    EXPECT_NEAR(input.GetAxis(Input::kHorizontal), 0.6f, 1e-6f);
    EXPECT_NEAR(input.GetAxis(Input::kVertical), 0.8f, 1e-6f);
    // An unknown axis name reads as 0 and is no error.
    EXPECT_EQ(input.GetAxis("Sideways"), 0.0f);
    input.SetButton(Input::kJump, true);
    EXPECT_TRUE(input.GetButton(Input::kJump));
}

// Menu and Other share an operation name on purpose, so that the bare name can fit two buttons;
// separate counters tell which one ran.
class Menu : public ComponentOf<Menu> {
  public:
    const char* TypeName() const override { return "Menu"; }
    int plays = 0;
    void OnPlayButton() { ++plays; }
};

class Other : public ComponentOf<Other> {
  public:
    const char* TypeName() const override { return "Other"; }
    int plays = 0;
    void OnPlayButton() { ++plays; }
};

class ControlsTest : public EngineFixture {};

TEST_F(ControlsTest, PressFindsTheLiveControlByOperationOrQualifiedName) {
    // Filled inside the Load callback and used after it; the scene owns the objects.
    Menu* menu = nullptr;
    Other* other = nullptr;
    GameObject* otherButton = nullptr;
    Load([&](Scene& s) {
        GameObject& root = s.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        menu = &root.AddComponent<Menu>();
        other = &root.AddComponent<Other>();
        GameObject& play = s.CreateObject("Play", &root.transform());
        play.AddComponent<Button>().onClick = BIND_OPERATION(*menu, Menu, OnPlayButton);
        // Starts inactive, so the bare name fits just one live control at the first press.
        otherButton = &s.CreateObject("OtherPlay", &root.transform(), /*active=*/false);
        otherButton->AddComponent<Button>().onClick = BIND_OPERATION(*other, Other, OnPlayButton);
    });
    // PressControl returns an empty string on success and a message otherwise.
    EXPECT_EQ(app::PressControl(scene(), "OnPlayButton"), "");
    EXPECT_EQ(menu->plays, 1);
    // Now two live controls fit the bare name, and the message must point to the qualified form.
    otherButton->SetActive(true);
    EXPECT_NE(app::PressControl(scene(), "OnPlayButton").find("Class.Operation"),
              std::string::npos);
    EXPECT_EQ(app::PressControl(scene(), "Other.OnPlayButton"), "");
    // Exactly 1 also shows that the ambiguous press before did not run this operation.
    EXPECT_EQ(other->plays, 1);
    EXPECT_NE(app::PressControl(scene(), "Nope"), "");
    // This object is the Canvas root, which carries both components and is the parent of both
    // buttons. The pointers to them are not used after this.
    scene().Destroy(other->gameObject());
    EXPECT_NE(app::PressControl(scene(), "Other.OnPlayButton"), "") << "destroyed target";
}

TEST(LayoutTest, AnchorsAndOffsetsResolveInsideTheParent) {
    Template ui("ui");
    GameObject& canvasObject = ui.Root();
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvas.referenceWidth = 1000;
    canvas.referenceHeight = 500;
    GameObject& panel = ui.AddChild(canvasObject, "panel");
    RectLayout& p = panel.AddComponent<RectLayout>();
    // Anchors are fractions of the parent and offsets are added to them. Stretched over 1000 x
    // 500, the panel runs from 10 to 990 and from 20 to 480, so 980 x 460.
    p.anchorMin = {0, 0};
    p.anchorMax = {1, 1};
    p.offsetMin = {10, 20};
    p.offsetMax = {-10, -20};
    GameObject& button = ui.AddChild(panel, "button");
    RectLayout& b = button.AddComponent<RectLayout>();
    // Equal anchors make a point, so the size comes from the offsets alone. The point is the
    // middle of the panel's lower edge, x = 10 + 980 / 2 = 500, and the button spans 450 to 550
    // and 20 to 60.
    b.anchorMin = b.anchorMax = {0.5f, 0};
    b.offsetMin = {-50, 0};
    b.offsetMax = {50, 40};
    const Rect pr = ResolveRect(panel);
    EXPECT_EQ(pr.x, 10);
    EXPECT_EQ(pr.y, 20);
    EXPECT_EQ(pr.width, 980);
    EXPECT_EQ(pr.height, 460);
    const Rect br = ResolveRect(button);
    EXPECT_EQ(br.x, 450);
    EXPECT_EQ(br.y, 20);
    EXPECT_EQ(br.width, 100);
    EXPECT_EQ(br.height, 40);
    EXPECT_TRUE(br.Contains(500, 30));
    EXPECT_FALSE(br.Contains(500, 70));
}

// A panel built once for a landscape window and given a second box for an upright one: the
// root area's shape picks the box at every call, down the whole chain.
TEST(LayoutTest, APortraitBoxTakesOverOnlyInAnAreaTallerThanWide) {
    Template ui("ui");
    GameObject& canvasObject = ui.Root();
    canvasObject.AddComponent<Canvas>();
    GameObject& card = ui.AddChild(canvasObject, "card");
    RectLayout& wide = card.AddComponent<RectLayout>();
    wide.offsetMin = {-800, -400};
    wide.offsetMax = {800, 400};
    // In the order anchorMin, anchorMax, offsetMin, offsetMax. In 1000 x 2000 the centre is (500,
    // 1000), so the card starts at (50, 200) and measures 900 x 1600.
    wide.portrait = LayoutBox{{0.5f, 0.5f}, {0.5f, 0.5f}, {-450, -800}, {450, 800}};
    // A tile from the card's bottom-left corner, moved in the upright card.
    GameObject& tile = ui.AddChild(card, "tile");
    RectLayout& at = tile.AddComponent<RectLayout>();
    at.anchorMin = at.anchorMax = {0, 0};
    at.offsetMin = {100, 100};
    at.offsetMax = {200, 200};
    // Measured from the upright card's corner: 50 + 50 = 100 and 200 + 1000 = 1200.
    at.portrait = LayoutBox{{0, 0}, {0, 0}, {50, 1000}, {150, 1100}};
    // Filling the card in a landscape area, a band along its top upright.
    GameObject& strip = ui.AddChild(card, "strip");
    RectLayout& band = strip.AddComponent<RectLayout>();
    band.anchorMin = {0, 0};
    band.anchorMax = {1, 1};
    band.offsetMin = band.offsetMax = {0, 0};
    // Anchored to the card's top edge at 200 + 1600 = 1800 and reaching 100 down, so it starts at
    // 1700.
    band.portrait = LayoutBox{{0, 1}, {1, 1}, {0, -100}, {0, 0}};

    // The last row repeats the first after a portrait one, so a box choice remembered from an
    // earlier call would fail it.
    struct Case {
        const char* what;
        float rootWidth, rootHeight;
        Rect card, tile, strip;
    } cases[] = {
        {"landscape",
         2000,
         1000,
         {200, 100, 1600, 800},
         {300, 200, 100, 100},
         {200, 100, 1600, 800}},
        {"square counts as landscape",
         2000,
         2000,
         {200, 600, 1600, 800},
         {300, 700, 100, 100},
         {200, 600, 1600, 800}},
        {"portrait", 1000, 2000, {50, 200, 900, 1600}, {100, 1200, 100, 100}, {50, 1700, 900, 100}},
        {"turned back",
         2000,
         1000,
         {200, 100, 1600, 800},
         {300, 200, 100, 100},
         {200, 100, 1600, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto expect = [&](const GameObject& o, const Rect& r) {
            // The area is passed in here, so the canvas's own reference size plays no part.
            const Rect got = ResolveRectIn(o, c.rootWidth, c.rootHeight);
            EXPECT_FLOAT_EQ(got.x, r.x) << o.name;
            EXPECT_FLOAT_EQ(got.y, r.y) << o.name;
            EXPECT_FLOAT_EQ(got.width, r.width) << o.name;
            EXPECT_FLOAT_EQ(got.height, r.height) << o.name;
        };
        expect(card, c.card);
        expect(tile, c.tile);
        expect(strip, c.strip);
    }
    // In the canvas's own (landscape) reference area, as the headless runner lays it out.
    const Rect reference = ResolveRect(tile);
    // Half the area, minus the card's offset, plus the tile's: 260 here and 240 below.
    EXPECT_FLOAT_EQ(reference.x, 1920 / 2 - 800 + 100);
    EXPECT_FLOAT_EQ(reference.y, 1080 / 2 - 400 + 100);
}

TEST(LayoutTest, ACanvasKeepsItsPortraitAreaInViewOnlyUpright) {
    Template ui("ui");
    Canvas& canvas = ui.Root().AddComponent<Canvas>();
    canvas.keepWidth = 1660;
    canvas.keepHeight = 940;
    EXPECT_EQ(canvas.KeepFor(true).x, 1660) << "without a portrait keep, the same in both";
    EXPECT_EQ(canvas.KeepFor(true).y, 940);
    canvas.portraitKeepWidth = 1020;
    // A zero that was set counts as a value: KeepFor(true) must give 0 and not fall back to 940.
    canvas.portraitKeepHeight = 0;  // asks for nothing upright
    EXPECT_EQ(canvas.KeepFor(true).x, 1020);
    EXPECT_EQ(canvas.KeepFor(true).y, 0);
    EXPECT_EQ(canvas.KeepFor(false).x, 1660);
    EXPECT_EQ(canvas.KeepFor(false).y, 940);
}

}  // namespace
