#pragma once
// The physics module's front door: install(), the named layers, and queries on the active
// scene's physics world.
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ScriptedWheel.h"
#include "engine/physics/Terrain.h"
#include "engine/physics/Wheel.h"

#include <string_view>

namespace vl {

class World;

namespace physics {

// The engine's built-in layer that ray casts skip (layer 2). A game names its own layers
// with world.layers().define().
constexpr std::string_view ignoreRaycastLayer = "Ignore Raycast";

// Adds the physics system to the world once (later calls do nothing) and creates its
// PhysicsSettings. Bodies and colliders made in a world without it never move or collide, and
// the first physics world such a world makes logs an error saying so.
void install(World& world);
bool installed(const World& world);
PhysicsSettings& settings(World& world);

// The active scene's physics world.
PhysicsWorld& activeWorld(World& world);

inline std::optional<RayHit> rayCast(World& w, Vec3 origin, Vec3 direction, float maxDistance = 1e6f,
                                     const QueryFilter& filter = {}) {
    return activeWorld(w).rayCast(origin, direction, maxDistance, filter);
}
inline std::vector<RayHit> rayCastAll(World& w, Vec3 origin, Vec3 direction, float maxDistance = 1e6f,
                                      const QueryFilter& filter = {}) {
    return activeWorld(w).rayCastAll(origin, direction, maxDistance, filter);
}
inline std::optional<RayHit> lineCast(World& w, Vec3 from, Vec3 to, const QueryFilter& filter = {}) {
    return activeWorld(w).lineCast(from, to, filter);
}
inline std::optional<RayHit> sphereCast(World& w, Vec3 origin, float radius, Vec3 direction,
                                        float maxDistance = 1e6f, const QueryFilter& filter = {}) {
    return activeWorld(w).sphereCast(origin, radius, direction, maxDistance, filter);
}
inline std::vector<Collider*> overlapSphere(World& w, Vec3 center, float radius,
                                            const QueryFilter& filter = {}) {
    return activeWorld(w).overlapSphere(center, radius, filter);
}
inline std::vector<Collider*> overlapBox(World& w, Vec3 center, Vec3 halfExtents,
                                         Quat rotation = Quat::identity(), const QueryFilter& filter = {}) {
    return activeWorld(w).overlapBox(center, halfExtents, rotation, filter);
}

} // namespace physics
} // namespace vl
