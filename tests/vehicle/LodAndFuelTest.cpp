// The level of detail switching the car's costly features by the main camera's distance, and
// the fuel tank burning fuel with the engine's rpm and stopping it when empty.
#include "VehicleFixture.h"

#include "engine/render/Camera.h"
#include "game/vehicle/audio/Qelv_Audio.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/damage/Qelv_Particles.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/others/Qelv_FuelTank.h"
#include "game/vehicle/others/Qelv_Lod.h"
#include "game/vehicle/others/Qelv_WheelBlur.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

namespace {
// A scripted car with every feature the level of detail switches, a fuel tank, and a main
// camera on the z axis.
struct LodCar : TestWorld {
    ScriptedCar car;
    Qelv_Lod* lod = nullptr;
    Qelv_FuelTank* tank = nullptr;
    vl::Entity* eye = nullptr;
    explicit LodCar(float lodFactor = 0.8f, float fuel = 60) {
        settingsWithoutPresets();
        Qelv_SceneManager::Instance();
        eye = &world.createEntity("Eye");
        eye->setTag("MainCamera");
        eye->add<vl::Camera>();
        car = makeScriptedCar(world, {}, [lodFactor, fuel](vl::Entity& root) {
            auto& w = root.world();
            w.createEntity("Lights", &root).add<Qelv_Lights>();
            w.createEntity("Audio", &root).add<Qelv_Audio>();
            w.createEntity("Damage", &root).add<Qelv_Damage>();
            w.createEntity("Particles", &root).add<Qelv_Particles>();
            auto* addons = root.childNamed("Addons");
            w.createEntity("WheelBlur", addons).add<Qelv_WheelBlur>();
            auto& tank = w.createEntity("FuelTank", addons).add<Qelv_FuelTank>();
            tank.fuelTankCapacity = fuel;
            w.createEntity("Lod", &root).add<Qelv_Lod>().lodFactor = lodFactor;
        });
        lod = car.root->LOD();
        tank = car.root->OtherAddonsManager()->FuelTank();
    }
    void cameraAt(float metres) { eye->transform().setPosition({0, 0, metres}); }

    // What is on: alignment and skidmarks of every wheel, lights, audio, aerodynamics, stability,
    // damage, particles, wheel blur.
    std::vector<bool> features() {
        auto* r = car.root;
        bool wheels = true;
        for (auto* w : {car.fl, car.fr, car.rl, car.rr})
            wheels = wheels && w->alignWheels && w->drawSkid;
        return {wheels,
                r->Lights()->enabled(),
                r->Audio()->enabled(),
                r->AeroDynamics()->enabled(),
                r->Stability()->enabled(),
                r->Damage()->enabled(),
                r->Particles()->enabled(),
                r->OtherAddonsManager()->WheelBlur()->enabled()};
    }
};
const std::vector<bool> everything(8, true), nothing(8, false);
const std::vector<bool> audioOnly{false, false, true, false, false, false, false, false};
} // namespace

TEST(VehicleLod, FeaturesSwitchByTheCameraDistanceScaledByTheFactor) {
    struct Case {
        float lodFactor, metres;
        int level;
        std::vector<bool> on;
    } cases[] = {
        // The default factor 0.8 scales the bounds 50, 60, 75 m by 1.2778.
        {0.8f, 10, 0, everything},
        {0.8f, 63.5f, 0, everything},
        {0.8f, 64.5f, 1, audioOnly},
        {0.8f, 70, 1, audioOnly},
        {0.8f, 77.5f, 2, nothing},
        {0.8f, 96.5f, 3, nothing},
        // Factors clamp to 0.5 and 1.5.
        {0, 26, 1, audioOnly},
        {0, 24, 0, everything},
        {5, 74, 0, everything},
        {5, 76, 1, audioOnly},
    };
    for (const auto& c : cases) {
        LodCar t(c.lodFactor);
        t.cameraAt(c.metres);
        t.frames(2); // the manager takes the main camera in the physics step
        EXPECT_EQ(t.lod->currentLODLevel, c.level) << c.lodFactor << " at " << c.metres << " m";
        EXPECT_EQ(t.features(), c.on) << c.lodFactor << " at " << c.metres << " m";
    }
}

TEST(VehicleLod, ComingBackNearTurnsEverythingOnAgain) {
    LodCar t;
    t.cameraAt(200);
    t.frames(2);
    EXPECT_EQ(t.features(), nothing);
    t.cameraAt(5);
    t.tick();
    EXPECT_EQ(t.lod->currentLODLevel, 0);
    EXPECT_EQ(t.features(), everything);
}

TEST(VehicleLod, ForcedLevelsAndNoCamera) {
    {
        LodCar t;
        t.cameraAt(200);
        t.lod->forceToFirstLevel = true;
        t.frames(2);
        EXPECT_EQ(t.features(), everything);
        t.lod->forceToFirstLevel = false;
        t.lod->forceToLatestLevel = true; // level 2, not 3: only the audio differs from level 1
        t.cameraAt(5);
        t.tick();
        EXPECT_EQ(t.lod->currentLODLevel, 2);
        EXPECT_EQ(t.features(), nothing);
    }
    {
        LodCar t;
        t.eye->setTag("Untagged");
        t.cameraAt(200);
        t.frames(2);
        EXPECT_EQ(t.lod->GetLODLevel(), 0) << "without a main camera the car stays at level 0";
        EXPECT_EQ(t.features(), everything);
    }
}

TEST(VehicleFuelTank, BurnsWithTheRpmOfARunningEngineOnly) {
    LodCar t;
    t.frames(3);
    const float before = t.tank->fuelTankCapacity;
    t.tick();
    const float rpm = t.car.engine->engineRPM;
    ASSERT_GT(rpm, 0);
    // At 3000 rpm and consumption 20 the tank loses 0.03 per second.
    EXPECT_NEAR(before - t.tank->fuelTankCapacity, 0.02f * rpm * 20 * 0.05f * 1e-5f, 1e-7f);
    EXPECT_NEAR(t.tank->currentFuelConsumption, 0.02f * rpm * 20 * 0.05f, 1e-4f);
    EXPECT_NEAR(t.tank->fuelTankFillAmount, before / 60, 1e-6f);

    t.car.root->KillEngine();
    const float off = t.tank->fuelTankCapacity;
    t.frames(10);
    EXPECT_EQ(t.tank->fuelTankCapacity, off);
}

TEST(VehicleFuelTank, AnEmptyTankStopsTheEngineAndStopsItAgainWhenRestarted) {
    LodCar t(0.8f, 1e-6f); // the first frame takes this as the full tank
    t.frames(5);
    EXPECT_EQ(t.tank->fuelTankCapacity, 0);
    EXPECT_FALSE(t.car.engine->engineRunning);
    EXPECT_EQ(t.tank->fuelTankFillAmount, 0);
    t.car.root->StartEngine();
    t.tick();
    EXPECT_FALSE(t.car.engine->engineRunning) << "stopped in the next frame that burns fuel";

    // Refilled, the engine runs again.
    t.tank->fuelTankCapacityDefault = 60;
    t.tank->Refill();
    EXPECT_EQ(t.tank->fuelTankCapacity, 60);
    t.car.root->StartEngine();
    t.tick();
    EXPECT_TRUE(t.car.engine->engineRunning);
}

TEST(VehicleFuelTank, WithoutStopEngineTheEmptyTankStaysAtZeroAndTheEngineRunsOn) {
    LodCar t(0.8f, 1e-6f);
    t.tank->stopEngine = false;
    t.frames(10);
    EXPECT_EQ(t.tank->fuelTankCapacity, 0);
    EXPECT_TRUE(t.car.engine->engineRunning);

    LodCar none(0.8f, 0); // a car built with no tank room reads empty, not 0 / 0
    none.frames(2);
    EXPECT_EQ(none.tank->fuelTankFillAmount, 0);
}

TEST(VehicleFuelTank, GasStationRefillAddsPerSecondUpToAFullTank) {
    LodCar t(0.8f, 10);
    t.frames(1);
    t.car.root->KillEngine();
    t.tank->fuelTankCapacity = 4;
    t.tick(0.1f);
    t.tank->Refill(2); // 2 per second over this 0.1 s frame
    EXPECT_FLOAT_EQ(t.tank->fuelTankCapacity, 4.2f);
    t.tank->Refill(1000);
    EXPECT_FLOAT_EQ(t.tank->fuelTankCapacity, 10);
}
