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
    // The fence: a wall along each edge, standing on the ground outside the terrain.
    const float h = FlatTestScene::halfSize, t = 1, y = FlatTestScene::wallHeight;
    const struct {
        vl::Vec3 centre, size;
    } walls[] = {{{h + t / 2, y / 2, 0}, {t, y, 2 * h + 2 * t}},
                 {{-h - t / 2, y / 2, 0}, {t, y, 2 * h + 2 * t}},
                 {{0, y / 2, h + t / 2}, {2 * h, y, t}},
                 {{0, y / 2, -h - t / 2}, {2 * h, y, t}}};
    for (const auto& wall : walls) {
        auto& e = world.createEntity("Wall");
        e.transform().setPosition(wall.centre);
        e.add<vl::BoxShape>(wall.size);
    }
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
    // The game's static accessors (the settings asset the cars read their preset from) resolve
    // through the current world, also while the scene is built.
    vl::World::Scope scope(world);
    world.scenes().loadNow(index);
    if (auto* manager = world.find<Qelv_SceneManager>()) manager->InitTerrains();
    return world.find<Qelv_CarController>();
}

Qelv_CarController* FlatTestScene::SpawnCar(vl::World& world, vl::Vec3 position, float yawDegrees) {
    vl::World::Scope scope(world);
    auto* e = world.instantiate(SedanTemplate::path, position, vl::Quat::euler(0, yawDegrees, 0));
    return e ? e->get<Qelv_CarController>() : nullptr;
}
