#pragma once
// The navigation module's front door: install(), the world's build settings, and each scene's
// navigation mesh (built from the scene's static colliders and heightfields).
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavSystem.h"

#include <memory>

namespace vl {

class Scene;
class World;

namespace nav {

// Adds the navigation system to the world once, after the physics system (installed first
// when missing); later calls do nothing. Agents install it themselves.
void install(World& world);
bool installed(const World& world);
// The settings the world's meshes are built with (change them before the first build, or
// rebuild).
NavSettings& settings(World& world);

// The scene's mesh, built from its static scenery with the world's settings the first time it
// is asked for (agents ask at their first step or destination).
NavMesh& mesh(Scene& scene);
std::shared_ptr<NavMesh> shareMesh(Scene& scene);
// Builds the scene's mesh again (after its scenery changed); agents move onto the new mesh at
// their next step and plan again.
NavMesh& rebuild(Scene& scene);
NavMesh& rebuild(Scene& scene, const NavSettings& settings);

} // namespace nav
} // namespace vl
