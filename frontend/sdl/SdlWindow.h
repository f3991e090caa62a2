#pragma once

#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace frontend {

struct WindowConfig {
    std::string title = "Snake Arena";
    /// Wait for the display's refresh when presenting, where the renderer offers it.
    bool vsync = true;
};

/// The game's one resizable window and its renderer. Opening it starts the window system;
/// the destructor closes both and stops the window system.
class SdlWindow {
  public:
    /// On failure returns null with `error` set to a line for the player: no display, the
    /// window system fell back to a driver that shows nothing, or it could not make a window.
    static std::unique_ptr<SdlWindow> Open(const WindowConfig& config, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    bool Vsync() const { return vsync_; }
    /// The renderer's own name ("opengl", "software"), for the log.
    const std::string& RendererName() const { return rendererName_; }

    /// The drawable size in pixels (larger than the window's size on high-density screens).
    void PixelSize(int& width, int& height) const;
    /// Pixels per window coordinate, for mouse positions.
    float PixelsPerPoint() const;

    /// Writes what has been drawn so far this frame as a PNG; call before Present.
    bool SavePng(const std::string& path, std::string& error) const;
    void Present() const;

  private:
    SdlWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    std::string rendererName_;
};

}  // namespace frontend
