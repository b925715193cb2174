// The car's visual add-ons on the default sedan driven on the flat test ground: body tilt and
// its anchor, follow constraints, brake calipers, wheel blur and the dashboard.
#include "VehicleFixture.h"

#include "engine/base/Format.h"
#include "engine/core/FollowConstraint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Wheel.h"
#include "engine/render/Renderer.h"
#include "game/content/FlatTestScene.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/others/Qelv_BodyTilt.h"
#include "game/vehicle/others/Qelv_BodyTilt_Anchor.h"
#include "game/vehicle/others/Qelv_Caliper.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/others/Qelv_ParentConst.h"
#include "game/vehicle/others/Qelv_Visual_Dashboard.h"
#include "game/vehicle/others/Qelv_WheelBlur.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vehicle_test;
using vl::Quat;
using vl::Vec3;

namespace {
// Loads the default car on flat ground, hands it a shared input object and runs ten frames, and
// the tests then hang one add-on at a time on it. A test steers or accelerates by assigning new
// values to that object, runs frames, and compares the add-on's transforms with values worked out
// from the car's own state. Other tests call an add-on's step or frame method directly, so that
// nothing else changes the value being checked. References and materials are set before the first
// tick that needs them.
struct Car {
    TestWorld t;
    Qelv_CarController* car = nullptr;
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();
    Car() {
        car = FlatTestScene::Load(t.world);
        // The controller reads this same object later on, so tests assign through the pointer, as
        // in *c.inputs = ...; pointing inputs at a new object would leave the car on the old one.
        car->Inputs()->OverrideInputs(inputs);
        t.frames(10);
    }
    // An add-on on a new child of the add-on holder, as the editor places them.
    template <class T> T& addOn(const char* name) {
        auto& e = t.world.createEntity(name, &car->OtherAddonsManager()->entity());
        return e.add<T>();
    }
    Qelv_WheelCollider& frontLeft() { return *car->FrontAxle()->leftWheelCollider.get(); }
};

// Adds the angle between the forward axes to that between the up axes, because one axis alone
// misses a turn about itself: a roll of 2 about z leaves forward unchanged and shows only in the
// up term. The sum is zero only when both axes agree.
float angleBetween(Quat a, Quat b) {
    return vl::angle(a * Vec3::forward(), b * Vec3::forward()) + vl::angle(a * Vec3::up(), b * Vec3::up());
}
} // namespace

TEST(EffectsAddOns, BodyTiltRollsWithTheMeanSidewaysSlipWithinItsLimit) {
    Car c;
    auto& tilt = c.addOn<Qelv_BodyTilt>("Qelv_BodyTilt");
    ASSERT_EQ(c.car->OtherAddonsManager()->BodyTilt(), &tilt);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The expected roll fits -2 times the slip, held to 2 either way: 0.4 gives -0.8, while -3
    // would give 6 and stops at 2. A NaN slip has to give zero, not spread into the angle.
    const struct {
        float slip, roll;
    } table[] = {{0, 0}, {0.4f, -0.8f}, {-0.4f, 0.8f}, {-3, 2}, {3, -2}, {nan, 0}};
    for (const auto& row : table) {
        // Every wheel gets the same slip, so the mean equals the row's value whatever the number
        // of wheels.
        for (auto* w : c.car->AllWheelColliders())
            w->wheelSlipAmountSideways = row.slip;
        tilt.VehiclePhysicsStep();
        EXPECT_NEAR(tilt.currentAngle.x, row.roll, 1e-5f) << row.slip;
        EXPECT_EQ(tilt.currentAngle.y, 0);
    }
    // The anchor is made once, at the centre of mass, and leans towards the roll each frame.
    auto* anchor = tilt.Anchor();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->entity().name(), "Qelv_BodyTilt_Anchor");
    EXPECT_EQ(tilt.Anchor(), anchor);
    EXPECT_NEAR(
        (anchor->transform().position() - c.car->AeroDynamics()->COM()->transform().position()).length(), 0,
        1e-4f);
    // The roll is set by hand, so no physics step is needed, and a roll of 2 stands for a turn of
    // 2 about z.
    tilt.currentAngle = {2, 0};
    tilt.VehicleFrame();
    const Quat target = Quat::euler(0, 0, 2);
    const float before = angleBetween(anchor->transform().localRotation(), target);
    // The anchor must still be short of the target after one frame. If it had snapped there, the
    // later comparison could not show a gradual approach.
    ASSERT_GT(before, 0);
    for (int i = 0; i < 5; ++i)
        tilt.VehicleFrame();
    EXPECT_LT(angleBetween(anchor->transform().localRotation(), target), before);
    // Reload clears both the stored angle and the anchor's rotation, with no further frame needed
    // to bring it upright.
    tilt.Reload();
    EXPECT_EQ(anchor->transform().localRotation(), Quat::identity());
    EXPECT_EQ(tilt.currentAngle.x, 0);
}

TEST(EffectsAddOns, AnchorTargetsAreListedOnceAndFollowTheAnchorThroughConstraints) {
    Car c;
    auto& tilt = c.addOn<Qelv_BodyTilt>("Qelv_BodyTilt");
    auto& anchor = *tilt.Anchor();
    auto& lights = *c.car->Lights();
    // Adding returns true only when the target is new, so the second call with the same one is
    // refused.
    EXPECT_TRUE(anchor.AddComponentTarget(lights));
    EXPECT_FALSE(anchor.AddComponentTarget(lights));
    auto& spoiler = c.t.world.createEntity("Spoiler", &c.car->entity());
    spoiler.transform().setLocalPosition({0, 1, -2});
    EXPECT_TRUE(anchor.AddTarget(spoiler));
    EXPECT_FALSE(anchor.AddTarget(spoiler));
    // Returns true when it had constraints to create and false when nothing was left to do, so
    // repeating the call builds no second set.
    ASSERT_TRUE(anchor.CheckParentConsts());
    EXPECT_FALSE(anchor.CheckParentConsts()) << "every target has its constraint";
    // The spoiler was added as an entity, so a holder is put between it and the car and carries
    // the joint. The lights were added as a component and get their constraint on their own entity
    // instead.
    auto* holder = spoiler.transform().parent();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->entity().name(), "ParentConstraint_Spoiler");
    EXPECT_EQ(holder->parent(), &c.car->transform());
    EXPECT_NE(holder->entity().get<vl::SixAxisJoint>(), nullptr);
    auto* pc = lights.get<Qelv_ParentConst>();
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(pc->ParentConstraint()->sources().size(), 1u);
    // The offset is taken before the anchor moves. The constraint is then applied by hand, so the
    // comparison needs no frame in which the car itself could move.
    EXPECT_EQ(pc->ParentConstraint()->sources()[0].entity.get(), &anchor.entity());
    // Moving the anchor carries the lights along, keeping their offset.
    const Vec3 offset = lights.transform().position() - anchor.transform().position();
    anchor.transform().setLocalPosition(anchor.transform().localPosition() + Vec3{0, 0.5f, 0});
    pc->ParentConstraint()->apply();
    EXPECT_NEAR((lights.transform().position() - anchor.transform().position() - offset).length(), 0, 1e-4f);

    EXPECT_TRUE(anchor.RemoveComponentTarget(lights));
    EXPECT_FALSE(anchor.RemoveComponentTarget(lights));
    EXPECT_FALSE(anchor.ClearTargets());
    EXPECT_TRUE(anchor.targetTransforms.empty());
    // Restore puts the children back under the holder's parent and removes the holder.
    const Vec3 at = c.car->transform().inverseTransformPoint(spoiler.transform().position());
    holder->entity().get<Qelv_ParentConst>()->Restore();
    EXPECT_EQ(spoiler.transform().parent(), &c.car->transform());
    EXPECT_NEAR((spoiler.transform().localPosition() - at).length(), 0, 1e-4f);
    // The holder is looked up only after a tick, so its removal need not be complete when Restore
    // returns.
    c.t.tick();
    EXPECT_EQ(c.t.world.findByName("ParentConstraint_Spoiler"), nullptr);
}

TEST(EffectsAddOns, ACaliperFollowsSteeringButNotSpinAndOneWithoutWheelIsDisabled) {
    Car c;
    auto& lone = c.t.world.createEntity("Caliper_X");
    // The entity is active, so the component starts as soon as it is added, finds no wheel, logs
    // the message and disables itself.
    auto& bad = lone.add<Qelv_Caliper>();
    EXPECT_TRUE(c.t.logged("WheelCollider is not selected for this caliper named Caliper_X"));
    EXPECT_FALSE(bad.enabled());

    auto& wheel = c.frontLeft();
    auto& caliperEntity = c.t.world.createEntity("Caliper_FL");
    // The entity is switched off while the component is added and its wheel assigned. Startup then
    // runs on activation and already finds the wheel; on an active entity it would end like the
    // lone caliper above.
    caliperEntity.setActive(false);
    auto& caliper = caliperEntity.add<Qelv_Caliper>();
    caliper.wheelCollider = vl::refTo(&wheel);
    caliperEntity.setActive(true);
    auto* pivot = caliper.newPivot.get();
    ASSERT_NE(pivot, nullptr);
    EXPECT_EQ(pivot->name(), "Pivot_Caliper_FL");
    // The caliper becomes a child of its new pivot, so steering the pivot turns the caliper about
    // the pivot's position.
    EXPECT_EQ(caliperEntity.transform().parent(), &pivot->transform());
    *c.inputs = Qelv_Inputs(0.3f, 0, 1, 0, 0, 0, 0, 0);
    // The input mixes some throttle with full steering, so the wheel rolls as well as steers and a
    // pivot that copied the spin would fail the rotation check.
    c.t.frames(40);
    auto* physics = wheel.WheelCollider();
    ASSERT_GT(std::fabs(physics->steerAngle()), 1);
    // The pivot sits half the suspension distance above the wheel model, along the up axis of the
    // pivot's parent and not the world's.
    const Vec3 expected =
        wheel.wheelModel->transform().position() +
        pivot->transform().parent()->rotation() * Vec3::up() * (physics->suspensionDistance() * 0.5f);
    EXPECT_NEAR((pivot->transform().position() - expected).length(), 0, 1e-3f);
    // Caster and camber are mirrored between the sides and the steer angle is not: a wheel with
    // negative x gets -1, so a camber of 2 enters the rotation as -2.
    const float side = wheel.transform().localPosition().x < 0 ? -1.0f : 1.0f;
    const Quat want = caliper.defLocalRotation *
                      Quat::euler(side * wheel.caster, physics->steerAngle(), side * wheel.camber);
    EXPECT_LT(angleBetween(pivot->transform().localRotation(), want), 1e-2f) << "steered, not spun";
}

TEST(EffectsAddOns, WheelBlurFadesInWithWheelSpeedAndFollowsEachWheel) {
    Car c;
    // The blur template carries its renderer on a child, which is the part moved to the wheel.
    c.t.world.templates().add("Test/WheelBlur", [](vl::Entity& root) {
        root.world().createEntity("Blurred", &root).add<vl::Renderer>();
    });
    // The template is registered and named in the settings before the add-on exists, and the
    // material is set before the first tick, after which each wheel must have its renderer.
    Qelv_Settings::Instance()->wheelBlur = "Test/WheelBlur";
    auto& blur = c.addOn<Qelv_WheelBlur>("Qelv_WheelBlur");
    blur.targetMaterial = std::make_shared<vl::Material>("Blur");
    c.t.tick();
    ASSERT_EQ(blur.wheelBlurRenderers.size(), c.car->AllWheelColliders().size());
    ASSERT_EQ(blur.blurIntensity.size(), blur.wheelBlurRenderers.size());
    for (auto& r : blur.wheelBlurRenderers)
        ASSERT_NE(r.blurredWheel.get(), nullptr);
    *c.inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
    c.t.frames(150);
    for (std::size_t i = 0; i < blur.wheelBlurRenderers.size(); ++i) {
        auto& r = blur.wheelBlurRenderers[i];
        auto* w = r.wheelCollider.get();
        const float rpm = std::fabs(w->WheelCollider()->rpm());
        ASSERT_GT(rpm, 100);
        // Smoothed at 20 per second: within a few percent of |rpm| / 2000 at a steady pull.
        EXPECT_NEAR(blur.blurIntensity[i], rpm / 2000, 0.08f * rpm / 2000 + 0.01f) << i;
        EXPECT_FLOAT_EQ(r.blurredWheel->material()->getFloat("_BlurIntensity"), blur.blurIntensity[i]);
        EXPECT_GT(r.wheelRPM, 0) << "the spin angle accumulates";
        auto* parent = r.blurredWheel->transform().parent();
        // The whole offset changes sign with the side of the car, so blur on both sides moves
        // outwards. The wheel model's position is brought into the space of the parent's own
        // parent, where localPosition is measured.
        const Vec3 side = parent->localPosition().x > 0 ? blur.offset : -blur.offset;
        EXPECT_NEAR((parent->localPosition() - side -
                     parent->parent()->inverseTransformPoint(w->wheelModel->transform().position()))
                        .length(),
                    0, 0.05f)
            << "at the wheel model, pushed out by the offset";
        EXPECT_EQ(r.blurredWheel->transform().localScale(), (Vec3{0.06f, 0.06f, 0.06f}));
    }
    // Switched off and on by the level of detail: the reload clears the blur.
    blur.setEnabled(false);
    blur.setEnabled(true);
    // No frame runs after the switch back on, so the clearing has to happen within enabling
    // itself.
    for (auto& r : blur.wheelBlurRenderers)
        EXPECT_EQ(r.blurredWheel->material()->getFloat("_BlurIntensity"), 0);
}

TEST(EffectsAddOns, DashboardSteeringWheelDialsAndInteriorLights) {
    Car c;
    auto& dash = c.addOn<Qelv_Visual_Dashboard>("Qelv_Visual_Dashboard");
    auto& wheel = c.t.world.createEntity("Steering Wheel", &c.car->entity());
    dash.steeringWheel = wheel.ref();
    auto& needle = c.t.world.createEntity("Rpm Needle", &c.car->entity());
    // The needle is turned before the first tick because the dial takes its rest rotation from the
    // pose it finds then.
    needle.transform().setLocalRotation(Quat::euler(0, 0, 30));
    dash.rPMDial.dial = needle.ref();
    auto& label = c.t.world.createEntity("Rpm Text").add<vl::ui::Label>();
    dash.rPMDial.text = vl::refTo(&label);
    auto& lamp = c.t.world.createEntity("Cabin Lamp", &c.car->entity()).add<vl::Light>();
    // The lamp starts switched off so that the later check can tell that the dashboard enabled it.
    lamp.setEnabled(false);
    dash.interiorLights.push_back({vl::refTo(&lamp), 0.7f, vl::LightRenderMode::NotImportant});
    c.t.tick();
    EXPECT_LT(angleBetween(dash.rPMDial.dialOrgRotation, Quat::euler(0, 0, 30)), 1e-3f);
    EXPECT_EQ(lamp.renderMode, vl::LightRenderMode::NotImportant);

    // Steering right turns the wheel towards −forward × steer × 3; its rest pose (the identity)
    // is taken once and stays while the wheel is turned.
    *c.inputs = Qelv_Inputs(0, 0, 1, 0, 0, 0, 0, 0);
    c.t.frames(60);
    // Without a real steer angle the target would be close to the rest pose, and a wheel that
    // never moved would pass.
    ASSERT_GT(std::fabs(c.car->steerAngle), 1);
    EXPECT_EQ(dash.orgSteeringWheelRot, Quat::identity());
    // A steer angle of 10 gives a turn of 30 about the backward axis.
    const Quat target = Quat::angleAxis(c.car->steerAngle * 3, -Vec3::forward());
    EXPECT_LT(angleBetween(wheel.transform().localRotation(), target), 0.5f);
    *c.inputs = Qelv_Inputs(0, 0, 0, 0, 0, 0, 0, 0);
    c.t.frames(100);
    EXPECT_LT(angleBetween(wheel.transform().localRotation(), Quat::identity()), 0.5f)
        << "back to rest, no drift";
    EXPECT_EQ(dash.orgSteeringWheelRot, Quat::identity());

    const float rpm = c.car->engineRPM;
    // The needle turns from its rest pose by -0.05 per rpm: at 800 rpm that is -40, so a needle
    // resting at 30 points to -10. The tolerance allows for smoothing.
    EXPECT_LT(angleBetween(needle.transform().localRotation(),
                           Quat::euler(0, 0, 30) * Quat::angleAxis(-0.05f * rpm, Vec3::forward())),
              0.5f);
    EXPECT_EQ(label.text, vl::formatFixed(rpm, 0));

    EXPECT_TRUE(lamp.enabled()) << "an interior lamp is switched on to be driven";
    // An enabled lamp is dark while the headlights are off. Low beam brings it to the 0.7 of its
    // entry within one tick, so there is no fade to wait for.
    EXPECT_EQ(lamp.intensity, 0);
    c.car->Lights()->lowBeamHeadlights = true;
    c.t.tick();
    EXPECT_FLOAT_EQ(lamp.intensity, 0.7f);
}
