#pragma once
// One physics world per scene (in scene.services()), on Bullet. The physics system steps it
// once per fixed step, after every component's onPhysicsStep: wheels, drag, queued forces,
// the solver, then the entity transforms, then contact and trigger hooks.
// Same inputs, same results: everything is iterated in registration order.
#include "engine/core/Layers.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <memory>
#include <optional>
#include <vector>

namespace vl {

class Collider;
class Entity;
class RigidBody;
class Scene;
class SixAxisJoint;
class Terrain;
class Wheel;
class World;
class PhysicsSettings;

enum class TriggerQuery { Hit, Ignore };

// Which colliders a query sees. "Ignore Raycast" is never seen, whatever the mask.
struct QueryFilter {
    LayerMask layers = allLayers;
    TriggerQuery triggers = TriggerQuery::Hit;
    // Every collider on this entity or below it is skipped (a car's rays never hit the car).
    const Entity* excludeRoot = nullptr;
};

struct RayHit {
    Collider* collider = nullptr;
    Entity* entity = nullptr; // the collider's entity
    Entity* root = nullptr;   // the top of that entity's hierarchy
    RigidBody* body = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0; // from the origin along the direction (metres)
};

struct PhysicsStats {
    int bodies = 0, colliders = 0, wheels = 0, joints = 0;
    int contactPairs = 0;
    unsigned long long steps = 0;
};

class PhysicsWorld : public std::enable_shared_from_this<PhysicsWorld> {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of a scene, made on first use.
    static PhysicsWorld& of(Scene& scene);
    // The physics world of an entity's scene (null for an entity outside any scene).
    static PhysicsWorld* of(const Entity& entity);

    World& world() const { return world_; }

    // --- stepping (the physics system calls this; tests may call it directly)
    void step(float dt);
    // Applies pending structure changes (new colliders, bodies, shapes) now; steps and
    // queries do this themselves.
    void refresh();

    // --- queries; directions need not be normalised (a zero direction hits nothing)
    std::optional<RayHit> rayCast(Vec3 origin, Vec3 direction, float maxDistance = 1e6f,
                                  const QueryFilter& filter = {});
    // Every hit along the ray (one per collider, its nearest), sorted by distance.
    std::vector<RayHit> rayCastAll(Vec3 origin, Vec3 direction, float maxDistance = 1e6f,
                                   const QueryFilter& filter = {});
    std::optional<RayHit> lineCast(Vec3 from, Vec3 to, const QueryFilter& filter = {});
    // A sphere swept from origin; the hit distance is how far the centre travelled.
    std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance = 1e6f,
                                     const QueryFilter& filter = {});
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, const QueryFilter& filter = {});
    std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::identity(),
                                      const QueryFilter& filter = {});

    // Makes two colliders ignore each other (contacts and solver), or not.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);

    PhysicsStats stats() const;

    // --- registration (the components call these)
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Wheel& wheel);
    void remove(Wheel& wheel);
    void add(SixAxisJoint& joint);
    void remove(SixAxisJoint& joint);
    void add(Terrain& terrain);
    void remove(Terrain& terrain);
    const std::vector<Terrain*>& terrains() const { return terrains_; }
    // A collider, body, wheel or joint changed in a way that needs a rebuild.
    void markDirty(Collider& collider);
    void markDirty(RigidBody& body);
    void markDirty(SixAxisJoint& joint);
    // Pose written through the body: applied to the simulation at once.
    void teleport(RigidBody& body);
    // Velocity, sleep or option written through the body.
    void bodyChanged(RigidBody& body);

    struct Impl;

private:
    World& world_;
    std::unique_ptr<Impl> impl_;
    std::vector<Terrain*> terrains_;
};

} // namespace vl
