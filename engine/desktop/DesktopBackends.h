#pragma once
// The desktop's real backends for one world, made together by the executable: the window and
// its events, OpenGL drawing with FreeType text (installed as the world's render backend and
// text metrics), and a slot for the sound backend. Closing restores the headless backends.
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/desktop/GlRenderBackend.h"
#include "engine/desktop/GlyphFonts.h"
#include "engine/desktop/WindowEvents.h"

#include <memory>
#include <string>

namespace vl::desktop {

struct DesktopOptions {
    WindowOptions window;
    // Where the UI's fonts are (DejaVu Sans faces).
    std::filesystem::path fontFolder = defaultFontFolder();
};

class DesktopBackends {
public:
    // Null with the reason (no display, no OpenGL 3.3) when the window cannot be had; a missing
    // font is logged and labels go undrawn, the rest still works.
    static std::unique_ptr<DesktopBackends> open(World& world, const DesktopOptions& options,
                                                 std::string& error);
    ~DesktopBackends();
    DesktopBackends(const DesktopBackends&) = delete;
    DesktopBackends& operator=(const DesktopBackends&) = delete;

    // Feeds the window's events into the world; call before each World::tick.
    void pump() { events_->pump(); }

    DesktopWindow& window() { return *window_; }
    WindowEvents& events() { return *events_; }
    GlRenderBackend& renderer() { return *renderer_; }
    GlyphFonts* fonts() { return fonts_.get(); }

    // The sound backend: the world's audio mixes through it once set (headless until then).
    void setSound(std::shared_ptr<AudioBackend> sound);
    AudioBackend* sound() { return sound_.get(); }

private:
    explicit DesktopBackends(World& world) : world_(world) {}
    World& world_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<WindowEvents> events_;
    std::shared_ptr<GlyphFonts> fonts_;
    std::shared_ptr<GlRenderBackend> renderer_;
    std::shared_ptr<AudioBackend> sound_;
};

} // namespace vl::desktop
