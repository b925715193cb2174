/*
 * Keeps one navigation mesh per scene in that scene's services and moves a world's agents each
 * step. A mesh is built on first request or by a rebuild, and both replace the held pointer
 * through one helper. Installing the system sets up physics first, because agents move after it.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <DetourObstacleAvoidance.h>

#include <algorithm>
#include <string>

namespace vl {

namespace {

// A scene's mesh, in the scene's services.
struct SceneNavMesh {
    std::shared_ptr<NavMesh> mesh;
};

std::shared_ptr<NavMesh> buildFor(Scene& scene, const NavSettings& settings) {
    World& world = scene.world();
    auto mesh = NavMesh::build(NavGeometry::fromScene(scene, settings.layers), settings, &world.log());
    const auto& s = mesh->stats();
    world.log().message("Navigation mesh for " + scene.name() + ": " + std::to_string(s.tiles) + " tiles, " +
                        std::to_string(s.polygons) + " polygons in " +
                        std::to_string(static_cast<int>(s.milliseconds)) + " ms");
    // Replaces the mesh held before. The old one lives on only while someone keeps a pointer from
    // shareMesh(), so a reference from mesh() must not be kept across a rebuild.
    scene.services().obtain<SceneNavMesh>().mesh = mesh;
    return mesh;
}

} // namespace

void nav::install(World& world) {
    if (world.system<NavSystem>()) return;
    physics::install(world);
    settings(world);
    world.addSystem(std::make_shared<NavSystem>());
}

bool nav::installed(const World& world) {
    return world.system<NavSystem>() != nullptr;
}

NavSettings& nav::settings(World& world) {
    return world.services().obtain<NavSettings>();
}

std::shared_ptr<NavMesh> nav::shareMesh(Scene& scene) {
    // An empty mesh counts as held, so a scene without walkable ground is not built again on every
    // request.
    if (auto* held = scene.services().get<SceneNavMesh>(); held && held->mesh) return held->mesh;
    return buildFor(scene, settings(scene.world()));
}

NavMesh& nav::mesh(Scene& scene) {
    return *shareMesh(scene);
}

NavMesh& nav::rebuild(Scene& scene) {
    return *buildFor(scene, settings(scene.world()));
}

// These settings serve this build only; the world's own stay as they are.
NavMesh& nav::rebuild(Scene& scene, const NavSettings& s) {
    return *buildFor(scene, s);
}

void NavSystem::FreeAvoidance::operator()(dtObstacleAvoidanceQuery* q) const {
    dtFreeObstacleAvoidanceQuery(q);
}

NavSystem::NavSystem() : avoidance_(dtAllocObstacleAvoidanceQuery()) {
    // Room for 16 circles and no segments per avoidance query.
    avoidance_->init(16, 0);
}

NavSystem::~NavSystem() = default;

NavSystem& NavSystem::of(World& world) {
    nav::install(world);
    return *world.system<NavSystem>();
}

void NavSystem::add(NavAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavSystem::remove(NavAgent& agent) {
    std::erase(agents_, &agent);
}

void NavSystem::step(float dt) {
    if (dt <= 0) return;
    for (auto* a : agents_)
        a->move(dt);
    // Runs after every agent has moved, so avoidance works from this step's positions.
    NavAgent::avoidAll(agents_, byX_, *avoidance_);
}

} // namespace vl
