/*
 * Declares the SDL side of the Painter interface. The drawing overrides are private, so callers go
 * through a Painter reference, as the shared screens do when handed this object. It holds only
 * borrowed handles and defines no destructor, so destroying it releases no SDL resource.
 */
#pragma once

#include "frontend/core/Painter.h"
#include "frontend/sdl/SdlPictureAtlas.h"
#include "frontend/sdl/SdlText.h"

// Naming the type is enough for a pointer, and it keeps SDL's own header out of this one.
struct SDL_Renderer;

namespace frontend {

/// The window's painter: the draw list's primitives with SDL's renderer. Borrows the
/// renderer, the pictures and the text cache; they outlive it.
class SdlPainter final : public Painter {
  public:
    // The two references cannot be rebound, so a painter stays with one atlas and one text cache
    // for life.
    SdlPainter(SDL_Renderer* renderer, SdlPictureAtlas& pictures, SdlText& text)
        : renderer_(renderer), pictures_(pictures), text_(text) {}

  private:
    // The world's primitives: SdlWorldPainter.cpp.
    void Clear(const platform::Color& background) override;
    void FillRects(std::span<const ScreenRect> rects, const platform::Color& color) override;
    void FillEllipse(const SpriteDraw& ellipse, float scale, const platform::Color& color,
                     int segments) override;
    void FillTriangles(const std::vector<ColorVertex>& triangles) override;
    void DrawSprite(const SpriteDraw& sprite) override;

    // The widgets' primitives: SdlWidgetPainter.cpp.
    void EndFrame() override;
    void FillRounded(const ScreenRect& rect, const platform::Color& color, float corner) override;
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

    SDL_Renderer* renderer_;
    // Entries from the atlas are references into it, with textures it owns; the painter must not
    // destroy them.
    SdlPictureAtlas& pictures_;
    // A line taken from here is valid only until the cache's EndFrame, so it must not be kept for
    // a later frame.
    SdlText& text_;
};

}  // namespace frontend
