// Settings assets, part binding, the root's slots and readouts.
#include "VehicleFixture.h"

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/vehicle/base/Qelv_GetBounds.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/vehicle/others/Qelv_TrailerAttacher.h"

#include <gtest/gtest.h>

using namespace vehicle_test;

// Walks the settings as loaded, before any of the tests' own changes. Every preset's steering
// curve has to act as a factor: exactly 1 at standstill and never above 1 at the sampled speeds, 0
// to 300 in steps of 10. A curve holding steering angles instead of factors would fail at once.
TEST(VehicleSettings, ShippedAssetHasAtLeastThreePresetsWithFactorSteeringCurves) {
    TestWorld t;
    auto* s = Qelv_Settings::Instance();
    ASSERT_NE(s, nullptr);
    // This has to be an ASSERT: the lines below index presets 0 and 1, which would read past the
    // end of a shorter list.
    ASSERT_GE(s->behaviorTypes.size(), 3u);
    for (const auto& p : s->behaviorTypes) {
        EXPECT_FLOAT_EQ(p.steeringCurve.evaluate(0), 1) << p.behaviorName;
        for (float kmh = 0; kmh <= 300; kmh += 10)
            EXPECT_LE(p.steeringCurve.evaluate(kmh), 1) << p.behaviorName << " at " << kmh;
    }
    EXPECT_TRUE(s->behaviorTypes[1].driftMode);
    EXPECT_EQ(s->SelectedBehaviorType(), &s->behaviorTypes[0]);
    // The selection depends on the override flag as well as on the index. With the flag off the
    // answer is null, not the first preset, so callers must be ready for no preset at all.
    s->overrideBehavior = false;
    EXPECT_EQ(s->SelectedBehaviorType(), nullptr);
}

TEST(VehicleSettings, NewPresetRecordHoldsTheDefaults) {
    // A bare record, built without any asset or world, so every value checked here comes from the
    // type's own member defaults.
    const Qelv_Settings::BehaviorType p;
    EXPECT_TRUE(p.ABS && p.ESP && p.TCS && p.steeringHelper && p.tractionHelper);
    EXPECT_FALSE(p.driftMode);
    ASSERT_EQ(p.steeringCurve.size(), 5u);
    EXPECT_FLOAT_EQ(p.steeringCurve.evaluate(50), 0.5f);
    // The expected value is a quotient, 5 / 40 = 0.125. The default curve thus falls from 0.5 at
    // 50 to an eighth at 200.
    EXPECT_FLOAT_EQ(p.steeringCurve.evaluate(200), 5.0f / 40.0f);
    EXPECT_FLOAT_EQ(p.forwardExtremumValue_R, 0.95f);
    EXPECT_FLOAT_EQ(p.sidewaysAsymptoteValue_R, 0.8f);
    EXPECT_EQ(p.differentialType, Qelv_DifferentialType::Open);
}

TEST(VehicleSettings, GroundMaterialsAssetHasTheFourGroundsAndANeutralFallback) {
    TestWorld t;
    auto* g = Qelv_GroundMaterials::Instance();
    ASSERT_NE(g, nullptr);
    // Grounds are looked up by position, so the order of this list matters as much as its length:
    // the checks below tie index 0 to asphalt and index 3 to ice.
    ASSERT_EQ(g->frictions.size(), 4u);
    EXPECT_EQ(g->frictions[0].groundMaterial, "Asphalt");
    EXPECT_EQ(g->frictions[3].groundMaterial, "Ice");
    EXPECT_LT(g->frictions[3].sidewaysStiffness, g->frictions[1].sidewaysStiffness);
    // Valid indices are 0 to 3, so 17 falls outside the list. The lookup answers with a neutral
    // record instead of failing: stiffness 1, slip 0.25 and no sound, which lets callers use the
    // returned reference without a range check of their own.
    const auto& n = g->FrictionsAt(17);
    EXPECT_EQ(n.forwardStiffness, 1);
    EXPECT_EQ(n.slip, 0.25f);
    EXPECT_TRUE(n.groundSound.empty());
}

TEST(VehicleSettings, MissingAssetIsNullWithOneError) {
    vehicle_test::TestWorld t;
    // A second world is needed because the asset root is given when a world is built. The
    // fixture's world only lends its clock here.
    vl::WorldOptions o = quietOptions(t.time);
    o.assetsRoot = "/nonexistent-assets";
    vl::World empty(std::move(o));
    empty.log().capture(true);
    // Instance() takes no world argument, so the scope is what points it at the world without
    // assets. Capturing starts before the first lookup, otherwise its error would be missed.
    vl::World::Scope scope(empty);
    EXPECT_EQ(Qelv_Settings::Instance(), nullptr);
    // The repeated call is deliberate: a failed lookup must still return null the second time but
    // must not log again, which the count of one error below verifies.
    EXPECT_EQ(Qelv_Settings::Instance(), nullptr);
    int errors = 0;
    for (const auto& e : empty.log().captured())
        if (e.level == vl::LogLevel::Error && e.text.find("Qelv_Settings") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

TEST(VehicleBinding, PartsOutsideAVehicleDisableThemselvesExceptTheTrailerAttacher) {
    TestWorld t;
    t.world.templates().add("Test/Loose", [](vl::Entity& root) {
        auto& w = root.world();
        auto& wheel = w.createEntity("LooseWheel", &root);
        wheel.add<vl::ScriptedWheel>();
        // The wheel is given a model and a scripted wheel, and the log text checked below names
        // the missing car controller as the reason it was switched off.
        wheel.add<Qelv_WheelCollider>().wheelModel = root.ref();
        w.createEntity("Hitch", &root).add<Qelv_TrailerAttacher>();
    });
    auto* e = t.world.instantiate("Test/Loose", {}, vl::Quat::identity());
    EXPECT_FALSE(e->childNamed("LooseWheel")->get<Qelv_WheelCollider>()->enabled());
    EXPECT_TRUE(t.logged(
        "Couldn't found Qelv_CarController in parent, this component named LooseWheel is disabled!"));
    // The trailer attacher is the exception: it stays enabled with no car controller above it,
    // unlike the wheel beside it.
    EXPECT_TRUE(e->childNamed("Hitch")->get<Qelv_TrailerAttacher>()->enabled());
}

TEST(VehicleBinding, AxleWithoutHolderAndAddOnsWithoutHolderDisableThemselves) {
    TestWorld t;
    t.world.templates().add("Test/Bare", [](vl::Entity& root) {
        auto& w = root.world();
        root.add<Qelv_CarController>();
        // The three parts hang directly under the root, without the holder objects that normally
        // sit between. A car controller exists above them, so its presence alone is not enough to
        // keep them enabled.
        w.createEntity("Axle", &root).add<Qelv_Axle>();
        w.createEntity("Nos", &root).add<Qelv_Nos>();
        w.createEntity("Limiter", &root).add<Qelv_Limiter>();
    });
    auto* e = t.world.instantiate("Test/Bare", {}, vl::Quat::identity());
    EXPECT_FALSE(e->childNamed("Axle")->get<Qelv_Axle>()->enabled());
    EXPECT_FALSE(e->childNamed("Nos")->get<Qelv_Nos>()->enabled());
    EXPECT_FALSE(e->childNamed("Limiter")->get<Qelv_Limiter>()->enabled());
    auto* root = e->get<Qelv_CarController>();
    // With its only axle disabled the root has to answer queries with null or false, not
    // dereference a slot that was never filled.
    EXPECT_EQ(root->FrontAxle(), nullptr);
    EXPECT_FALSE(root->IsGrounded());
    t.frames(3); // a root without parts runs its frames
}

TEST(VehicleBinding, SlotsAreFilledByRegistration) {
    TestWorld t;
    settingsWithoutPresets();
    auto car = makeScriptedCar(t.world);
    EXPECT_NE(car.engine, nullptr);
    EXPECT_NE(car.nos, nullptr);
    EXPECT_NE(car.limiter, nullptr);
    // Two axles with two wheels each give the four colliders. The root's list and the axle
    // holder's list are checked separately because they are reached through different components.
    EXPECT_EQ(car.root->AllWheelColliders().size(), 4u);
    EXPECT_EQ(car.axles->Axles().size(), 2u);
    EXPECT_EQ(car.root->Rigid(), car.body);
}

TEST(VehicleBinding, AnAbsentSlotFindsAPartAddedLater) {
    TestWorld t;
    settingsWithoutPresets();
    auto car = makeScriptedCar(t.world);
    EXPECT_EQ(car.root->Lights(), nullptr);
    t.frames(2);
    // A lookup that finds nothing must not be remembered as final. If it were, the lights added
    // below would stay invisible to the root.
    EXPECT_EQ(car.root->Lights(), nullptr) << "still absent after some steps";
    // Under an inactive child the part is not created yet, so it does not register itself:
    // the root's own search has to see it.
    auto& holder = t.world.createEntity("Lights", &car.root->entity());
    // The holder is switched off before the part is added. In the other order the part would come
    // to life and register itself, and the search would go untested.
    holder.setActive(false);
    auto& lights = holder.add<Qelv_Lights>();
    EXPECT_EQ(car.root->Lights(), &lights);
    // A part moved in from elsewhere is found as well.
    auto& elsewhere = t.world.createEntity("Loose");
    auto& damage = elsewhere.add<Qelv_Damage>();
    // The part exists in the world but outside this car, so the root must not pick it up. Only
    // after the reparenting below does it belong to the car and get found.
    EXPECT_EQ(car.root->Damage(), nullptr);
    elsewhere.setParent(&car.root->entity());
    EXPECT_EQ(car.root->Damage(), &damage);
}

TEST(VehicleAxles, FrontAndRearComeFromTheWheelsInTheRootFrame) {
    TestWorld t;
    settingsWithoutPresets();
    CarOptions offset;
    // Each wheel has local z 0 under its axle, so comparing local positions would find no
    // difference. Only in the root's frame do the wheels separate, at +1.35 and -1.35.
    offset.axleOffsetZ = 1.35f; // wheels at local z 0 under axle objects at +-1.35
    auto car = makeScriptedCar(t.world, offset);
    EXPECT_EQ(car.root->FrontAxle(), car.front);
    EXPECT_EQ(car.root->RearAxle(), car.rear);
    // With the left wheel reference cleared, the front axle still has its right wheel, and both
    // answers must stay the same.
    car.front->leftWheelCollider = {};
    EXPECT_EQ(car.root->FrontAxle(), car.front);
    EXPECT_EQ(car.root->RearAxle(), car.rear);
}

namespace {
// Shared start for the root's tests: a fresh world and car for each one, stepped once so that the
// parts have already run. The world is declared before the car because the car's record holds
// pointers into it.
struct RootTest : ::testing::Test {
    TestWorld t;
    ScriptedCar car;
    void SetUp() override {
        settingsWithoutPresets();
        car = makeScriptedCar(t.world);
        t.tick();
    }
};
} // namespace

TEST_F(RootTest, RollingBackwardsGivesNegativeSpeed) {
    car.body->setVelocity({0, 0, -5});
    t.tick();
    // Speed is signed along the car's forward axis and given in km/h: -5 m/s times 3.6 is -18. The
    // absolute value drops only the sign.
    EXPECT_NEAR(car.root->speed, -18, 1e-3);
    EXPECT_NEAR(car.root->absoluteSpeed(), 18, 1e-3);
}

TEST_F(RootTest, WithoutControlThePlayerInputsFollowTheDisableFlags) {
    *car.inputs = Qelv_Inputs(1, 1, 1, 0, 1, 1, 0, 0);
    t.tick();
    EXPECT_EQ(car.root->throttleInput_P, 1);
    car.root->SetCanControl(false);
    // The raw inputs stay pressed throughout, so the zeros below can only come from the lost
    // control. With this flag off, even the handbrake is released.
    car.input->applyHandBrakeOnDisable = false;
    t.tick();
    for (float v : {car.root->throttleInput_P, car.root->brakeInput_P, car.root->steerInput_P,
                    car.root->handbrakeInput_P, car.root->clutchInput_P, car.root->nosInput_P})
        EXPECT_EQ(v, 0);
    // The flag affects the handbrake alone: it goes to 1 while the foot brake stays at 0.
    car.input->applyHandBrakeOnDisable = true;
    t.tick();
    EXPECT_EQ(car.root->handbrakeInput_P, 1);
    EXPECT_EQ(car.root->brakeInput_P, 0);
}

TEST_F(RootTest, EngineSwitchesAndControlQuery) {
    car.root->KillEngine();
    // The engine switches act at once: no step runs between the call and the check.
    EXPECT_FALSE(car.engine->engineRunning);
    car.root->SetEngine(true);
    EXPECT_TRUE(car.engine->engineRunning);
    car.root->externalControl = true;
    // One flag is enough to take the car from the player; nothing else about it was changed.
    EXPECT_FALSE(car.root->IsControllableByPlayer());
}

TEST_F(RootTest, TopSpeedRisesOnlyInTheTopSpeedChallengeOfAnOwnedCar) {
    using S = YarismaManager::YarismaDurumu;
    auto& raceEntity = t.world.createEntity("Race");
    auto& race = raceEntity.add<Drav_GameplayManager>();
    race.yarismaManager = vl::refTo(&raceEntity.add<YarismaManager>());
    auto& players = car.root->entity().add<Wyl_PlayerManager>();
    // The player data and the gameplay manager are added after the car was built, so the root's
    // references are set by hand.
    car.root->Wyl_PlayerManager = vl::refTo(&players);
    car.root->Drav_GameplayManager = vl::refTo(&race);
    auto& view = car.root->entity().add<Qelv_NetworkView>();

    // One row per situation. The first two states are the car's own challenge and the room's; a
    // player's car is judged by the first and a bot by the second. The menu, or a car owned by
    // someone else, overrules both.
    struct Case {
        const char* what;
        bool menu, mine, bot;
        S own, general;
        bool raised;
    };
    for (const Case c : {Case{"player in top speed", false, true, false, S::TopSpeed, S::Yok, true},
                         Case{"main menu", true, true, false, S::TopSpeed, S::TopSpeed, false},
                         Case{"another player's car", false, false, false, S::TopSpeed, S::TopSpeed, false},
                         Case{"player in drift", false, true, false, S::TopDriftPoint, S::TopSpeed, false},
                         Case{"bot follows the room", false, true, true, S::Yok, S::TopSpeed, true},
                         Case{"bot outside it", false, true, true, S::TopSpeed, S::Yok, false}}) {
        // Cleared for each row, because a value raised by an earlier row would make a later "not
        // raised" row fail.
        players.degiskenveriler.topSpeed = 0;
        players.BuBotMu = c.bot;
        view.IsMine = c.mine;
        car.root->BurasiAnamenu = c.menu;
        race.yarismaManager->yarismaDurumu = c.own;
        race.yarismaManager->yarismaDurumuGENEL = c.general;
        // 20 m/s forward is 72 km/h, well above the cleared record, so in the rows that qualify
        // one step is enough to raise it.
        car.body->setVelocity({0, 0, 20});
        t.tick();
        EXPECT_EQ(players.degiskenveriler.topSpeed > 0, c.raised) << c.what;
    }
    // Offline the car has no network view: nothing is raised and nothing fails.
    t.world.destroyImmediate(view);
    players.degiskenveriler.topSpeed = 0;
    car.root->BurasiAnamenu = false;
    t.tick();
    EXPECT_EQ(players.degiskenveriler.topSpeed, 0);
}

TEST(VehicleBounds, WheelPivotSitsAtTheCentreOfTheModelsRendererBounds) {
    TestWorld t;
    settingsWithoutPresets();
    auto car = makeScriptedCar(t.world, {}, [](vl::Entity& root) {
        // The front-left model shows a mesh whose centre is off the model's origin.
        auto* axle = root.childNamed("Axles")->childNamed("Front");
        auto* wheel = axle->childNamed("WheelCollider_L")->get<Qelv_WheelCollider>();
        auto& model = *wheel->wheelModel.get();
        model.transform().setPosition({-0.8f, 0.3f, 1.4f});
        auto mesh = std::make_shared<vl::Mesh>();
        // The centre lies 0.1 above the model's origin and the largest half-size is 0.33. With the
        // model at height 0.3, the bounds centre is expected at 0.3 + 0.1 = 0.4.
        mesh->setBounds({{0, 0.1f, 0}, {0.1f, 0.33f, 0.33f}});
        model.add<vl::MeshSlot>().setSharedMesh(mesh);
        model.add<vl::Renderer>();
        auto& trail = root.world().createEntity("Trail", &model);
        // The trail sits far from the wheel on purpose. If its renderer counted, the centre would
        // be pulled well away from 0.4 and the extent would grow past 0.33.
        trail.transform().setLocalPosition({5, 5, 5});
        trail.add<vl::Renderer>(vl::RendererKind::Trail);
    });
    // Kept from before the step: the step replaces the wheel's model reference with a pivot, and
    // this pointer is then the only way here to reach the original model.
    auto* model = car.fl->wheelModel.get();
    EXPECT_NEAR(Qelv_GetBounds::MaxBoundsExtent(*model), 0.33f, 1e-5);
    EXPECT_NE(Qelv_GetBounds::GetBiggestMesh(*model), nullptr);
    const vl::Vec3 centre = Qelv_GetBounds::GetBoundsCenter(*model);
    EXPECT_NEAR(centre.y, 0.4f, 1e-5);
    t.tick();
    auto* pivot = car.fl->wheelModel.get();
    EXPECT_EQ(pivot->name(), "Pivot_Model");
    // The model becomes a child of the pivot, so turning the pivot spins the mesh about its
    // visible centre and not about its own off-centre origin.
    EXPECT_EQ(model->parent(), pivot);
    // The wheel's skid sound source is made on the root.
    EXPECT_NE(car.root->entity().childNamed("All Audio Sources"), nullptr);
}
