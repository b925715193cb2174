/*
 * Registers and builds the playable drive scene on top of the flat test scene. Load calls
 * Register, which stores build as the scene's builder, and loading then runs it. The flat scene
 * supplies the ground and the car, build adds the camera rig and the HUD, and present adds lights,
 * sky and extra cameras placed relative to the start position. The car may be null throughout; the
 * parts that need it are then skipped and the rest is still made.
 */
#include "game/content/DriveScene.h"

#include "engine/render/Camera.h"
#include "engine/render/FrameSettings.h"
#include "engine/render/Light.h"
#include "game/content/ContentMeshes.h"
#include "game/content/FlatTestScene.h"
#include "game/content/VehicleHud.h"
#include "game/root/FollowPlayer.h"
#include "game/root/LightSlider.h"
#include "game/root/OrlekWeatherDayNight.h"
#include "game/root/PoliceSiren.h"
#include "game/root/SkyBoxAndRefProbe.h"
#include "game/root/VideCekmeManager.h"
#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

namespace {
// A lamp: a small glowing box with a point light, shown or hidden by the light animators.
vl::Entity& lamp(vl::World& world, vl::Entity& parent, const char* name, vl::Vec3 at, vl::Color colour) {
    // Parented to the given entity, so the position that follows is local to it.
    auto& e = world.createEntity(name, &parent);
    e.transform().setLocalPosition(at);
    // The colour sits in the box's vertices, so the material stays white.
    ContentMeshes::Show(e, ContentMeshes::Boxes(name, {{vl::Vec3::zero(), {0.3f, 0.3f, 0.3f}, colour}}),
                        ContentMeshes::Paint(name, vl::Color::white()));
    auto& light = e.add<vl::Light>();
    light.color = colour;
    light.range = 6;
    light.intensity = 2;
    return e;
}

// The scene's dressing: the day-night hooks on the sun, the sky cycler, a chase of lamps along
// the left edge of the track, a two-lamp siren on a post, the recording aid on the vehicle
// camera and an overhead camera (not drawn until enabled) over the car.
void present(vl::Scene& scene, vl::Entity* car, Qelv_Camera& rig) {
    auto& world = scene.world();
    auto& root = world.createEntity("Scene Presentation");
    auto& weather = root.add<OrlekWeatherDayNight>();
    // Runs before the lamps are created and accepts only a directional light named "Sun". Without
    // one, weather.sun stays unset; with several, the last one found is kept.
    for (auto* light : scene.findAll<vl::Light>(true))
        if (light->type == vl::LightType::Directional && light->entity().name() == "Sun")
            weather.sun = vl::refTo(light);
    weather.EnableShadows();
    auto& sky = root.add<SkyBoxAndRefProbe>();
    const struct {
        const char* name;
        vl::Color colour;
    } skies[] = {{"Sky Day", {0.53f, 0.72f, 0.92f, 1}},
                 {"Sky Dusk", {0.85f, 0.55f, 0.4f, 1}},
                 {"Sky Night", {0.06f, 0.08f, 0.16f, 1}}};
    for (const auto& s : skies)
        sky.skyboxMaterials.push_back(ContentMeshes::Paint(s.name, s.colour));
    sky.reflectionCubemaps = {"Reflection Day", "Reflection Night"};
    // The scene starts on the first entry of each list, so the day sky must stay at the front.
    // Both lists have to be filled before front() is called.
    vl::SceneLighting::of(scene).skyMaterial = sky.skyboxMaterials.front();
    vl::SceneLighting::of(scene).reflectionCubemap = sky.reflectionCubemaps.front();
    auto& recorder = root.add<VideCekmeManager>();
    recorder.qelv_Camera = vl::refTo(&rig);

    const vl::Vec3 start = FlatTestScene::StartPosition();
    auto& chase = world.createEntity("Chase Lights");
    chase.transform().setPosition({start.x - 7, 0.4f, start.z + 6});
    auto& slider = chase.add<LightSlider>();
    // Lamps stand 6 apart along z, the last at local 30. They are pushed nearest first, so the
    // list order follows the track.
    for (int i = 0; i < 6; ++i)
        slider.lights.push_back(
            lamp(world, chase, "Chase Lamp", {0, 0, 6.0f * static_cast<float>(i)}, {1, 0.85f, 0.3f, 1})
                .ref());
    auto& post = world.createEntity("Siren Post");
    post.transform().setPosition({start.x + 6, 2.2f, start.z + 20});
    auto& siren = post.add<PoliceSiren>();
    // The two lamps sit 0.6 apart on either side of the post's position, and the siren holds a
    // reference to each.
    siren.lightObjectA = lamp(world, post, "Siren Red", {-0.3f, 0, 0}, {1, 0.1f, 0.1f, 1}).ref();
    siren.lightObjectB = lamp(world, post, "Siren Blue", {0.3f, 0, 0}, {0.1f, 0.3f, 1, 1}).ref();

    auto& overhead = world.createEntity("Overhead Camera");
    overhead.add<vl::Camera>().setEnabled(false);
    auto& follow = overhead.add<FollowPlayer>();
    // Without a car the follower's Player stays unset.
    if (car) follow.Player = car->ref();
}

void build(vl::Scene& scene) {
    auto& world = scene.world();
    // Comes first because the rig is placed from the car and takes over a camera that is the car's
    // child.
    vl::Entity* car = FlatTestScene::Build(scene);
    Qelv_InputManager::instance(world);
    // The ground's camera becomes the rig's: the rig object, its "Pivot", the camera below.
    auto& rig = world.createEntity("Qelv_Camera");
    if (car) rig.transform().setPosition(car->transform().position() + FlatTestScene::cameraOffset);
    // The eye is moved under the rig before the Qelv_Camera component is added, so the component
    // already has the camera below it. With no car, or no child named "Main Camera", nothing is
    // moved and the rig is added all the same.
    if (auto* eye = car ? car->childNamed("Main Camera") : nullptr) eye->setParent(&rig, false);
    auto& camera = rig.add<Qelv_Camera>();
    VehicleHud::Build(world);
    present(scene, car, camera);
}
} // namespace

// Can be called repeatedly: a scene already registered under this name keeps its index, and a
// negative result from indexOf means it has to be added. Nothing is built here.
int DriveScene::Register(vl::World& world) {
    FlatTestScene::Register(world);
    const int existing = world.scenes().indexOf(name);
    if (existing >= 0) return existing;
    return world.scenes().add(std::string(name), &build);
}

Qelv_CarController* DriveScene::Load(vl::World& world) {
    const int index = Register(world);
    // The scope lasts until the function returns, so it covers the load, the terrain set-up and
    // the final lookup.
    vl::World::Scope scope(world);
    world.scenes().loadNow(index);
    // The manager is looked up only after loadNow, when the scene's objects exist.
    if (auto* manager = world.find<Qelv_SceneManager>()) manager->InitTerrains();
    // Null when the loaded world has no car controller, so callers must check.
    return world.find<Qelv_CarController>();
}
