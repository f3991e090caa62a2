/*
 * Opens the game's window with SDL, reports its size in pixels, presents frames and saves them as
 * pictures. Open works in stages: check the environment for a display, start the video subsystem,
 * check the driver SDL chose, then make the window and its renderer. Each stage that fails fills
 * the error and returns null, and the destructor undoes whatever had been started. The size, scale
 * and screenshot methods rely on the window and renderer that a successful Open leaves behind.
 */
#include "frontend/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/core/DisplayCheck.h"
#include "frontend/core/Pictures.h"

namespace frontend {
namespace {

constexpr int kPreferredWidth = 1280;  // window points
constexpr int kPreferredHeight = 720;
constexpr float kMaxShareOfScreen = 0.9f;
constexpr int kIconSize = 64;

// SNAKE_ARENA_WINDOW_SIZE=WxH picks the first size (a phone-shaped 400x800 to check a layout);
// otherwise the preferred size, shrunk to fit the screen.
void InitialSize(int& width, int& height) {
    // The preferred size is stored first, so text that does not parse, a size out of range or a
    // failed bounds query still leaves usable values.
    width = kPreferredWidth;
    height = kPreferredHeight;
    if (const char* wanted = std::getenv("SNAKE_ARENA_WINDOW_SIZE")) {
        int w = 0, h = 0;
        // Both numbers must parse and lie in 64 to 16384; "400x" yields only one and falls through
        // to the preferred size.
        if (std::sscanf(wanted, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 16384 &&
            h <= 16384) {
            width = w;
            height = h;
            return;
        }
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    // One factor for both sides keeps the shape, and the 1.0 means the window only shrinks. A
    // usable area of 1366x728 allows 0.96 across and 0.91 down, so 0.91 wins and the window is
    // 1164x655.
    const float fit = std::min({1.0f, kMaxShareOfScreen * float(usable.w) / float(width),
                                kMaxShareOfScreen * float(usable.h) / float(height)});
    width = std::max(64, int(float(width) * fit));
    height = std::max(64, int(float(height) * fit));
}

// Builds the icon from the head picture's two layers, the first coloured green and the second laid
// over it. A surface that cannot be made just leaves the window without this icon.
void SetIcon(SDL_Window* window) {
    const Picture head = MakePicture("snake/head", kIconSize);
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* eyes =
        SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (icon && eyes) {
        // Each layer is copied as one block, which works because a row of 64 four-byte pixels has
        // no padding. The picture must be exactly kIconSize square, or the copy would not match
        // the surface.
        std::memcpy(icon->pixels, head.tinted.rgba.data(), head.tinted.rgba.size());
        std::memcpy(eyes->pixels, head.overlay.rgba.data(), head.overlay.rgba.size());
        SDL_SetSurfaceColorMod(icon, 96, 214, 120);
        SDL_Surface* tinted =
            SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_RGBA32);
        if (tinted) {
            // With blending off, the first layer replaces the empty surface's pixels, alpha
            // included; blending it over transparent black would darken its soft edges.
            SDL_SetSurfaceBlendMode(icon, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(icon, nullptr, tinted, nullptr);
            SDL_SetSurfaceBlendMode(eyes, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(eyes, nullptr, tinted, nullptr);
            SDL_SetWindowIcon(window, tinted);
            // SDL keeps its own copy of the icon, so the surface can go at once.
            SDL_FreeSurface(tinted);
        }
    }
    SDL_FreeSurface(icon);
    SDL_FreeSurface(eyes);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowConfig& config, std::string& error) {
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (std::string problem =
            DisplayProblem(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), requested);
        !problem.empty()) {
        error = NoWindowMessage(problem);
        return nullptr;
    }
    // Hints are set before the video subsystem starts and before any texture exists, since a
    // texture takes its scaling quality when it is created.
    SDL_SetHint(SDL_HINT_APP_NAME, config.title.c_str());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A mouse press does not arrive a second time as a made-up touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = NoWindowMessage(std::string("the window system did not start: ") + SDL_GetError());
        return nullptr;
    }
    // Created only after the subsystem has started, because the destructor stops it; from here
    // every early return cleans up by dropping this pointer.
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::string problem = DriverProblem(driver ? driver : "", requested, std::getenv("DISPLAY"),
                                            std::getenv("WAYLAND_DISPLAY"));
        !problem.empty()) {
        error = NoWindowMessage(problem);
        return nullptr;
    }
    int width = 0, height = 0;
    InitialSize(width, height);
    window->window_ =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        error = NoWindowMessage(std::string("the window did not open: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->window_, 240, 240);
    SetIcon(window->window_);
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    window->renderer_ = SDL_CreateRenderer(window->window_, -1, flags);
    // The software fallback does not ask for vsync, so config.vsync is a wish and Vsync() tells
    // what was obtained.
    if (!window->renderer_)
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!window->renderer_) {
        error = std::string("snake-arena: cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(window->renderer_, &info) == 0) {
        window->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        window->rendererName_ = info.name ? info.name : "";
    }
    // SDL's renderer starts with blending off for fills, and translucent rectangles would then
    // overwrite what lies beneath them.
    SDL_SetRenderDrawBlendMode(window->renderer_, SDL_BLENDMODE_BLEND);
    SDL_DisableScreenSaver();
    return window;
}

// The renderer goes before the window it draws into. Either may be null when Open gave up partway.
SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::PixelSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        SDL_GetWindowSize(window_, &width, &height);
}

// A window 1280 points wide with 2560 pixels gives 2. A width of zero gives 1 instead of a
// division by zero.
float SdlWindow::PixelsPerPoint() const {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    PixelSize(pw, ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 ? float(pw) / float(ww) : 1.0f;
}

bool SdlWindow::SavePng(const std::string& path, std::string& error) const {
    int width = 0, height = 0;
    PixelSize(width, height);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    // The && stops at a missing surface before its pixels are touched. The pitch is passed because
    // rows of three-byte pixels can be padded: 101 pixels take 303 bytes but 304 in the surface.
    bool ok = shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels,
                                           shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) error = "snake-arena: " + path + ": cannot write the screenshot: " + SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

void SdlWindow::Present() const {
    SDL_RenderPresent(renderer_);
}

}  // namespace frontend
