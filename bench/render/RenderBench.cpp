// render_bench: the OpenGL renderer's own cost per frame (submission on the CPU, not the GPU's
// work) and its draw calls, for the drive scene (one car on the test ground) and a race scene
// (eight cars and a HUD of race size: speed, gear, lap, timers, standings, a map with dots,
// buttons). Run under a display, e.g. xvfb-run -a build/bench/render_bench.
#include "engine/desktop/DesktopBackends.h"
#include "engine/render/Camera.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"
#include "game/content/FlatTestScene.h"

#include <cstdio>
#include <string>

namespace {

vl::ui::Rect& place(vl::Entity& e, vl::Vec2 anchor, vl::Vec2 position, vl::Vec2 size) {
    auto& r = e.add<vl::ui::Rect>();
    r.setAnchors(anchor, anchor);
    r.setPivot(anchor);
    r.setAnchoredPosition(position);
    r.setSize(size);
    return r;
}

void label(vl::World& w, vl::Entity& parent, const std::string& text, vl::Vec2 anchor, vl::Vec2 pos,
           float size) {
    auto& e = w.createEntity("Label", &parent);
    place(e, anchor, pos, {260, size * 1.4f});
    auto& l = e.add<vl::ui::Label>();
    l.text = text;
    l.fontSize = size;
}

void panel(vl::World& w, vl::Entity& parent, vl::Vec2 anchor, vl::Vec2 pos, vl::Vec2 size, vl::Color c) {
    auto& e = w.createEntity("Panel", &parent);
    place(e, anchor, pos, size);
    e.add<vl::ui::Image>().color = c;
}

// A heads-up display the size of a race's: about fifty widgets.
void buildRaceHud(vl::World& w) {
    auto& canvas = w.createEntity("Race HUD");
    canvas.add<vl::ui::Surface>();
    const vl::Color dark{0, 0, 0, 0.45f};
    panel(w, canvas, {1, 0}, {-20, 20}, {260, 120}, dark);
    label(w, canvas, "<b>142</b> km/h", {1, 0}, {-40, 80}, 36);
    label(w, canvas, "Gear <b>4</b>", {1, 0}, {-40, 40}, 22);
    auto& rpm = w.createEntity("Rpm", &canvas);
    place(rpm, {1, 0}, {-30, 30}, {240, 8});
    auto& bar = rpm.add<vl::ui::Image>();
    bar.kind = vl::ui::ImageKind::Filled;
    bar.setFillAmount(0.7f);
    bar.color = {1, 0.5f, 0.1f, 1};
    panel(w, canvas, {0, 1}, {20, -20}, {300, 110}, dark);
    label(w, canvas, "Lap <b>2</b>/3", {0, 1}, {30, -30}, 26);
    label(w, canvas, "Time 01:23.456", {0, 1}, {30, -65}, 20);
    label(w, canvas, "Best <color=yellow>01:20.010</color>", {0, 1}, {30, -95}, 18);
    panel(w, canvas, {1, 1}, {-20, -20}, {240, 260}, dark);
    for (int i = 0; i < 8; ++i)
        label(w, canvas, std::to_string(i + 1) + ". Driver " + std::to_string(i + 1), {1, 1},
              {-30, -30 - 28.0f * static_cast<float>(i)}, 18);
    panel(w, canvas, {0, 0}, {20, 20}, {200, 200}, dark);
    for (int i = 0; i < 8; ++i)
        panel(w, canvas, {0, 0}, {40 + 18.0f * static_cast<float>(i), 60 + 12.0f * static_cast<float>(i % 3)},
              {8, 8}, i == 0 ? vl::Color::red() : vl::Color::white());
    for (int i = 0; i < 4; ++i) {
        panel(w, canvas, {0.5f, 0}, {-150 + 100.0f * static_cast<float>(i), 20}, {80, 40}, dark);
        label(w, canvas,
              i == 0   ? "Pause"
              : i == 1 ? "Camera"
              : i == 2 ? "Reset"
                       : "Chat",
              {0.5f, 0}, {-150 + 100.0f * static_cast<float>(i), 25}, 16);
    }
    label(w, canvas, "<b><color=#FFD000>NEW RECORD</color></b>", {0.5f, 1}, {0, -80}, 40);
}

struct Figures {
    double drawCalls = 0, cpuMs = 0, wallMs = 0;
};

Figures measure(vl::World& world, vl::desktop::DesktopBackends& desk, int frames) {
    for (int i = 0; i < 20; ++i)
        world.tick(0.02f); // warm up: uploads and glyphs
    Figures f;
    for (int i = 0; i < frames; ++i) {
        world.tick(0.02f);
        f.drawCalls += desk.renderer().lastFrame().drawCalls;
        f.cpuMs += desk.renderer().lastFrame().cpuMs;
        f.wallMs += desk.renderer().lastFrame().wallMs;
    }
    f.wallMs /= frames;
    f.drawCalls /= frames;
    f.cpuMs /= frames;
    return f;
}

} // namespace

int main() {
    constexpr int frames = 200;
    for (int scene = 0; scene < 2; ++scene) {
        vl::World world(vl::WorldOptions{});
        vl::World::Scope scope(world);
        vl::desktop::DesktopOptions o;
        o.window.width = 1280, o.window.height = 720, o.window.hidden = true, o.window.vsync = false;
        std::string error;
        auto desk = vl::desktop::DesktopBackends::open(world, o, error);
        if (!desk) {
            std::fprintf(stderr, "render_bench: %s (run it under xvfb-run -a)\n", error.c_str());
            return 1;
        }
        desk->renderer().showInWindow = false;
        auto& d = vl::Display::of(world);
        d.width = 1280, d.height = 720;
        FlatTestScene::Load(world);
        const char* name = "drive_scene";
        if (scene == 1) {
            name = "race_scene_8_cars_hud";
            for (int i = 1; i < 8; ++i)
                FlatTestScene::SpawnCar(
                    world, FlatTestScene::StartPosition() +
                               vl::Vec3{(i % 2 ? -3.5f : 3.5f), 0, 7.0f * static_cast<float>(i)});
            buildRaceHud(world);
        }
        const Figures f = measure(world, *desk, frames);
        std::printf("%s.draw_calls_per_frame: %.1f\n", name, f.drawCalls);
        std::printf("%s.cpu_ms_per_frame: %.3f\n", name, f.cpuMs);
        std::printf("%s.wall_ms_per_frame: %.3f\n", name, f.wallMs);
    }
    return 0;
}
