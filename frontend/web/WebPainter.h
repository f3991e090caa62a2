#pragma once

#include <string_view>

#include "frontend/core/DrawList.h"
#include "frontend/core/GlyphAtlas.h"
#include "frontend/core/PointerRouter.h"
#include "frontend/web/GlBatch.h"
#include "frontend/web/WebPictureAtlas.h"

namespace frontend {

/// Draws a DrawList with WebGL2 the way the window's painter does: the background and its
/// world grid, the arena floor, the sprites, then the widgets with hover, press and focus.
/// Borrows the batch, the pictures and the glyphs; they outlive it.
class WebPainter {
  public:
    WebPainter(GlBatch& batch, const WebPictureAtlas& pictures, const GlyphAtlas& glyphs,
               const GlTexture& glyphTexture)
        : batch_(batch), pictures_(pictures), glyphs_(glyphs), glyphTexture_(glyphTexture) {}

    /// `seconds` is the real clock, for the caret's blink.
    void Draw(const DrawList& list, const PointerRouter& pointers, double seconds);

  private:
    void DrawWorld(const DrawList& list);
    void DrawGrid(const DrawList& list);
    void DrawFloor(const SpriteDraw& floor, float pixelsPerUnit);
    void DrawSprite(const SpriteDraw& sprite);
    void DrawPart(const WebPictureAtlas::Part& part, const float corners[8],
                  const platform::Color& color);

    void DrawWidget(const WidgetDraw& widget, const PointerRouter& pointers, double seconds);
    void DrawText(const WidgetDraw& widget, const ScreenRect& rect);
    void DrawField(const WidgetDraw& widget, const ScreenRect& rect, bool focused, double seconds);
    void DrawStick(const WidgetDraw& widget, const PointerRouter& pointers);
    void DrawHold(const ScreenRect& rect, bool pressed);
    void DrawPicture(std::string_view name, const ScreenRect& rect, const platform::Color& color,
                     bool keepAspect);
    void DrawBlock(const TextBlock& block, float x, float y, const platform::Color& color);
    void FillRounded(const ScreenRect& rect, const platform::Color& color, float corner);

    GlBatch& batch_;
    const WebPictureAtlas& pictures_;
    const GlyphAtlas& glyphs_;
    const GlTexture& glyphTexture_;
    float windowWidth_ = 0;
    float windowHeight_ = 0;
};

}  // namespace frontend
