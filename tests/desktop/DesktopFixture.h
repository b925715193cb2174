#pragma once
// A world with the desktop backends in a hidden window, for tests that look at real pixels.
// They need a display: scripts/test runs them under Xvfb with Mesa's software renderer when
// none is set; without any display they are skipped with the reason.
#include "engine/desktop/DesktopBackends.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageFile.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace desktop_test {

inline bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

struct DesktopWorld : vl::test::TestWorld {
    std::unique_ptr<vl::desktop::DesktopBackends> desk;
    vl::World::Scope scope{world};

    // Opens the hidden window at w x h; false when there is no display (the test then skips).
    bool open(int w = 320, int h = 180) {
        if (!haveDisplay()) return false;
        vl::desktop::DesktopOptions o;
        o.window.width = w, o.window.height = h, o.window.hidden = true, o.window.vsync = false;
        o.window.resizable = false;
        std::string error;
        desk = vl::desktop::DesktopBackends::open(world, o, error);
        EXPECT_NE(desk, nullptr) << error;
        if (!desk) return false;
        desk->renderer().showInWindow = false;
        // the drawing follows the display size, which a hidden window may not report at once
        auto& d = vl::Display::of(world);
        d.width = w, d.height = h;
        return true;
    }
    vl::ImagePixels frame() { return desk->renderer().readLastFrame(); }
};

struct Rgb {
    int r, g, b;
};

// The pixel at screen point (x, y), origin bottom-left as the engine's screen points.
inline Rgb pixel(const vl::ImagePixels& img, int x, int y) {
    const int row = img.height - 1 - y;
    const auto* p = &img.data[(static_cast<std::size_t>(row) * img.width + x) * img.channels];
    return {p[0], p[1], p[2]};
}

#define VL_NEED_DISPLAY(fixture, ...)                                                                        \
    if (!(fixture).open(__VA_ARGS__)) {                                                                      \
        if (!::desktop_test::haveDisplay()) GTEST_SKIP() << "no display (scripts/test starts Xvfb)";         \
        return;                                                                                              \
    }

} // namespace desktop_test
