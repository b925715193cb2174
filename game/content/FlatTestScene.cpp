/*
 * Builds a flat, fenced driving ground with one car on it, and loads it or adds further cars.
 * Register sets up layers, physics and the car template before it adds the scene, because Build
 * instantiates that template by its path. Load registers, makes the world current, loads the scene
 * at once and then has the scene manager initialise its terrains. Build dresses the scene last,
 * since the camera becomes a child of the car.
 */
#include "game/content/FlatTestScene.h"

#include "engine/audio/Sound.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSettings.h"
#include "engine/render/Light.h"
#include "game/content/ContentMeshes.h"
#include "game/content/GameLayers.h"
#include "game/content/SedanTemplate.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

namespace {
// What the scene looks like: a gridded ground, a sun in a blue sky, a few cones and a gate ahead
// (to look at only: they have no colliders), and a camera riding behind the car.
void dress(vl::Scene& scene, vl::Entity* car) {
    auto& world = scene.world();
    ContentMeshes::RegisterTextures(world);
    ContentMeshes::Show(world.createEntity("Ground"), ContentMeshes::Ground(FlatTestScene::halfSize, 10),
                        ContentMeshes::Paint("Ground", vl::Color::white(), ContentMeshes::gridTexture));
    auto& sun = world.createEntity("Sun");
    sun.transform().setRotation(vl::Quat::euler(50, -30, 0));
    auto& light = sun.add<vl::Light>();
    light.type = vl::LightType::Directional;
    light.color = {1, 0.96f, 0.88f, 1};
    auto& lighting = vl::SceneLighting::of(scene);
    lighting.ambientColor = {0.42f, 0.46f, 0.52f, 1};

    const vl::Vec3 start = FlatTestScene::StartPosition();
    const auto cone = ContentMeshes::Cone(0.2f, 0.7f, {1, 0.42f, 0.05f, 1}, vl::Color::white());
    const auto plastic = ContentMeshes::Paint("Cone", vl::Color::white());
    for (int i = 0; i < 6; ++i) {
        auto& c = world.createEntity("Cone");
        // The start point is 0.05 m up, so adding -start.y brings the cones down to y = 0. They
        // line up at x = -4.5 with z = 8, 14 and so on to 38.
        c.transform().setPosition(start + vl::Vec3{-4.5f, -start.y, 8.0f + 6.0f * static_cast<float>(i)});
        ContentMeshes::Show(c, cone, plastic);
    }
    auto& gate = world.createEntity("Checkpoint");
    gate.transform().setPosition(start + vl::Vec3{0, -start.y, 60});
    ContentMeshes::Show(gate, ContentMeshes::Gate(12, 5, {0.9f, 0.9f, 0.92f, 1}, {0.1f, 0.45f, 0.95f, 1}),
                        ContentMeshes::Paint("Checkpoint", vl::Color::white()));

    // As a child of the car the camera keeps its offset while the car moves and turns, so it needs
    // no follow code.
    auto& eye = world.createEntity("Main Camera", car);
    eye.setTag("MainCamera");
    eye.transform().setLocalPose(FlatTestScene::cameraOffset, vl::Quat::euler(12, 0, 0));
    auto& camera = eye.add<vl::Camera>();
    camera.background = {0.53f, 0.72f, 0.92f, 1};
    camera.fieldOfView = 55;
    eye.add<vl::Listener>(); // the player hears from behind the car, where the camera is
}

} // namespace

void FlatTestScene::BuildGround(vl::Scene& scene) {
    auto& world = scene.world();
    // Two samples a side, one at each corner, are enough for flat ground 8000 m square. The same
    // map goes to the terrain and to its collider, so the two agree.
    auto data = std::make_shared<vl::TerrainMap>(
        2, 2, vl::Vec3{2 * FlatTestScene::halfSize, 10, 2 * FlatTestScene::halfSize});
    auto& ground = world.createEntity("Terrain");
    // The map extends from its corner, so it is moved back by half its side to centre it on the
    // origin.
    ground.transform().setPosition({-FlatTestScene::halfSize, 0, -FlatTestScene::halfSize});
    ground.add<vl::Terrain>(data);
    auto& field = ground.add<vl::HeightfieldCollider>(data);
    field.setSharedMaterial(vl::PhysicsMaterial::make("Terrain", 0.9f));
    // The fence: a wall along each edge, standing on the ground outside the terrain.
    const float h = FlatTestScene::halfSize, t = 1, y = FlatTestScene::wallHeight;
    // With h = 4000 and t = 1, the x walls are centred at 4000.5, which puts their inner faces
    // exactly on the edge. They are 8002 m long and close the corners; the z walls, 8000 m long,
    // fit between them.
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
}

vl::Entity* FlatTestScene::Build(vl::Scene& scene) {
    auto& world = scene.world();
    BuildGround(scene);
    world.createEntity("Qelv_SceneManager").add<Qelv_SceneManager>();
    auto* car = world.instantiate(SedanTemplate::path, FlatTestScene::StartPosition(), vl::Quat::identity());
    dress(scene, car);
    return car;
}

int FlatTestScene::Register(vl::World& world) {
    GameLayers::Define(world);
    vl::physics::install(world);
    SedanTemplate::Register(world);
    // A repeated call returns the index already held instead of adding a second scene of the same
    // name.
    const int existing = world.scenes().indexOf(name);
    if (existing >= 0) return existing;
    return world.scenes().add(std::string(name), [](vl::Scene& scene) { Build(scene); });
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
    // Null when the template gave no entity.
    return e ? e->get<Qelv_CarController>() : nullptr;
}
