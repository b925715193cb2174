#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context. Opening fails cleanly
// (null and a reason) where there is no display or no such context.
#include <memory>
#include <string>

struct SDL_Window;

namespace vl::desktop {

struct WindowOptions {
    std::string title = "Vorlane";
    int width = 1280, height = 720;
    bool hidden = false; // tests draw into a window nobody sees
    bool vsync = true;
    bool resizable = true;
};

class DesktopWindow {
public:
    static std::unique_ptr<DesktopWindow> open(const WindowOptions& options, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Pixels of the drawable area (may differ from the window's size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    void swap();
    SDL_Window* handle() const { return window_; }
    // The GL renderer's name ("llvmpipe (LLVM ...)" under Mesa's software renderer).
    const std::string& rendererName() const { return renderer_; }

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string renderer_;
};

} // namespace vl::desktop
