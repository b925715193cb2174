#include "game/content/DriveScene.h"

#include "game/content/FlatTestScene.h"
#include "game/content/VehicleHud.h"
#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

namespace {
void build(vl::Scene& scene) {
    auto& world = scene.world();
    vl::Entity* car = FlatTestScene::Build(scene);
    Qelv_InputManager::instance(world);
    // The ground's camera becomes the rig's: the rig object, its "Pivot", the camera below.
    auto& rig = world.createEntity("Qelv_Camera");
    if (car) rig.transform().setPosition(car->transform().position() + FlatTestScene::cameraOffset);
    if (auto* eye = car ? car->childNamed("Main Camera") : nullptr) eye->setParent(&rig, false);
    rig.add<Qelv_Camera>();
    VehicleHud::Build(world);
}
} // namespace

int DriveScene::Register(vl::World& world) {
    FlatTestScene::Register(world);
    const int existing = world.scenes().indexOf(name);
    if (existing >= 0) return existing;
    return world.scenes().add(std::string(name), &build);
}

Qelv_CarController* DriveScene::Load(vl::World& world) {
    const int index = Register(world);
    vl::World::Scope scope(world);
    world.scenes().loadNow(index);
    if (auto* manager = world.find<Qelv_SceneManager>()) manager->InitTerrains();
    return world.find<Qelv_CarController>();
}
