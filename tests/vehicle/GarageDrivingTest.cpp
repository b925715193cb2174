// The performance levels on the default sedan driven on the flat ground, on the real physics:
// each upgrade moves its driving figure the right way.
#include "VehicleFixture.h"

#include "game/content/FlatTestScene.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

namespace {

struct Figures {
    float secondsTo100 = -1; // full throttle from rest
    float stopMetres = -1;   // from 100 km/h on a third of the brake pedal
    float speedAfter20s = -1;
};

// One sedan with the given levels applied, then measured the way the vehicle bench measures.
Figures measure(void (*apply)(Qelv_VehicleUpgrade_UpgradeManager&)) {
    TestWorld t;
    Qelv_CarController* car = FlatTestScene::Load(t.world);
    auto inputs = std::make_shared<Qelv_Inputs>();
    car->Inputs()->OverrideInputs(inputs);
    t.frames(50);
    apply(*car->Customizer()->UpgradeManager());
    Figures f;
    *inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 20 * 50; ++i) {
        t.tick();
        if (f.secondsTo100 < 0 && car->speed >= 100) {
            f.secondsTo100 = (i + 1) * 0.02f;
            // Full braking is held at the tyres' grip by the anti-lock aid whatever the torque;
            // a third of the pedal is limited by the brake torque, which the level raises.
            *inputs = Qelv_Inputs(0, 0.3f, 0, 0, 0, 0, 0, 0);
            const float startZ = car->transform().position().z;
            for (int s = 0; s < 15 * 50 && car->speed > 0.5f; ++s)
                t.tick();
            f.stopMetres = car->transform().position().z - startZ;
            *inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
            break;
        }
    }
    TestWorld top;
    car = FlatTestScene::Load(top.world);
    car->Inputs()->OverrideInputs(inputs);
    top.frames(50);
    apply(*car->Customizer()->UpgradeManager());
    *inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < 20 * 50; ++i)
        top.tick();
    f.speedAfter20s = car->speed;
    return f;
}

TEST(Garage, UpgradeLevelsMoveTheDrivingFiguresTheRightWay) {
    const Figures stock = measure([](Qelv_VehicleUpgrade_UpgradeManager&) {});
    ASSERT_GT(stock.secondsTo100, 0);
    ASSERT_GT(stock.stopMetres, 0);

    const Figures engine =
        measure([](Qelv_VehicleUpgrade_UpgradeManager& u) { u.UpgradeEngineWithoutSave(5); });
    EXPECT_LT(engine.secondsTo100, stock.secondsTo100 * 0.97f) << "20 % more torque";

    const Figures brake =
        measure([](Qelv_VehicleUpgrade_UpgradeManager& u) { u.UpgradeBrakeWithoutSave(5); });
    EXPECT_LT(brake.stopMetres, stock.stopMetres * 0.97f) << "20 % more brake torque for the same pedal";

    const Figures speed =
        measure([](Qelv_VehicleUpgrade_UpgradeManager& u) { u.UpgradeSpeedWithoutSave(5); });
    EXPECT_GT(speed.secondsTo100, stock.secondsTo100) << "a taller final drive gives less wheel torque";
    EXPECT_GT(speed.speedAfter20s, stock.speedAfter20s) << "and more speed once the gears are long";

    std::printf("stock: %.2f s to 100, %.1f m stop, %.1f km/h at 20 s\n", stock.secondsTo100,
                stock.stopMetres, stock.speedAfter20s);
    std::printf("engine 5: %.2f s; brake 5: %.1f m; speed 5: %.2f s, %.1f km/h at 20 s\n",
                engine.secondsTo100, brake.stopMetres, speed.secondsTo100, speed.speedAfter20s);
}

TEST(Garage, HandlingLevelScalesTheTractionHelperAndRestoreTakesItBack) {
    TestWorld t;
    Qelv_CarController* car = FlatTestScene::Load(t.world);
    t.frames(5);
    auto* u = car->Customizer()->UpgradeManager();
    auto* stability = car->entity().findInChildren<Qelv_Stability>();
    const float stock = stability->tractionHelperStrength;
    u->UpgradeHandlingWithoutSave(5);
    EXPECT_FLOAT_EQ(stability->tractionHelperStrength, stock * 1.2f);
    u->Restore();
    EXPECT_FLOAT_EQ(stability->tractionHelperStrength, stock);
}

} // namespace
