// Costs of the presentation models per frame: pointer hit tests over many widgets, action
// maps read each frame, a crowd of tweens, particle systems, sound sources and mesh rebuilds.
#include "engine/audio/Sound.h"
#include "engine/input/Input.h"
#include "engine/render/Mesh.h"
#include "engine/render/Particles.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Ui.h"

#include <benchmark/benchmark.h>

namespace {

vl::WorldOptions quiet() {
    return vl::WorldOptions::scripted(std::make_shared<vl::ManualTimeSource>(), 1);
}

// A grid of N buttons on a 1920x1080 canvas; one hit test per iteration.
void BM_PointerHitTest(benchmark::State& state) {
    vl::World world(quiet());
    vl::Display::of(world) = vl::Display{1920, 1080};
    auto& ui = vl::ui::Ui::of(world);
    auto& canvas = world.createEntity("Surface");
    canvas.add<vl::ui::Surface>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& e = world.createEntity("B", &canvas);
        auto& r = e.add<vl::ui::Rect>();
        r.setAnchors({0, 0}, {0, 0});
        r.setSizeOffset({40, 40});
        r.setAnchoredPosition(
            {static_cast<float>(20 + (i % 40) * 45), static_cast<float>(20 + (i / 40) * 45)});
        e.add<vl::ui::Image>();
        e.add<vl::ui::Button>();
    }
    float x = 0;
    for (auto _ : state) {
        x = x > 1900 ? 0 : x + 13;
        benchmark::DoNotOptimize(ui.hitTest({x, 500}));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerHitTest)->Arg(50)->Arg(400);

// One frame of input with an action set of N actions bound to keys and a pad.
void BM_ActionSetFrame(benchmark::State& state) {
    vl::World world(quiet());
    auto& input = vl::Input::of(world);
    input.connectGamepad();
    auto set = std::make_shared<vl::ActionSet>();
    auto& map = set->addMap("driving");
    for (int i = 0; i < state.range(0); ++i) {
        auto& a =
            map.addAction("a" + std::to_string(i), i % 2 ? vl::ActionKind::Button : vl::ActionKind::Value);
        a.addBinding("keyboard/" + vl::keyName(static_cast<vl::Key>(i % vl::keyCount)));
        a.addBinding("gamepad/leftTrigger");
    }
    set->enable();
    input.track(set);
    for (auto _ : state)
        input.update(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ActionSetFrame)->Arg(32);

// N tweens moving N entities, one frame per iteration (restarted as they finish).
void BM_TweenFrame(benchmark::State& state) {
    vl::World world(quiet());
    auto& tweens = vl::Tweens::of(world);
    std::vector<vl::Entity*> boxes;
    for (int i = 0; i < state.range(0); ++i)
        boxes.push_back(&world.createEntity("Box"));
    for (auto* b : boxes)
        vl::tween::moveTo(b->transform(), {1, 2, 3}, 1)->withLoops(-1, vl::LoopKind::Yoyo);
    for (auto _ : state)
        tweens.update(0.016f, 0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(1000);

// A looping particle system at 200 particles a second, simulated frame by frame.
void BM_ParticlesSimulate(benchmark::State& state) {
    vl::World world(quiet());
    auto& p = world.createEntity("Smoke").add<vl::Particles>();
    p.rateOverTime = 200;
    p.startLifetime = 2;
    p.play();
    for (auto _ : state)
        p.simulate(0.016f);
    state.counters["alive"] = static_cast<double>(p.particleCount());
}
BENCHMARK(BM_ParticlesSimulate);

// Rebuilding a skidmark-like strip of N quads: arrays, normals and bounds.
void BM_MeshRebuild(benchmark::State& state) {
    const int quads = static_cast<int>(state.range(0));
    std::vector<vl::Vec3> v;
    std::vector<int> t;
    for (int i = 0; i <= quads; ++i) {
        v.push_back({0, 0, static_cast<float>(i)});
        v.push_back({1, 0, static_cast<float>(i)});
    }
    for (int i = 0; i < quads; ++i) {
        const int a = 2 * i;
        t.insert(t.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    vl::Mesh mesh;
    mesh.markDynamic();
    for (auto _ : state) {
        mesh.clear();
        mesh.setVertices(v);
        mesh.setTriangles(t);
        mesh.recalculateNormals();
        mesh.recalculateBounds();
        benchmark::DoNotOptimize(mesh.normals().data());
    }
    state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_MeshRebuild)->Arg(1000);

// N looping sources advanced one frame.
void BM_SoundsFrame(benchmark::State& state) {
    vl::World world(quiet());
    auto clip = vl::Clip::silent("engine", 1.5f);
    std::vector<vl::Sound*> sounds;
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = world.createEntity("Car").add<vl::Sound>();
        s.clip = clip;
        s.loop = true;
        s.play();
        sounds.push_back(&s);
    }
    for (auto _ : state)
        for (auto* s : sounds)
            s->advance(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SoundsFrame)->Arg(64);

} // namespace
