/*
 * Builds one test scene per pair of grade and yaw and loads it on demand. Load prepares physics
 * and the sedan template, reuses a scene already registered under the same name, and then looks up
 * the car the scene created.
 */
#include "game/content/SlopeTestScene.h"

#include "engine/core/Scenes.h"
#include "engine/physics/Physics.h"
#include "game/content/SedanTemplate.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

vl::Quat SlopeTestScene::GroundRotation(float grade) {
    // A positive turn about x lowers +z, so the slope rising toward +z turns the other way.
    return vl::Quat::euler(-std::atan(grade) * 180.0f / vl::math::pi, 0, 0);
}

// The name is the scene's key. std::to_string keeps six decimals, so grades that differ only
// beyond those share one scene.
std::string SlopeTestScene::SceneName(float grade, float yawDegrees) {
    return "SlopeTestScene " + std::to_string(grade) + " " + std::to_string(yawDegrees);
}

Qelv_CarController* SlopeTestScene::Load(vl::World& world, float grade, float yawDegrees) {
    vl::physics::install(world);
    SedanTemplate::Register(world);
    const std::string name = SceneName(grade, yawDegrees);
    int index = world.scenes().indexOf(name);
    if (index < 0)
        index = world.scenes().add(name, [grade, yawDegrees](vl::Scene& scene) {
            auto& w = scene.world();
            const vl::Quat tilt = GroundRotation(grade);
            auto& ground = w.createEntity("Slope");
            // The box's top face passes through the origin.
            ground.transform().setPositionAndRotation(tilt * vl::Vec3{0, -0.5f, 0}, tilt);
            auto& box = ground.add<vl::BoxShape>(vl::Vec3{2 * halfSize, 1, 2 * halfSize});
            box.setSharedMaterial(vl::PhysicsMaterial::make("Asphalt", 0.9f));
            // Yaw is applied before the tilt, so the car turns within the slope's plane and starts
            // 5 cm off it, measured along its normal, at any heading.
            w.instantiate(SedanTemplate::path, tilt * vl::Vec3{0, 0.05f, 0},
                          tilt * vl::Quat::euler(0, yawDegrees, 0));
        });
    vl::World::Scope scope(world);
    world.scenes().loadNow(index);
    return world.find<Qelv_CarController>();
}
