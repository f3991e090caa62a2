/*
 * Checks which primitives a Painter asks for when it draws a DrawList, in what order and with what
 * sizes. RecordingPainter inherits Draw and overrides the drawing primitives, so the layout and
 * ordering logic of the base class runs while the overrides merely log. The tests fill a DrawList
 * by hand, draw it with a PointerRouter that supplies the press state, and compare the log. The
 * log grows with each Draw and is not reset, so a new recorder is made for each list or state
 * under test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/core/Painter.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

using frontend::DrawList;
using frontend::PointerRouter;
using frontend::ScreenRect;
using frontend::SpriteDraw;
using frontend::WidgetDraw;
using frontend::WidgetKind;
using platform::Color;

namespace {

// Writes down the primitives it is asked for, one line each, and the rects it fills.
class RecordingPainter final : public frontend::Painter {
  public:
    std::vector<std::string> calls;
    // DrawPicture adds its box here too, so the last entry may be a picture rather than a fill.
    std::vector<ScreenRect> filled;      // FillRects and FillRounded, in order
    std::vector<float> textPixels;       // DrawTextBlock's sizes
    // At 0.5, ten characters set at 40 pixels measure 10 * 40 * 0.5 = 200 pixels, which lets a
    // test work out by hand when a text has to shrink.
    float measuredWidthPerPixel = 0.5f;  // a text is this many pixels wide per character and size

  private:
    void Clear(const Color&) override { calls.push_back("clear"); }
    void EndFrame() override { calls.push_back("end"); }
    void FillRects(std::span<const ScreenRect> rects, const Color&) override {
        calls.push_back("rects");
        filled.insert(filled.end(), rects.begin(), rects.end());
    }
    void FillRounded(const ScreenRect& rect, const Color& color, float) override {
        // A shadow is told from a box by its colour alone: pure black counts as a shadow whatever
        // its alpha. A box in these tests must therefore have some colour, or it would be logged
        // as its own shadow.
        calls.push_back(color.r == 0 && color.g == 0 && color.b == 0 ? "shadow" : "rounded");
        filled.push_back(rect);
    }
    void FillEllipse(const SpriteDraw&, float, const Color&, int) override {
        calls.push_back("ellipse");
    }
    void FillTriangles(const std::vector<frontend::ColorVertex>&) override {
        calls.push_back("triangles");
    }
    // Logs the bare sprite name, so expected lists can name sprites directly among the primitives.
    void DrawSprite(const SpriteDraw& sprite) override { calls.push_back(sprite.sprite); }
    void DrawPicture(std::string_view name, const ScreenRect& box, const Color&) override {
        calls.push_back("picture " + std::string(name));
        filled.push_back(box);
    }
    float TextWidth(std::string_view text, float pixels, bool, platform::TextAlign) override {
        return float(text.size()) * pixels * measuredWidthPerPixel;
    }
    TextSize TextBox(std::string_view text, float pixels, bool, platform::TextAlign) override {
        // One line's height equals the font size, so width is what decides whether a text fits its
        // box.
        return {float(text.size()) * pixels * measuredWidthPerPixel, pixels};
    }
    void DrawTextBlock(std::string_view, float pixels, bool, platform::TextAlign, float, float,
                       const Color&) override {
        calls.push_back("text");
        textPixels.push_back(pixels);
    }
    void ClipTo(const ScreenRect&) override { calls.push_back("clip"); }
    void ClipNone() override { calls.push_back("no clip"); }
};

// An 800 x 600 window, 20 pixels a unit, centred on the world's origin.
DrawList World() {
    DrawList list;
    list.width = 800;
    list.height = 600;
    list.hasCamera = true;
    // The 15 is half the visible height in units: 600 pixels over 30 units gives the 20 pixels a
    // unit that the grid numbers below rely on.
    list.view = frontend::MakeWorldView(0, 0, 15, 800, 600);
    return list;
}

// The centre is the middle of the 800 x 600 window, so a sprite of size 2000 covers all of it and
// one of size 10 is still in view.
SpriteDraw Sprite(const char* name, float size) {
    SpriteDraw s;
    s.sprite = name;
    s.center = {400, 300};
    s.width = s.length = size;
    s.color = Color{1, 1, 1, 1};
    return s;
}

// Draws with a router that has seen no pointers or keys, so no control looks hovered or pressed.
// The result is the painter's whole log, including any earlier draws with the same painter.
std::vector<std::string> Drawn(RecordingPainter& painter, const DrawList& list) {
    PointerRouter pointers;
    painter.Draw(list, pointers, 0);
    return painter.calls;
}

}  // namespace

TEST(PainterTest, TheFloorLiesUnderTheGridAndTheGridUnderTheSprites) {
    struct Case {
        const char* name;
        std::vector<const char*> sprites;
        std::vector<std::string> expected;
    };
    // The floor goes into the list like any sprite, but it comes out as an ellipse and triangles
    // instead of a DrawSprite call, and the grid's rects come before the remaining sprites. The
    // last case shows that the grid does not depend on a floor being there.
    const std::vector<Case> cases = {
        {"floor and sprites",
         {"arena/floor", "food", "snake"},
         {"clear", "ellipse", "triangles", "rects", "food", "snake", "end"}},
        {"only the floor", {"arena/floor"}, {"clear", "ellipse", "triangles", "rects", "end"}},
        {"nothing", {}, {"clear", "rects", "end"}},
    };
    for (const Case& c : cases) {
        DrawList list = World();
        for (const char* name : c.sprites)
            list.sprites.push_back(Sprite(name, 2000));
        RecordingPainter painter;
        EXPECT_EQ(Drawn(painter, list), c.expected) << c.name;
    }

    DrawList blind = World();
    blind.hasCamera = false;
    // This sprite is in the middle of the window, so its absence from the log is due to the
    // missing camera and not to its position.
    blind.sprites.push_back(Sprite("snake", 10));
    RecordingPainter painter;
    EXPECT_EQ(Drawn(painter, blind), (std::vector<std::string>{"clear", "end"}))
        << "no camera: the background only";
}

TEST(PainterTest, GridLinesAreFixedInTheWorldOnWholePixels) {
    RecordingPainter painter;
    Drawn(painter, World());
    // 2.5 units apart at 20 pixels a unit: every 50 pixels, both ways, through the origin.
    std::vector<float> columns, rows;
    // A line is sorted by the side that spans the window: full height makes it a column, full
    // width a row. The shorter side is then its thickness.
    for (const ScreenRect& r : painter.filled) {
        if (r.height == 600) columns.push_back(r.x);
        if (r.width == 800) rows.push_back(r.y);
        EXPECT_EQ(std::min(r.width, r.height), 1.0f) << "one pixel thick at this zoom";
    }
    // 400 / 50 = 8 lines on each side of the centre plus the one through it make 17. For the rows,
    // 300 / 50 = 6 on each side plus one make 13. The lines on the window's edges count too.
    ASSERT_EQ(columns.size(), 17u);  // -400 .. 400 pixels from the centre
    ASSERT_EQ(rows.size(), 13u);
    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(columns[i], 50.0f * float(i));
    for (float y : rows)
        EXPECT_EQ(std::fmod(y, 50.0f), 0.0f);

    // Zoomed out until the lines would be under 6 pixels apart: no grid at all.
    DrawList far = World();
    far.view = frontend::MakeWorldView(0, 0, 300, 800, 600);
    RecordingPainter farPainter;
    EXPECT_EQ(Drawn(farPainter, far), (std::vector<std::string>{"clear", "end"}));
}

TEST(PainterTest, OnlyOpaqueRoundedBoxesCastADropShadowBelowThem) {
    struct Case {
        const char* name;
        float corner;
        float alpha;
        std::vector<std::string> expected;
    };
    // A shadow needs both a rounded corner and full alpha; the second and third cases each take
    // away one of the two.
    const std::vector<Case> cases = {
        {"rounded, opaque", 12, 1, {"shadow", "rounded"}},
        {"square", 0, 1, {"rounded"}},
        {"see-through", 12, 0.5f, {"rounded"}},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.width = 800;
        list.height = 600;
        WidgetDraw box;
        box.kind = WidgetKind::Box;
        box.rect = {100, 100, 200, 50};
        box.cornerPixels = c.corner;
        box.color = Color{0.2f, 0.3f, 0.4f, c.alpha};
        list.widgets.push_back(box);
        RecordingPainter painter;
        std::vector<std::string> calls = Drawn(painter, list);
        // Clear and end frame every draw, so removing them leaves just the widget's own calls. The
        // expected lists also show that no grid is drawn here, as no camera was set.
        calls.erase(calls.begin());  // clear
        calls.pop_back();            // end
        EXPECT_EQ(calls, c.expected) << c.name;
        // Two expected calls mean the shadow case. The shadow is drawn first so that the box
        // covers it, and it sits at 100 + 0.06 * 50 = 103.
        if (c.expected.size() == 2) {
            EXPECT_EQ(painter.filled[0].y, 100 + 3.0f) << "6% of the box's height below it";
            EXPECT_EQ(painter.filled[1].y, 100.0f);
        }
    }
}

TEST(PainterTest, ATextTooWideForItsBoxIsSetSmallerAndAPictureKeepsItsAspect) {
    DrawList list;
    list.width = 800;
    list.height = 600;
    WidgetDraw label;
    label.kind = WidgetKind::Text;
    label.text = "0123456789";
    label.fontPixels = 40;  // 200 pixels wide as set
    label.rect = {0, 0, 100, 40};
    label.color = Color{0, 0, 0, 1};  // dark: no shadow
    list.widgets.push_back(label);
    // The list holds a copy of the label, so the same object can be widened and added again. The
    // two texts differ in nothing but the room they have.
    label.rect = {0, 0, 400, 40};
    list.widgets.push_back(label);
    WidgetDraw picture;
    picture.kind = WidgetKind::Picture;
    picture.sprite = "ui/coin";
    picture.rect = {10, 20, 100, 40};
    list.widgets.push_back(picture);

    RecordingPainter painter;
    Drawn(painter, list);
    // A text shadow would have been logged as a further text block, so the count also proves that
    // the dark colour casts none.
    ASSERT_EQ(painter.textPixels.size(), 2u);
    EXPECT_FLOAT_EQ(painter.textPixels[0], 20) << "halved to fit 100 pixels";
    EXPECT_FLOAT_EQ(painter.textPixels[1], 40) << "fits as it is";
    // The picture is the last widget, so its box is the last rect. The square art is limited by
    // the 40 pixel height, which leaves 100 - 40 = 60 pixels spare in width; half of that puts x
    // at 10 + 30 = 40.
    const ScreenRect box = painter.filled.back();
    EXPECT_EQ(box.width, 40);
    EXPECT_EQ(box.height, 40);
    EXPECT_EQ(box.x, 40) << "centred in its rect";
    EXPECT_EQ(box.y, 20);
}

// A HoldButton is a component and needs a scene to live in, which the plain painter tests above do
// without.
class PainterKeysTest : public testing_support::EngineFixture {};

// Space sprints in the window and the page: the on-screen sprint control shows it, as it does
// under a finger.
TEST_F(PainterKeysTest, AHoldControlHeldFromTheKeyboardLooksPressed) {
    platform::HoldButton* hold = nullptr;
    Load([&](platform::Scene& s) {
        hold = &s.CreateObject("sprint").AddComponent<platform::HoldButton>();
    });
    DrawList list;
    list.width = 800;
    list.height = 600;
    WidgetDraw box;
    box.kind = WidgetKind::Box;
    box.rect = {600, 400, 100, 100};
    box.color = Color{0.9f, 0.6f, 0.1f, 1};
    // The drawn box and the hit target are separate entries that refer to the same control, the
    // box by instance id and the target by pointer. Both are needed for a held key to change how
    // the box looks.
    box.control = hold->GetInstanceId();
    list.widgets.push_back(box);
    frontend::HitTarget target;
    target.kind = frontend::TargetKind::Hold;
    target.rect = box.rect;
    target.control = hold;
    target.holdButton = "Jump";
    list.targets.push_back(target);
    // No key, the matching one and an unrelated one: the box may shrink just for the name that
    // equals the target's holdButton.
    for (const char* held : {"", "Jump", "Other"}) {
        PointerRouter pointers;
        if (*held) pointers.SetKeyHeld({held});
        RecordingPainter painter;
        painter.Draw(list, pointers, 0);
        ASSERT_FALSE(painter.filled.empty());
        // Pressed shows as a box drawn narrower than its 100 pixel rect. The test asks whether it
        // shrank, not by how much, so the amount can be tuned freely.
        EXPECT_EQ(painter.filled.back().width < 100, std::string(held) == "Jump")
            << "held: '" << held << "'";
    }
}
