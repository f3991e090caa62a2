#pragma once

#include <string>
#include <string_view>

#include "frontend/core/GlyphAtlas.h"
#include "frontend/core/Painter.h"
#include "frontend/web/GlBatch.h"
#include "frontend/web/WebPictureAtlas.h"

namespace frontend {

/// The browser's painter: the draw list's primitives with WebGL2, so the page looks as the
/// window does. Borrows the batch, the pictures and the glyphs; they outlive it.
class WebPainter final : public Painter {
  public:
    WebPainter(GlBatch& batch, const WebPictureAtlas& pictures, const GlyphAtlas& glyphs,
               const GlTexture& glyphTexture)
        : batch_(batch), pictures_(pictures), glyphs_(glyphs), glyphTexture_(glyphTexture) {}

  private:
    void Clear(const platform::Color& background) override;
    void EndFrame() override;
    void FillRects(std::span<const ScreenRect> rects, const platform::Color& color) override;
    void FillRounded(const ScreenRect& rect, const platform::Color& color, float corner) override;
    void FillEllipse(const SpriteDraw& ellipse, float scale, const platform::Color& color,
                     int segments) override;
    void FillTriangles(const std::vector<ColorVertex>& triangles) override;
    void DrawSprite(const SpriteDraw& sprite) override;
    void DrawPicture(std::string_view name, const ScreenRect& box,
                     const platform::Color& color) override;
    float TextWidth(std::string_view text, float pixels, bool bold,
                    platform::TextAlign align) override;
    TextSize TextBox(std::string_view text, float pixels, bool bold,
                     platform::TextAlign align) override;
    void DrawTextBlock(std::string_view text, float pixels, bool bold, platform::TextAlign align,
                       float x, float y, const platform::Color& color) override;
    void ClipTo(const ScreenRect& rect) override;
    void ClipNone() override;

    void DrawPart(const WebPictureAtlas::Part& part, const float corners[8],
                  const platform::Color& color);
    /// The text laid out; the last one is kept, as a text is measured and then drawn.
    const TextBlock& LayOut(std::string_view text, float pixels, bool bold,
                            platform::TextAlign align);

    struct LaidOut {
        bool valid = false;
        std::string text;
        float pixels = 0;
        bool bold = false;
        platform::TextAlign align = platform::TextAlign::Center;
        TextBlock block;
    };

    GlBatch& batch_;
    const WebPictureAtlas& pictures_;
    const GlyphAtlas& glyphs_;
    const GlTexture& glyphTexture_;
    LaidOut laidOut_;
};

}  // namespace frontend
