#pragma once

#include "frontend/core/DrawList.h"
#include "frontend/core/PointerRouter.h"
#include "frontend/sdl/SdlPictureAtlas.h"
#include "frontend/sdl/SdlText.h"

struct SDL_Renderer;
struct SDL_Color;

namespace frontend {

/// Draws a DrawList into the window: the background and its world grid, the arena floor, the
/// sprites, then the widgets, showing hover, press and focus as the pointers have them.
/// Borrows the renderer, the pictures and the text cache; they outlive it.
class SdlPainter {
  public:
    SdlPainter(SDL_Renderer* renderer, SdlPictureAtlas& pictures, SdlText& text)
        : renderer_(renderer), pictures_(pictures), text_(text) {}

    /// `seconds` is the real clock, for the caret's blink.
    void Draw(const DrawList& list, const PointerRouter& pointers, double seconds);

  private:
    // The world: SdlWorldPainter.cpp.
    void DrawWorld(const DrawList& list);
    void DrawGrid(const DrawList& list);
    void DrawFloor(const SpriteDraw& floor, float pixelsPerUnit);
    void DrawSprite(const SpriteDraw& sprite);

    // The widgets: SdlWidgetPainter.cpp.
    void DrawWidget(const WidgetDraw& widget, const PointerRouter& pointers, double seconds);
    void DrawText(const WidgetDraw& widget, const ScreenRect& rect);
    void DrawField(const WidgetDraw& widget, const ScreenRect& rect, bool focused, double seconds);
    void DrawStick(const WidgetDraw& widget, const PointerRouter& pointers);
    void DrawHold(const ScreenRect& rect, bool pressed);
    void DrawPicture(std::string_view name, const ScreenRect& rect, const platform::Color& color,
                     bool keepAspect);
    void FillRounded(const ScreenRect& rect, const SDL_Color& color, float corner);

    SDL_Renderer* renderer_;
    float windowWidth_ = 0;  // pixels, of the list being drawn
    float windowHeight_ = 0;
    SdlPictureAtlas& pictures_;
    SdlText& text_;
};

}  // namespace frontend
