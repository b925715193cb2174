// The world system that steps every loaded scene's physics world once per fixed step.
#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace vl {

namespace {

class PhysicsSystem : public WorldSystem {
public:
    // The active scene steps before the persistent one, so the two run in a fixed order.
    void onFixedStep(World& world, float fixedDt) override {
        step(world.activeScene(), fixedDt);
        step(world.persistentScene(), fixedDt);
    }

private:
    static void step(Scene& scene, float dt) {
        // Looks the physics world up without creating one, so a scene that never used physics is
        // skipped.
        if (auto* w = scene.services().get<PhysicsWorld>()) w->step(dt);
    }
};

} // namespace

void physics::install(World& world) {
    // A second install changes nothing.
    if (world.system<PhysicsSystem>()) return;
    if (!world.services().get<PhysicsSettings>()) world.services().put(std::make_shared<PhysicsSettings>());
    world.addSystem(std::make_shared<PhysicsSystem>());
}

bool physics::installed(const World& world) {
    return world.system<PhysicsSystem>() != nullptr;
}

PhysicsSettings& physics::settings(World& world) {
    // Settings are made on demand, so they can be tuned before install, which keeps an instance it
    // finds.
    if (auto* s = world.services().get<PhysicsSettings>()) return *s;
    world.services().put(std::make_shared<PhysicsSettings>());
    return *world.services().get<PhysicsSettings>();
}

PhysicsWorld& physics::activeWorld(World& world) {
    return PhysicsWorld::of(world.activeScene());
}

} // namespace vl
