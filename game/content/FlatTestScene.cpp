#include "game/content/FlatTestScene.h"

#include "engine/physics/Physics.h"
#include "game/content/GameLayers.h"
#include "game/content/SedanTemplate.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

namespace {
void build(vl::Scene& scene) {
    auto& world = scene.world();
    auto data = std::make_shared<vl::TerrainMap>(
        2, 2, vl::Vec3{2 * FlatTestScene::halfSize, 10, 2 * FlatTestScene::halfSize});
    auto& ground = world.createEntity("Terrain");
    ground.transform().setPosition({-FlatTestScene::halfSize, 0, -FlatTestScene::halfSize});
    ground.add<vl::Terrain>(data);
    auto& field = ground.add<vl::HeightfieldCollider>(data);
    field.setSharedMaterial(vl::PhysicsMaterial::make("Terrain", 0.9f));
    world.createEntity("Qelv_SceneManager").add<Qelv_SceneManager>();
    world.instantiate(SedanTemplate::path, FlatTestScene::StartPosition(), vl::Quat::identity());
}
} // namespace

int FlatTestScene::Register(vl::World& world) {
    GameLayers::Define(world);
    vl::physics::install(world);
    SedanTemplate::Register(world);
    const int existing = world.scenes().indexOf(name);
    if (existing >= 0) return existing;
    return world.scenes().add(std::string(name), &build);
}

Qelv_CarController* FlatTestScene::Load(vl::World& world) {
    const int index = Register(world);
    world.scenes().loadNow(index);
    vl::World::Scope scope(world);
    if (auto* manager = world.find<Qelv_SceneManager>()) manager->InitTerrains();
    return world.find<Qelv_CarController>();
}

Qelv_CarController* FlatTestScene::SpawnCar(vl::World& world, vl::Vec3 position, float yawDegrees) {
    auto* e = world.instantiate(SedanTemplate::path, position, vl::Quat::euler(0, yawDegrees, 0));
    return e ? e->get<Qelv_CarController>() : nullptr;
}
