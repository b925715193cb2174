// The vehicle camera and its mounts as numbers, against a scripted car whose velocity the test
// sets (no physics world), and the occlusion pull-in in the drive scene with a wall.
#include "engine/render/Camera.h"
#include "VehicleFixture.h"
#include "engine/physics/Collider.h"
#include "game/content/DriveScene.h"
#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/camera/Qelv_CinematicCamera.h"
#include "game/vehicle/camera/Qelv_FixedCamera.h"
#include "game/vehicle/camera/Qelv_HoodCamera.h"
#include "game/vehicle/camera/Qelv_ShowroomCamera.h"
#include "game/vehicle/camera/Qelv_WheelCamera.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vehicle_test;
using Mode = Qelv_Camera::CameraMode;

namespace {
// Puts a camera rig and a car of given velocity into a world, so that the camera's numbers follow
// from speed, yaw and settings alone. Tests tune the camera through a callback, set the velocity
// in the car's own frame, run frames and compare fields such as the target field of view with
// table values. Most table rows build a fresh Rig, so smoothing and orbit do not carry over
// between them. The showroom and wall tests use a plain TestWorld instead, the latter with the
// full drive scene.
struct Rig : TestWorld {
    ScriptedCar car;
    Qelv_Camera* camera = nullptr;
    explicit Rig(bool mounts = false, const std::function<void(Qelv_Camera&)>& tune = {}) {
        settingsWithoutPresets();
        Qelv_SceneManager::Instance();
        // The rig first: the car's arrival gives it its target.
        auto& rigEntity = world.createEntity("Rig");
        auto& eye = world.createEntity("Eye", &rigEntity);
        eye.setTag("MainCamera");
        eye.add<vl::Camera>();
        camera = &rigEntity.add<Qelv_Camera>();
        // Auto focus would fit the distance to the car's size, and the pose checks rely on the
        // fixed 6.5.
        camera->TPSAutoFocus = false;
        camera->TPSFreeFall = false;
        // Tuning runs before the car exists, so the changed settings already hold when the camera
        // takes its target.
        if (tune) tune(*camera);
        car = makeScriptedCar(world, {}, [mounts](vl::Entity& root) {
            if (!mounts) return;
            root.world().createEntity("Hood", &root).add<Qelv_HoodCamera>();
            root.world().createEntity("Wheel", &root).add<Qelv_WheelCamera>();
        });
    }
    // Local velocity (m/s) in the car's frame.
    void drive(vl::Vec3 local) { car.body->setVelocity(car.root->transform().rotation() * local); }
};
} // namespace

TEST(VehicleCamera, ModeCycleSkipsWhatIsMissing) {
    struct Case {
        bool mounts, top;
        // Each list starts after TPS and ends with the wrap back to it. Without mounts FPS and
        // WHEEL drop out, and TOP appears only when its setting is on.
        std::vector<Mode> cycle;
    } cases[] = {
        {true, false, {Mode::FPS, Mode::WHEEL, Mode::FIXED, Mode::CINEMATIC, Mode::TPS}},
        {false, false, {Mode::FIXED, Mode::CINEMATIC, Mode::TPS}},
        {false, true, {Mode::FIXED, Mode::CINEMATIC, Mode::TOP, Mode::TPS}},
    };
    for (const auto& c : cases) {
        Rig r(c.mounts, [&](Qelv_Camera& cam) { cam.useTopCameraMode = c.top; });
        for (Mode expected : c.cycle) {
            r.camera->ChangeCamera();
            EXPECT_EQ(r.camera->cameraMode, expected);
            r.frames(1); // each change resets the rig on the next late frame
        }
    }
    Rig r;
    r.camera->ChangeCamera(); // FIXED, position 3
    r.camera->cinematicCam();
    EXPECT_EQ(r.camera->cameraMode, Mode::CINEMATIC);
    r.camera->normalCam();
    EXPECT_EQ(r.camera->cameraMode, Mode::TPS);
    // cinematicCam and normalCam change the mode but not the cycle position, which is still at
    // FIXED. The next step therefore gives CINEMATIC; counted from the current TPS it would have
    // been FIXED, as this rig has no mounts.
    r.camera->ChangeCamera();
    EXPECT_EQ(r.camera->cameraMode, Mode::CINEMATIC) << "the cycle goes on from its own position";
}

TEST(VehicleCamera, ChasePoseAtRest) {
    Rig r;
    // 100 frames are two seconds, which gives the smoothed pose time to settle.
    r.frames(100);
    const auto& rig = r.camera->transform();
    // behind the car by the distance, up by the height, forward by the offset; pitched down
    EXPECT_NEAR(rig.position().x, 0, 1e-3f);
    EXPECT_NEAR(rig.position().y, 1.5f, 1e-3f);
    EXPECT_NEAR(rig.position().z, 0.2f - 6.5f, 1e-3f);
    EXPECT_NEAR(rig.eulerAngles().x, 7.5f, 1e-2f);
    EXPECT_FLOAT_EQ(r.camera->targetFieldOfView, 40);
    EXPECT_EQ(r.camera->shakeIntensity, 0);
}

TEST(VehicleCamera, FieldOfViewAndTopSizeBySpeed) {
    // In TPS the target fits 40 plus 20 × |km/h| / 150, held at 60: 75 km/h gives 50, forwards or
    // in reverse. In TOP it fits 10 plus 10 × km/h / 100, held at 20: 50 km/h gives 15.
    struct Case {
        float kmh;
        Mode mode;
        float target;
    } cases[] = {{0, Mode::TPS, 40},   {75, Mode::TPS, 50}, {150, Mode::TPS, 60}, {300, Mode::TPS, 60},
                 {-75, Mode::TPS, 50}, {50, Mode::TOP, 15}, {100, Mode::TOP, 20}, {200, Mode::TOP, 20}};
    for (const auto& c : cases) {
        Rig r;
        r.camera->ChangeCamera(c.mode);
        r.drive({0, 0, c.kmh / 3.6f});
        r.frames(3);
        EXPECT_NEAR(r.camera->targetFieldOfView, c.target, 1e-3f) << c.kmh << " km/h";
        if (c.mode == Mode::TOP) {
            // In TOP the same number is used as the orthographic size, so one table column serves
            // both checks.
            EXPECT_NEAR(r.camera->actualCamera->orthographicSize, c.target, 1e-3f);
            EXPECT_NEAR(r.camera->pivot->transform().localPosition().z, -100, 1e-3f);
            // The offset grows with speed up to 100 km/h and then stays: 50 km/h gives 5, and both
            // 100 and 200 give 10.
            EXPECT_NEAR(r.camera->topCameraDistanceOffset, 10 * std::min(c.kmh / 100, 1.0f), 1e-3f);
        }
    }
}

TEST(VehicleCamera, ShakeOnlyInTheSecondChaseVariantAndOnlyForward) {
    // Intensity is the forward speed over 100 km/h in TPS2, so 50 gives 0.5. Reversing gives zero,
    // and so does TPS1 at any speed listed.
    struct Case {
        Qelv_Camera::TPSMode variant;
        float kmh;
        float intensity;
    } cases[] = {{Qelv_Camera::TPSMode::TPS2, 100, 1},
                 {Qelv_Camera::TPSMode::TPS2, 50, 0.5f},
                 {Qelv_Camera::TPSMode::TPS2, -50, 0},
                 {Qelv_Camera::TPSMode::TPS1, 100, 0}};
    for (const auto& c : cases) {
        Rig r(false, [&](Qelv_Camera& cam) { cam.tPSMode = c.variant; });
        r.drive({0, 0, c.kmh / 3.6f});
        float largest = 0;
        // The offset changes from frame to frame, so the largest value over 200 frames is judged
        // and not a single sample.
        for (int i = 0; i < 200; ++i) {
            r.frames(1);
            largest =
                std::max({largest, std::fabs(r.camera->shakeOffset.x), std::fabs(r.camera->shakeOffset.y)});
        }
        EXPECT_NEAR(r.camera->shakeIntensity, c.intensity, 1e-4f) << c.kmh;
        EXPECT_LE(largest, 0.5f * c.intensity + 1e-5f) << "at most 0.05 m and 0.25 degrees";
        if (c.intensity > 0) {
            // The upper bound alone would also pass with no shake at all, so a moving camera must
            // show some.
            EXPECT_GT(largest, 0.01f);
        }
    }
}

TEST(VehicleCamera, TiltBySidewaysSpeedInTheCarsFrame) {
    // TPS2 leans against the sideways speed by 0.6 per m/s and stops at 6: 5 m/s gives -3, while
    // 20 would give -12. TPS1 leans the other way after one frame and is not proportional: 0.5 m/s
    // gives 0.015, and ten times the speed gives twenty times the tilt.
    struct Case {
        Qelv_Camera::TPSMode variant;
        float yaw, sideways;
        float tilt;
    } cases[] = {{Qelv_Camera::TPSMode::TPS2, 0, 5, -3},
                 {Qelv_Camera::TPSMode::TPS2, 0, 20, -6},
                 {Qelv_Camera::TPSMode::TPS1, 0, 5, 0.3f},
                 {Qelv_Camera::TPSMode::TPS1, 0, 0.5f, 0.015f},
                 {Qelv_Camera::TPSMode::TPS1, 90, 5, 0.3f}};
    for (const auto& c : cases) {
        Rig r(false, [&](Qelv_Camera& cam) { cam.tPSMode = c.variant; });
        // The yaw is set before the velocity, which drive turns by the car's rotation. The row at
        // 90 degrees moves along another world axis and must still give the tilt of the row at
        // zero.
        r.car.root->transform().setRotation(vl::Quat::euler(0, c.yaw, 0));
        r.drive({c.sideways, 0, 0});
        r.frames(1);
        EXPECT_NEAR(r.camera->TPSTiltAngle, c.tilt, 1e-4f) << c.sideways << " m/s at yaw " << c.yaw;
    }
}

TEST(VehicleCamera, AccelerationLeanFromTheVelocityChange) {
    Rig r(false, [](Qelv_Camera& cam) { cam.TPSDynamic = true; });
    r.drive({1, 0, 20}); // 72 km/h
    // Steady frames let the camera store this velocity. Without them the jump from rest to 20 m/s
    // would count as the change, not the 0.05 that follows.
    r.frames(2);
    r.drive({1, 0, 20.05f});
    r.tick(0.02f);
    // 72 km/h gives 0.64. The forward part is then 0.05 × 1.75 × 0.64 = 0.056, from the change in
    // speed. The sideways part is 1 × 0.04 × 0.64 = 0.0256, from the sideways speed itself, which
    // did not change. Using 72 instead of the slightly higher final speed stays within the
    // tolerance.
    const float fade = 1 - 72.0f / 200;
    EXPECT_NEAR(r.camera->acceleration.z, 0.05f * 1.75f * fade, 1e-3f);
    EXPECT_NEAR(r.camera->acceleration.x, 1 * 0.04f * fade, 1e-3f);
    EXPECT_EQ(r.camera->acceleration.y, 0);
    ASSERT_NE(r.camera->TPSAccelerationPoint.get(), nullptr);
}

TEST(VehicleCamera, OrbitStartsFromTheHeadingOnlyWhereItIsAbsoluteAndReturnsAtSpeed) {
    struct Case {
        Qelv_Camera::TPSMode variant;
        float orbitAfterDrag;
    } cases[] = {{Qelv_Camera::TPSMode::TPS2, 30}, {Qelv_Camera::TPSMode::TPS1, 5}};
    for (const auto& c : cases) {
        Rig r(false, [&](Qelv_Camera& cam) { cam.tPSMode = c.variant; });
        r.car.root->transform().setRotation(vl::Quat::euler(0, 30, 0));
        r.frames(1);
        vl::ui::PointerEvent drag;
        drag.delta = {50, 0};
        r.camera->OnDrag(drag);
        r.frames(1);
        EXPECT_NEAR(r.camera->orbitX, c.orbitAfterDrag, 1e-3f);
        r.frames(150); // 3 s standing: the orbit stays
        EXPECT_NEAR(r.camera->orbitX, c.orbitAfterDrag, 1e-3f);
        r.drive({0, 0, 30 / 3.6f});
        r.frames(1);
        // The return is complete in a single frame and goes to zero in both variants, also where
        // the orbit had started from the heading of 30.
        EXPECT_EQ(r.camera->orbitX, 0) << "at 25 km/h or more it returns behind the car";
    }
}

TEST(FixedCamera, FieldOfViewByDistanceAndANewSpotAhead) {
    struct Case {
        float distance, fov;
    } cases[] = {{4, 64}, {20, 36}, {40, 20}};
    // The view narrows with distance but not evenly: it loses 28 degrees from 4 to 20 m and 16
    // from 20 to 40 m.
    for (const auto& c : cases) {
        Rig r;
        auto* fixed = r.camera->FixedCamera();
        fixed->transform().setPosition({c.distance, 0, 0});
        r.camera->ChangeCamera(Mode::FIXED);
        r.frames(2);
        ASSERT_TRUE(fixed->canTrackNow);
        EXPECT_NEAR(r.camera->targetFieldOfView, c.fov, 1e-3f) << c.distance << " m";
    }
    Rig r;
    auto* fixed = r.camera->FixedCamera();
    // 60 m behind the car is out of range, so the camera has to pick a new spot. The expected 45 m
    // is 90 % of a range of 50.
    fixed->transform().setPosition({0, 0, -60});
    r.camera->ChangeCamera(Mode::FIXED);
    r.frames(2);
    const vl::Vec3 p = fixed->transform().position();
    EXPECT_NEAR(std::hypot(p.x, p.z), 45, 1e-2f) << "90 % of the range ahead";
    // atan2 of x over z is zero straight ahead, so the limit allows about 15 degrees to either
    // side and rejects a spot behind the car, which would give nearly 180.
    EXPECT_LE(std::fabs(std::atan2(p.x, p.z)) * vl::math::rad2deg, 15.01f);
    EXPECT_GE(p.y, 2.5f);
    EXPECT_LE(p.y, 7.5f);
    r.camera->ChangeCamera(Mode::TPS);
    r.frames(1);
    EXPECT_FALSE(fixed->canTrackNow) << "every reset stops the tracking";
}

TEST(CinematicCamera, SwingsRoundToFaceTheCarFromTenMetresAhead) {
    Rig r;
    auto* cinematic = r.camera->CinematicCamera();
    ASSERT_NE(cinematic->pivot.get(), nullptr) << "the pivot exists from creation";
    r.camera->ChangeCamera(Mode::CINEMATIC);
    // Six seconds of frames let the swing finish before the end pose is read.
    r.frames(300);
    const auto& t = cinematic->transform();
    EXPECT_NEAR(t.position().z, 10, 1e-2f);
    // From 10 m ahead a yaw of 180 looks back along z to the car. The rig itself hangs under the
    // cinematic pivot and so moves with it.
    EXPECT_NEAR(t.eulerAngles().y, 180, 0.1f);
    EXPECT_NEAR(r.camera->targetFieldOfView, 60, 1e-3f);
    EXPECT_EQ(r.camera->transform().parent(), &cinematic->pivot->transform());
}

TEST(ShowroomCamera, OrbitsItsTargetWithThePitchHeld) {
    struct Case {
        float angle, clamped;
    } cases[] = {{-370, 5}, {20, 20}, {50, 35}, {400, 35}, {-5, 5}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Qelv_ShowroomCamera::ClampAngle(c.angle, 5, 35), c.clamped) << c.angle;
    TestWorld t;
    auto& target = t.world.createEntity("Car");
    target.transform().setPosition({1, 0, 2});
    auto& show = t.world.createEntity("Showroom").add<Qelv_ShowroomCamera>();
    show.target = target.ref();
    // With smoothing off the position matches the orbit angles exactly and can be compared with a
    // computed point.
    show.smooth = false;
    show.orbitY = 20;
    t.frames(50); // one second turns it by 5 degrees
    EXPECT_NEAR(show.orbitX, 5, 1e-3f);
    // Eight metres behind the target, turned by pitch 20 and yaw 5, then moved to the target's
    // position.
    const vl::Vec3 expected = vl::Quat::euler(20, 5, 0) * vl::Vec3{0, 0, -8} + vl::Vec3{1, 0, 2};
    EXPECT_NEAR(vl::distance(show.transform().position(), expected), 0, 1e-3f);
    vl::ui::PointerEvent drag;
    // An upward drag of -100 raises the pitch from 20 past its limit, so the next frame holds it
    // at 35.
    drag.delta = {0, -100};
    show.OnDrag(drag);
    t.frames(1);
    EXPECT_FLOAT_EQ(show.orbitY, 35);
    show.target = {};
    // Capture has to be on before the frame in which the camera finds its target gone, logs the
    // message and disables itself.
    t.world.log().capture(true);
    t.frames(1);
    EXPECT_FALSE(show.enabled());
    EXPECT_TRUE(t.world.log().contains("Camera target not found!"));
}

TEST(VehicleCamera, AWallBehindTheCarPullsTheChaseCameraInAndSendsTheWheelModeBack) {
    TestWorld t;
    auto* car = DriveScene::Load(t.world);
    auto* camera = t.world.find<Qelv_Camera>();
    ASSERT_NE(camera, nullptr);
    t.frames(150);
    EXPECT_GT(camera->TPSDistance, 5.0f) << "fitted to the sedan";
    // The fitted distance is replaced by a known one, and setting the target again starts the
    // camera afresh with it. At 6.5 m the camera would stand beyond the wall, so the wall must
    // pull it in.
    camera->TPSAutoFocus = false;
    camera->TPSDistance = 6.5f;
    camera->SetTarget(car);
    auto& wall = t.world.createEntity("Wall");
    wall.transform().setPosition(car->transform().position() + vl::Vec3{0, 1, -3});
    wall.add<vl::BoxShape>(vl::Vec3{10, 4, 0.2f});
    t.frames(120);
    ASSERT_EQ(camera->cameraTarget.playerVehicle.get(), car);
    ASSERT_NE(camera->actualCamera.get(), nullptr);
    EXPECT_TRUE(camera->actualCamera->entity().activeInHierarchy());
    EXPECT_TRUE(camera->actualCamera->isActiveAndEnabled());
    EXPECT_TRUE(camera->IsCameraActive());
    // The wall is 0.2 thick around z = -3 from the car, so its near face is at -2.9, and a gap of
    // 0.2 puts the camera at -2.7.
    EXPECT_NEAR(camera->transform().position().z, car->transform().position().z - 3 + 0.1f + 0.2f, 0.05f)
        << "0.2 m in front of the wall";
    // The wheel mode (this car has no wheel mount, so the rig stays where it is put) falls
    // back to the chase camera once a step finds the wall.
    camera->ChangeCamera(Mode::WHEEL);
    t.frames(1);
    // At 5 m behind the car the rig is beyond the wall at 3 m. It is placed after the frame that
    // handles the mode change, so that this reset cannot undo the placement.
    camera->transform().setPosition(car->transform().position() + vl::Vec3{0, 1, -5});
    t.frames(2);
    EXPECT_EQ(camera->cameraMode, Mode::TPS);
    t.world.destroy(wall);
    t.frames(5);
    EXPECT_FALSE(camera->occluded) << "the flag follows each step's test";
}
