#pragma once
// Draws a world with OpenGL 3.3 core: every enabled camera in depth order (the first clears to
// its background), mesh renderers with their first material (colour, "mainTexture" by name with
// the "tiling" float, vertex colours, one sun, ambient light, up to eight point and spot lights,
// the scene's fog), trails and lines as ribbons facing the camera, particles as camera-facing
// quads, decals as quads across their box, glare and light flares as glows; then the UI
// canvases (world-space ones through their camera, then screen-space ones by sort order):
// images with their sprite and fill, labels through FreeType with colour, bold and italic runs.
//
// Frames are drawn into an offscreen target the size of the display, then copied to the
// window, so the last frame can be read back at any time (screenshot requests, tests).
#include "engine/core/World.h"
#include "engine/render/Backend.h"
#include "engine/render/ImageFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vl::desktop {

class DesktopWindow;
class GlyphFonts;

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    double cpuMs = 0;  // CPU time of the drawing thread: the backend's own submission, not the GPU's
                       // work (nor a software renderer's rasteriser threads, which it waits for)
    double wallMs = 0; // the same stretch in real time, waits included
};

class GlRenderBackend : public RenderBackend {
public:
    // Needs the window's GL context current on this thread; fonts may be null (no labels drawn).
    GlRenderBackend(DesktopWindow& window, std::shared_ptr<GlyphFonts> fonts);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    const char* name() const override { return "opengl"; }
    void present(World& world) override;
    // Draws the frame without showing it in the window (benchmarks and tests).
    void draw(World& world);

    const FrameStats& lastFrame() const { return stats_; }
    // The last drawn frame, RGB rows from the top; empty before the first frame.
    ImagePixels readLastFrame() const;
    bool saveLastFrame(const std::filesystem::path& path, std::string& error, int superSize = 1) const;
    // Whether present() copies to the window and swaps (off for offscreen use).
    bool showInWindow = true;

private:
    struct State;
    void drawScene(World& world);
    void drawUi(World& world);
    void serveScreenshots(World& world);

    DesktopWindow& window_;
    std::unique_ptr<State> s_;
    FrameStats stats_;
};

} // namespace vl::desktop
