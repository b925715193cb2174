// Frame-hook dispatch, delayed calls and template instantiation.
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

vl::WorldOptions quiet() {
    vl::WorldOptions o;
    o.timeSource = std::make_shared<vl::ManualTimeSource>();
    o.randomSeed = 1;
    o.logToStderr = false;
    return o;
}

struct Spinner : vl::Component {
    int frames = 0;
    void onFrame() override { ++frames; }
};

// Cost of one frame divided by the number of components; time scale 0 keeps physics steps
// out so that only the frame and late-frame passes are measured.
void BM_FrameDispatchPerComponent(benchmark::State& state) {
    vl::World world(quiet());
    world.clock().setTimeScale(0);
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        world.createEntity("e").add<Spinner>();
    world.tick(0.02f);
    for (auto _ : state)
        world.tick(0.02f);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatchPerComponent)->Arg(10000);

// Schedules 100,000 delayed calls and fires them all in one frame.
void BM_DelayedCalls100k(benchmark::State& state) {
    vl::World world(quiet());
    auto& c = world.createEntity("e").add<Spinner>();
    long fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i)
            c.invoke("call", 0.0f, [&fired] { ++fired; });
        world.tick(0.02f);
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DelayedCalls100k)->Unit(benchmark::kMillisecond);

// Instantiates a 50-entity template (a root, 7 branches of 7 leaves) with a component each.
void BM_Instantiate50(benchmark::State& state) {
    vl::World world(quiet());
    world.templates().add("Bench/Tree", [](vl::Entity& root) {
        root.add<Spinner>();
        for (int b = 0; b < 7; ++b) {
            vl::Entity& branch = root.world().createEntity("branch", &root);
            branch.add<Spinner>();
            for (int l = 0; l < 6; ++l)
                root.world().createEntity("leaf", &branch).add<Spinner>();
        }
        root.world().createEntity("extra", &root).add<Spinner>();
    });
    std::vector<vl::Entity*> made;
    for (auto _ : state) {
        made.push_back(world.instantiate("Bench/Tree", {1, 2, 3}, vl::Quat::identity()));
        if (made.size() == 256) {
            state.PauseTiming();
            for (auto* e : made)
                world.destroyImmediate(*e);
            made.clear();
            world.tick(0.02f);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate50)->Unit(benchmark::kMicrosecond);

} // namespace
