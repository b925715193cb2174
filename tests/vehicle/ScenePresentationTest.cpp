// The scene's dressing: day-night hooks, sky and reflection cycling, the recording aid, the lamp
// animators, the overhead follow camera and the car scale tool, and the drive scene that wears them.
#include "VehicleFixture.h"

#include "engine/input/Input.h"
#include "engine/render/FrameSettings.h"
#include "engine/render/Light.h"
#include "game/content/DriveScene.h"
#include "game/root/CarScaler.h"
#include "game/root/FollowPlayer.h"
#include "game/root/LightSlider.h"
#include "game/root/OrlekWeatherDayNight.h"
#include "game/root/PoliceSiren.h"
#include "game/root/SkyBoxAndRefProbe.h"
#include "game/root/VideCekmeManager.h"
#include "game/vehicle/camera/Qelv_Camera.h"

#include <gtest/gtest.h>

using namespace vehicle_test;
using vl::Vec3;

namespace {
// Makes n child entities under the parent, each switched off before it is handed out, so a lamp
// that later reads as lit was lit by the component under test. The refs keep creation order, so
// list position i is "Lamp" plus i.
std::vector<vl::Ref<vl::Entity>> lamps(TestWorld& t, vl::Entity& parent, int n) {
    std::vector<vl::Ref<vl::Entity>> out;
    for (int i = 0; i < n; ++i) {
        auto& e = t.world.createEntity("Lamp" + std::to_string(i), &parent);
        e.setActive(false);
        out.push_back(e.ref());
    }
    return out;
}
// Folds the lamps' state into one number that a test can compare. Exactly one lit lamp gives its
// index; anything else gives -count - 1, so none lit is -1 and two lit is -3, and neither can be
// mistaken for an index. Refs that point to nothing count as unlit.
int lit(const std::vector<vl::Ref<vl::Entity>>& list) {
    int index = -1, count = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto* e = list[i].get(); e && e->activeSelf()) index = static_cast<int>(i), ++count;
    return count == 1 ? index : -count - 1;
}
} // namespace

TEST(ScenePresentation, SkyAndReflectionsCycleBothWaysAndShowTheirIndices) {
    TestWorld t;
    auto& scene = t.world.scenes().active();
    auto& e = t.world.createEntity("Sky");
    auto& sky = e.add<SkyBoxAndRefProbe>();
    auto& skyText = t.world.createEntity("SkyText").add<vl::ui::Label>();
    auto& probeText = t.world.createEntity("ProbeText").add<vl::ui::Label>();
    sky.currentSkyboxIndexTxt = vl::refTo(&skyText);
    sky.currentProbeIndexTxt = vl::refTo(&probeText);
    sky.skyGeri(); // no materials: nothing happens
    EXPECT_EQ(sky.currentSkyboxIndex, 0);
    EXPECT_EQ(vl::SceneLighting::of(scene).ambientRefreshes(), 0);
    for (int i = 0; i < 3; ++i)
        sky.skyboxMaterials.push_back(std::make_shared<vl::Material>("Sky" + std::to_string(i)));
    // Stepping back from index 0 of three skies wraps to 2. The step also puts the material on the
    // scene, writes the index into the label and refreshes the ambient light once; the earlier
    // call on an empty list left that counter at 0.
    sky.skyGeri();
    EXPECT_EQ(sky.currentSkyboxIndex, 2);
    EXPECT_EQ(vl::SceneLighting::of(scene).skyMaterial, sky.skyboxMaterials[2]);
    EXPECT_EQ(skyText.text, "2");
    EXPECT_EQ(vl::SceneLighting::of(scene).ambientRefreshes(), 1);
    sky.skyIleri();
    EXPECT_EQ(sky.currentSkyboxIndex, 0);

    // Four skies and two cubemaps at 3 and 1: forward together wraps both to 0.
    sky.skyboxMaterials.push_back(std::make_shared<vl::Material>("Sky3"));
    // The two lists have different lengths on purpose: four skies and two cubemaps show that each
    // index wraps at its own list's size. Going back from 0 and 0 then gives 3 and 1.
    sky.reflectionCubemaps = {"Cube0", "Cube1"};
    sky.currentSkyboxIndex = 3;
    sky.currentProbeIndex = 1;
    sky.topluIleri();
    EXPECT_EQ(sky.currentSkyboxIndex, 0);
    EXPECT_EQ(sky.currentProbeIndex, 0);
    EXPECT_EQ(vl::SceneLighting::of(scene).reflectionCubemap, "Cube0");
    EXPECT_EQ(probeText.text, "0");
    sky.topluGeri();
    EXPECT_EQ(sky.currentSkyboxIndex, 3);
    EXPECT_EQ(sky.currentProbeIndex, 1);
    EXPECT_EQ(skyText.text, "3");
    EXPECT_EQ(probeText.text, "1");
}

TEST(ScenePresentation, ChaseLightsStepEveryDelayAndNeverSpinOnMissingLamps) {
    TestWorld t;
    auto& root = t.world.createEntity("Chase");
    // The entity stays inactive until its lamps are assigned, so the component first becomes
    // active with a filled list.
    root.setActive(false);
    auto& chase = root.add<LightSlider>();
    chase.lights = lamps(t, root, 3);
    root.setActive(true);
    std::vector<int> seen;
    for (int step = 0; step < 5; ++step) {
        // The sample is taken before the frames run, so the first one shows that activation alone
        // lights lamp 0. After that, five frames of 0.02 s make one step, and the fourth sample is
        // back at lamp 0.
        seen.push_back(lit(chase.lights));
        t.frames(5, 0.02f); // 0.1 s
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
    chase.setEnabled(false);
    const int last = lit(chase.lights);
    t.frames(20);
    EXPECT_EQ(lit(chase.lights), last) << "the lit lamp stays lit";

    // A list of only missing lamps waits at each step instead of looping within the frame.
    auto& ghosts = t.world.createEntity("Ghosts").add<LightSlider>();
    // Three refs that point to nothing. A component that skipped ahead to the next lamp without
    // waiting would never return from the frames below, so getting past them is itself the check.
    ghosts.lights.resize(3);
    t.frames(10);
    auto& empty = t.world.createEntity("Empty").add<LightSlider>();
    t.frames(10);
    EXPECT_TRUE(empty.enabled());
}

TEST(ScenePresentation, SirenAlternatesItsTwoLampsAndKeepsTheLastStateWhenStopped) {
    TestWorld t;
    auto& post = t.world.createEntity("Post");
    // As with the chase lights, both lamps are in place before the siren becomes active. Lamp A is
    // list index 0 and lamp B index 1, which makes the expected sequence 0, 1, 0, 1.
    post.setActive(false);
    auto& siren = post.add<PoliceSiren>();
    auto list = lamps(t, post, 2);
    siren.lightObjectA = list[0];
    siren.lightObjectB = list[1];
    post.setActive(true);
    std::vector<int> seen;
    for (int step = 0; step < 4; ++step) {
        seen.push_back(lit(list));
        t.frames(15, 0.02f); // 0.3 s
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1}));
    siren.setEnabled(false);
    const int last = lit(list);
    t.frames(30);
    EXPECT_EQ(lit(list), last);
}

TEST(ScenePresentation, NumberKeysHideAndShowTheCanvasesAndCycleTheCamera) {
    TestWorld t;
    auto& aid = t.world.createEntity("Recorder").add<VideCekmeManager>();
    auto& a = t.world.createEntity("CanvasA").add<vl::ui::Group>();
    auto& b = t.world.createEntity("CanvasB").add<vl::ui::Group>();
    aid.cg = {vl::refTo(&a), vl::refTo(&b)};
    auto& keys = vl::Input::of(t.world).keyboard();
    // One full key stroke: a tick with the key down, then a tick with it up, so that the next
    // stroke starts from a released key.
    auto press = [&](vl::Key k) {
        keys.press(k);
        t.tick();
        keys.release(k);
        t.tick();
    };
    press(vl::Key::Digit1);
    EXPECT_EQ(a.alpha(), 0);
    EXPECT_EQ(b.alpha(), 0);
    EXPECT_TRUE(t.logged("canvaslar kapatildi"));
    press(vl::Key::Digit2);
    EXPECT_EQ(a.alpha(), 1);
    EXPECT_EQ(b.alpha(), 1);
    EXPECT_TRUE(t.logged("canvaslar acildi"));
    press(vl::Key::Digit3); // no camera set: only the log line
    EXPECT_TRUE(t.logged("kamera degistirildi"));
}

TEST(ScenePresentation, TheOverheadCameraTheWeatherHooksAndTheScaleTool) {
    TestWorld t;
    auto& player = t.world.createEntity("Player");
    player.transform().setPositionAndRotation({3, 1, -7}, vl::Quat::euler(0, 40, 0));
    auto& cam = t.world.createEntity("Overhead");
    auto& follow = cam.add<FollowPlayer>();
    t.tick();
    // Without a player the camera keeps its starting position, and the tick must get through the
    // empty ref.
    EXPECT_EQ(cam.transform().position(), Vec3::zero()) << "nothing to follow";
    follow.Player = player.ref();
    t.tick();
    // x and z come from the player, while the height is 25 although the player stands at y 1.
    EXPECT_EQ(cam.transform().position(), (Vec3{3, 25, -7}));
    // Pitch 55 and roll 180 are fixed and the yaw of 40 is the player's. Comparing the forward and
    // up directions pins the whole orientation without depending on how the angles are split up or
    // on the sign of the quaternion.
    const vl::Quat want = vl::Quat::euler(55, 40, 180);
    EXPECT_LT(vl::angle(cam.transform().forward(), want * Vec3::forward()), 0.01f);
    EXPECT_LT(vl::angle(cam.transform().up(), want * Vec3::up()), 0.01f);

    auto& sunEntity = t.world.createEntity("Sun");
    auto& sun = sunEntity.add<vl::Light>();
    auto& weather = sunEntity.add<OrlekWeatherDayNight>();
    weather.sun = vl::refTo(&sun);
    weather.EnableShadows();
    EXPECT_EQ(sun.shadows, vl::LightShadows::Soft);
    weather.DisableShadows();
    EXPECT_EQ(sun.shadows, vl::LightShadows::None);
    weather.durumSorgula("Sonbahar");
    EXPECT_TRUE(t.logged("Sonbahar"));

    auto& model = t.world.createEntity("Model");
    model.transform().setLocalScale({2, 2, 2});
    auto& wheel = t.world.createEntity("Wheel", &model);
    wheel.transform().setLocalScale({0.5f, 0.25f, 0.5f});
    auto& scaler = model.add<CarScaler>();
    // The wheel's world scale starts at 2 * (0.5, 0.25, 0.5) = (1, 0.5, 1). Only y is off, so one
    // uniform factor could not bring it to (1, 1, 1).
    scaler.wheel = wheel.ref();
    scaler.AdjustCarScale();
    // carPrefab was left unset, and after the call it refers to the entity that carries the
    // scaler.
    EXPECT_EQ(scaler.carPrefab.get(), &model);
    EXPECT_NEAR((wheel.transform().lossyScale() - Vec3::one()).length(), 0, 1e-5f);
    EXPECT_TRUE(t.logged("Car scale adjusted to make the wheel's world scale 1."));
}

TEST(ScenePresentation, TheDriveSceneWearsItsDressing) {
    TestWorld t;
    auto* car = DriveScene::Load(t.world);
    // The pointer checks in this test are ASSERTs because the lines after them dereference the
    // result; a missing component ends the test with a message instead of a crash.
    ASSERT_NE(car, nullptr);
    auto* weather = t.world.find<OrlekWeatherDayNight>();
    ASSERT_NE(weather, nullptr);
    ASSERT_NE(weather->sun.get(), nullptr);
    // The test does not call EnableShadows here, so soft shadows must already be on once the scene
    // has loaded.
    EXPECT_EQ(weather->sun->shadows, vl::LightShadows::Soft);
    auto* sky = t.world.find<SkyBoxAndRefProbe>();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->skyboxMaterials.size(), 3u);
    auto* aid = t.world.find<VideCekmeManager>();
    ASSERT_NE(aid, nullptr);
    ASSERT_NE(aid->qelv_Camera.get(), nullptr);
    auto* chase = t.world.find<LightSlider>();
    ASSERT_NE(chase, nullptr);
    EXPECT_FALSE(chase->lights.empty());
    EXPECT_NE(t.world.find<PoliceSiren>(), nullptr);
    auto* follow = t.world.find<FollowPlayer>();
    ASSERT_NE(follow, nullptr);
    // The camera has to follow the very car that Load returned, not just some entity.
    EXPECT_EQ(follow->Player.get(), &car->entity());
    t.frames(10);
    // Mode is read before the key goes down, because the check at the end asks for a change and
    // not for a particular mode.
    EXPECT_NEAR(follow->transform().position().y, 25, 1e-4f);
    // Key 3 moves the vehicle camera on.
    const auto mode = aid->qelv_Camera->cameraMode;
    auto& keys = vl::Input::of(t.world).keyboard();
    keys.press(vl::Key::Digit3);
    t.tick();
    keys.release(vl::Key::Digit3);
    EXPECT_NE(aid->qelv_Camera->cameraMode, mode);
}
