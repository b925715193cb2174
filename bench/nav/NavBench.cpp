// Navigation figures on a 1 km × 1 km rolling heightfield with 200 boxes on it:
//   navmesh_build_ms       building the mesh from the scene (colliders to Detour tiles)
//   path_query_us          median of a full query (both ends placed, path, straight corners)
//   path_query_us_p99      99th percentile of the same, over 1,000 random pairs
//   agents_step_us_100     one navigation step of 100 agents walking to random destinations
// Each figure prints as "name: value". `--threads N` builds on N threads; `--weight W` sets the
// path search weight (1: shortest paths); path_length_km sums the 1,000 paths, to compare.
#include "engine/core/World.h"
#include "engine/math/Noise.h"
#include "engine/math/Random.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr float fieldSize = 1000;
constexpr int samples = 513;
constexpr int boxes = 200;
constexpr int pairs = 1000;
constexpr int agents = 100;
constexpr float dt = 0.02f;

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

struct Scenery {
    vl::Terrain* terrain = nullptr;
};

// Hills up to 20 m over the field (slopes well under the walkable limit), boxes of 4–24 m
// across and 2–10 m high at random places and headings.
Scenery buildScene(vl::World& world, vl::Random& random) {
    auto data = std::make_shared<vl::TerrainMap>(samples, samples, vl::Vec3{fieldSize, 20, fieldSize});
    std::vector<float> heights(static_cast<std::size_t>(samples) * samples);
    for (int z = 0; z < samples; ++z)
        for (int x = 0; x < samples; ++x)
            heights[static_cast<std::size_t>(z) * samples + x] =
                vl::math::perlinNoise(static_cast<float>(x) / 64.0f, static_cast<float>(z) / 64.0f);
    data->setHeights(heights);
    vl::Entity& land = world.createEntity("Terrain");
    land.transform().setPosition({-fieldSize / 2, 0, -fieldSize / 2});
    land.add<vl::HeightfieldCollider>(data);
    Scenery s;
    s.terrain = &land.add<vl::Terrain>(data);
    for (int i = 0; i < boxes; ++i) {
        const vl::Vec3 size{random.range(4.0f, 24.0f), random.range(2.0f, 10.0f), random.range(4.0f, 24.0f)};
        vl::Vec3 at{random.range(-480.0f, 480.0f), 0, random.range(-480.0f, 480.0f)};
        at.y = s.terrain->sampleHeight(at) + size.y * 0.5f - 1;
        vl::Entity& e = world.createEntity("Box");
        e.transform().setPositionAndRotation(at,
                                             vl::Quat::angleAxis(random.range(0.0f, 360.0f), vl::Vec3::up()));
        e.add<vl::BoxShape>(size);
    }
    return s;
}

vl::Vec3 randomPoint(vl::Random& random, const Scenery& s) {
    vl::Vec3 p{random.range(-490.0f, 490.0f), 0, random.range(-490.0f, 490.0f)};
    p.y = s.terrain->sampleHeight(p);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    int threads = 0;
    float weight = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0) threads = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--weight") == 0) weight = static_cast<float>(std::atof(argv[i + 1]));
    }

    vl::World world(vl::WorldOptions::scripted(std::make_shared<vl::ManualTimeSource>(), 7));
    vl::nav::install(world);
    vl::nav::settings(world).buildThreads = threads;
    if (weight > 0) vl::nav::settings(world).pathSearchWeight = weight;
    vl::Random random(7);
    const Scenery scenery = buildScene(world, random);

    const auto built = Clock::now();
    vl::NavMesh& mesh = vl::nav::rebuild(world.activeScene());
    const double buildMs = microseconds(Clock::now() - built) / 1000.0;
    const auto& stats = mesh.stats();
    std::printf("navmesh_tiles: %d\nnavmesh_polygons: %d\nnavmesh_build_ms: %.1f\n", stats.tiles,
                stats.polygons, buildMs);

    std::vector<double> times;
    times.reserve(pairs);
    vl::NavPath path;
    int complete = 0;
    double lengthSum = 0;
    double corners = 0;
    for (int i = 0; i < pairs; ++i) {
        const vl::Vec3 from = randomPoint(random, scenery), to = randomPoint(random, scenery);
        const auto started = Clock::now();
        mesh.findPath(from, to, path);
        times.push_back(microseconds(Clock::now() - started));
        complete += path.status == vl::NavPathStatus::Complete;
        corners += static_cast<double>(path.corners.size());
        lengthSum += path.length();
    }
    std::printf("path_query_us: %.1f\npath_query_us_p99: %.1f\npath_query_complete_pct: %.1f\n"
                "path_query_corners_mean: %.1f\npath_length_km: %.2f\n",
                percentile(times, 0.5), percentile(times, 0.99), 100.0 * complete / pairs, corners / pairs,
                lengthSum / 1000);

    std::vector<vl::NavAgent*> walkers;
    for (int i = 0; i < agents; ++i) {
        vl::Entity& e = world.createEntity("Agent");
        e.transform().setPosition(randomPoint(random, scenery));
        auto& a = e.add<vl::NavAgent>();
        a.setRadius(1);
        a.setSpeed(8);
        a.setAcceleration(10);
        a.setDestination(randomPoint(random, scenery));
        walkers.push_back(&a);
    }
    vl::NavSystem& system = vl::NavSystem::of(world);
    const int warmup = 50, steps = 1000;
    double total = 0;
    for (int i = 0; i < warmup + steps; ++i) {
        for (auto* a : walkers)
            if (a->hasPath() && a->remainingDistance() < 2) a->setDestination(randomPoint(random, scenery));
        const auto started = Clock::now();
        system.step(dt);
        if (i >= warmup) total += microseconds(Clock::now() - started);
    }
    std::printf("agents_step_us_100: %.1f\n", total / steps);
    return 0;
}
