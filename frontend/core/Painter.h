#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "frontend/core/DrawList.h"
#include "frontend/core/GeometryClip.h"
#include "frontend/core/PointerRouter.h"

namespace frontend {

/// Draws a DrawList: the background and its world grid, the arena floor, the sprites, then the
/// widgets, showing hover, press and focus as the pointers have them. What is drawn, where and
/// in which colour is decided here once; each back end (the window, the browser) only puts
/// the primitives below on its screen.
class Painter {
  public:
    virtual ~Painter() = default;

    /// `seconds` is the real clock, for the caret's blink.
    void Draw(const DrawList& list, const PointerRouter& pointers, double seconds);

  protected:
    struct TextSize {
        float width = 0;  // pixels
        float height = 0;
    };

    /// The window's size in pixels, of the list being drawn.
    float WindowWidth() const { return windowWidth_; }
    float WindowHeight() const { return windowHeight_; }

    // The primitives. Colours are nominally 0..1; a back end clamps what it hands on.

    /// Starts a frame: no clip, the whole window in `background` (opaque).
    virtual void Clear(const platform::Color& background) = 0;
    virtual void EndFrame() = 0;
    virtual void FillRects(std::span<const ScreenRect> rects, const platform::Color& color) = 0;
    /// A box with round corners of `corner` pixels (square when under one pixel).
    virtual void FillRounded(const ScreenRect& rect, const platform::Color& color,
                             float corner) = 0;
    /// The inside of the ellipse with `ellipse`'s place, turn and size, scaled by `scale`;
    /// `segments` is how finely its outline is cut where a back end fills it with triangles.
    virtual void FillEllipse(const SpriteDraw& ellipse, float scale, const platform::Color& color,
                             int segments) = 0;
    /// Triangles, three vertices each, their colours blended across each one.
    virtual void FillTriangles(const std::vector<ColorVertex>& triangles) = 0;
    virtual void DrawSprite(const SpriteDraw& sprite) = 0;
    /// The picture stretched over `box`: its tinted part times `color`, its overlay in white
    /// at `color`'s alpha.
    virtual void DrawPicture(std::string_view name, const ScreenRect& box,
                             const platform::Color& color) = 0;
    /// The width of `text` as set at `pixels`, for fitting it into a box (`align` does not
    /// change it; a back end may use it to reuse the layout it is about to draw).
    virtual float TextWidth(std::string_view text, float pixels, bool bold,
                            platform::TextAlign align) = 0;
    /// The block `text` takes when drawn at `pixels` with `align` (lines break at '\n').
    virtual TextSize TextBox(std::string_view text, float pixels, bool bold,
                             platform::TextAlign align) = 0;
    /// Draws that block with its top left at (x, y), in `color`.
    virtual void DrawTextBlock(std::string_view text, float pixels, bool bold,
                               platform::TextAlign align, float x, float y,
                               const platform::Color& color) = 0;
    /// Draws only inside `rect` (whole pixels that cover it) until ClipNone.
    virtual void ClipTo(const ScreenRect& rect) = 0;
    virtual void ClipNone() = 0;

  private:
    // The world: PainterWorld.cpp.
    void DrawWorld(const DrawList& list);
    void DrawGrid(const DrawList& list);
    void DrawFloor(const SpriteDraw& floor, float pixelsPerUnit);

    // The widgets: Painter.cpp.
    void DrawWidget(const WidgetDraw& widget, const PointerRouter& pointers, double seconds);
    void DrawText(const WidgetDraw& widget, const ScreenRect& rect);
    void DrawField(const WidgetDraw& widget, const ScreenRect& rect, bool focused, double seconds);
    void DrawStick(const WidgetDraw& widget, const PointerRouter& pointers);
    void DrawHold(const ScreenRect& rect, bool pressed);
    void FillRect(const ScreenRect& rect, const platform::Color& color) {
        FillRects({&rect, 1}, color);
    }

    float windowWidth_ = 0;
    float windowHeight_ = 0;
    // Hold controls the keyboard holds in the list being drawn (Space holds sprint).
    std::vector<platform::InstanceId> keyHeld_;
};

/// Appends the triangles of a band between two ellipses with `ellipse`'s place, turn and
/// size, scaled by `inner` and `outer` (0 for `inner` fills it to the centre), cut into
/// `segments` around; its colour goes from `from` on the inside to `to` on the outside.
void AppendEllipseBand(std::vector<ColorVertex>& out, const SpriteDraw& ellipse, int segments,
                       float inner, float outer, const platform::Color& from,
                       const platform::Color& to);

}  // namespace frontend
