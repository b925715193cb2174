#pragma once
// A world with navigation installed and the scenery the tests walk over: a 40 m × 40 m slab
// (top at y = 0, centred on the origin) and, optionally, a wall across its middle from
// x = -10 to 10 (z from -0.5 to 0.5, 3 m high). Tiles are small so that paths cross tiles.
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace vl::test {

constexpr float wallHalfLength = 10, wallHalfThickness = 0.5f;

inline bool insideWall(Vec3 p, float margin = 0) {
    return std::fabs(p.x) < wallHalfLength + margin && std::fabs(p.z) < wallHalfThickness + margin;
}

// True when the straight line from a to b passes a point where `inside` holds (sampled every
// 5 cm).
template <class Inside> bool passesThrough(Vec3 a, Vec3 b, Inside inside) {
    const int n = std::max(1, static_cast<int>(distance(a, b) / 0.05f));
    for (int i = 0; i <= n; ++i)
        if (inside(lerp(a, b, static_cast<float>(i) / n))) return true;
    return false;
}
inline bool crossesWall(Vec3 a, Vec3 b) {
    return passesThrough(a, b, [](Vec3 p) { return insideWall(p); });
}

class NavTest : public ::testing::Test {
protected:
    TestWorld t;
    NavTest() {
        nav::install(t.world);
        nav::settings(t.world).tileSize = 32;
    }

    Entity& staticBox(std::string name, Vec3 center, Vec3 size, Quat rotation = Quat::identity()) {
        Entity& e = t.world.createEntity(std::move(name));
        e.transform().setPositionAndRotation(center, rotation);
        e.add<BoxShape>(size);
        return e;
    }
    Entity& ground(Vec3 center = {0, -0.5f, 0}, Vec3 size = {40, 1, 40}) {
        return staticBox("Ground", center, size);
    }
    Entity& wall() { return staticBox("Wall", {0, 1.5f, 0}, {2 * wallHalfLength, 3, 2 * wallHalfThickness}); }
    NavMesh& mesh() { return nav::mesh(t.world.activeScene()); }

    NavAgent& agent(Vec3 at, std::string name = "Agent") {
        Entity& e = t.world.createEntity(std::move(name));
        e.transform().setPosition(at);
        auto& a = e.add<NavAgent>();
        a.setSpeed(3.5f);
        a.setAcceleration(8);
        a.setRadius(0.5f);
        return a;
    }
};

inline Vec3 flatten(Vec3 v) {
    return {v.x, 0, v.z};
}
// Across the ground: heights on the mesh stand up to a cell height above the surface.
inline float flatDistance(Vec3 a, Vec3 b) {
    return distance(flatten(a), flatten(b));
}

} // namespace vl::test
