/*
 * Assembles the online race from separate entities and then wires them into the race controller.
 * RegisterContent runs first, because the props need the named layers and physics, and the
 * controller needs the car templates for its spawns. The challenge controller and mission counter
 * are made before the race controller, which receives references to both. Cones and checkpoints
 * follow at the end and are found by their tags, not by references held here.
 */
#include "game/content/RaceScene.h"

#include "engine/net/NetObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/content/ContentMeshes.h"
#include "game/content/FlatTestScene.h"
#include "game/content/GameLayers.h"
#include "game/content/RaceCarTemplate.h"
#include "game/root/MissionsGame.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/template/ui/Drav_UICanvasManager.h"
#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/yarisma/CheckPointManager.h"
#include "game/yarisma/Checkpoint_Remove.h"
#include "game/yarisma/ConeManager.h"
#include "game/yarisma/YarismaManager.h"

namespace {
// Makes an empty entity that only marks a place and a heading, with yaw in degrees.
vl::Ref<vl::Entity> point(vl::World& world, const char* name, vl::Vec3 at, float yaw = 0) {
    auto& e = world.createEntity(name);
    e.transform().setPositionAndRotation(at, vl::Quat::euler(0, yaw, 0));
    return vl::refTo(&e);
}

// The tag doubles as the entity's name and tells race gates from drift gates. The position is the
// centre of the 5 high trigger box, so y = 2.5 stands it on the ground.
void checkpoint(vl::World& world, const char* tag, vl::Vec3 at) {
    auto& gate = world.createEntity(tag);
    gate.setTag(tag);
    gate.transform().setPosition(at);
    gate.add<vl::BoxShape>(vl::Vec3{12, 5, 2}).setTrigger(true);
    ContentMeshes::Show(gate, ContentMeshes::Gate(12, 5, {0.9f, 0.9f, 0.92f, 1}, {0.1f, 0.45f, 0.95f, 1}),
                        ContentMeshes::Paint("Checkpoint", vl::Color::white()));
    auto& manager = gate.add<CheckPointManager>();
    // The two markers are empty children, listed in the manager one by one. They must be children
    // of this gate, so that they move and go with it.
    for (const char* marker : {"Arch", "Flag"})
        manager.KapanmasiGerekenler.push_back(vl::refTo(&world.createEntity(marker, &gate)));
    gate.add<Checkpoint_Remove>();
}
} // namespace

void RaceScene::RegisterContent(vl::World& world) {
    GameLayers::Define(world);
    vl::physics::install(world);
    RaceCarTemplate::Register(world);
}

void RaceScene::Build(vl::Scene& scene) {
    auto& world = scene.world();
    RegisterContent(world);
    FlatTestScene::BuildGround(scene);
    ContentMeshes::RegisterTextures(world);
    ContentMeshes::Show(world.createEntity("Ground"), ContentMeshes::Ground(FlatTestScene::halfSize, 10),
                        ContentMeshes::Paint("Ground", vl::Color::white(), ContentMeshes::gridTexture));
    world.createEntity("Qelv_SceneManager").add<Qelv_SceneManager>();
    Qelv_InputManager::instance(world);
    auto& rig = world.createEntity("Qelv_Camera");
    rig.transform().setPosition(FlatTestScene::cameraOffset);
    auto& eye = world.createEntity("Main Camera", &rig);
    eye.setTag("MainCamera");
    eye.add<vl::Camera>().fieldOfView = 55;
    rig.add<Qelv_Camera>();

    auto& hub = world.createEntity("Drav_GameplayManager");
    // The view is attached before the race controller is added below, so the controller finds its
    // network identity from the start.
    vl::net::NetObject::attachSceneView(hub, controllerViewId);
    auto& challenges = world.createEntity("YarismaManager").add<YarismaManager>();
    auto& missions = world.createEntity("MissionsGame").add<MissionsGame>();
    world.createEntity("Drav_UICanvasManager").add<Drav_UICanvasManager>();
    auto& race = hub.add<Drav_GameplayManager>();
    race.yarismaManager = vl::refTo(&challenges);
    race.MG = vl::refTo(&missions);
    // Centres the row on x = 0: with a spacing of 6 the slots lie at -15, -9, -3, 3, 9 and 15. The
    // order in the list is the slot number.
    for (int i = 0; i < 6; ++i)
        race.spawnPoints.push_back(
            point(world, "SpawnPoint", {(static_cast<float>(i) - 2.5f) * slotSpacing, 0.05f, 0}));
    race.GasStationSP = {point(world, "GasStation", {-60, 0.05f, 80}, 90)};
    race.MeetZoneSP = {point(world, "MeetZone", {60, 0.05f, 80}, -90)};
    race.RaceZoneSP = {point(world, "RaceZone", {0, 0.05f, 200})};
    race.DriftZoneSP = {point(world, "DriftZone", {0, 0.05f, -200}, 180)};
    race.teleportCG = vl::refTo(&world.createEntity("TeleportButtons"));
    race.playerListPanel = vl::refTo(&world.createEntity("PlayerListPanel"));

    // One mesh and one material are made outside the loop and shared by all eight cones.
    const auto cone = ContentMeshes::Cone(0.2f, 0.7f, {1, 0.42f, 0.05f, 1}, vl::Color::white());
    const auto plastic = ContentMeshes::Paint("Cone", vl::Color::white());
    for (int i = 0; i < 8; ++i) {
        auto& c = world.createEntity("Cone");
        c.setTag("Cone");
        c.setLayer(world.layers().indexOf(GameLayers::Prop));
        // Half the 0.7 high box is 0.35, so the cone starts 0.01 above the ground and does not
        // begin inside it. The row runs from z = 30 to z = 72.
        c.transform().setPosition({-20, 0.36f, 30.0f + 6.0f * static_cast<float>(i)});
        c.add<vl::RigidBody>().setMass(4);
        c.add<vl::BoxShape>(vl::Vec3{0.4f, 0.7f, 0.4f});
        c.add<ConeManager>();
        ContentMeshes::Show(c, cone, plastic);
    }
    // Race gates stand at z = 80, 140 and 200; the drift gates below at -60 and -110, on the
    // opposite side of the spawn row.
    for (int i = 0; i < 3; ++i)
        checkpoint(world, "CheckPointRace", {0, 2.5f, 80.0f + 60.0f * static_cast<float>(i)});
    for (int i = 0; i < 2; ++i)
        checkpoint(world, "CheckPointDrift", {40, 2.5f, -60.0f - 50.0f * static_cast<float>(i)});
}
