/*
 * Builds a complete car inside a test world and hands back pointers to its parts, so that a test
 * can set contacts, slips and inputs and read what each part makes of them. makeScriptedCar
 * registers a template, instantiates it and then finds the parts through the root controller and
 * the axles' entity names. Output runs from engine to clutch to gearbox to differential through
 * listeners wired in the template, and the differential is connected to the rear axle. The world
 * owns the entities, so a ScriptedCar is usable only while its TestWorld lives. The ready-made
 * fixture installs its settings before it builds the car.
 */
#pragma once
// A car on scripted wheels for tests: the parts of the default sedan, but with wheels whose
// rpm, slips and ground a test sets by hand, and no physics world (the body's velocity is
// what the test says).
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ScriptedWheel.h"
#include "engine/time/TimeSource.h"
#include "game/vehicle/inputs/Qelv_Input.h"
#include "game/vehicle/others/Qelv_Limiter.h"
#include "game/vehicle/others/Qelv_Nos.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/settings/Qelv_WorldAsset.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Clutch.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vehicle_test {

using vl::test::quietOptions;

// The world is a member of the base class, so it is built before the scope below and destroyed
// after it.
struct TestWorld : vl::test::TestWorld {
    // The game's static accessors resolve through the current world, even outside a tick.
    vl::World::Scope scope{world};
    bool logged(std::string_view text) { return world.log().contains(text); }
};

// Plain pointers into the world's entities, plus the shared inputs; a copy of this struct refers
// to the same car. The nos and limiter pointers stay null when the root has no addons manager.
struct ScriptedCar {
    std::string path; // the template, for building another copy
    Qelv_CarController* root = nullptr;
    vl::RigidBody* body = nullptr;
    Qelv_Engine* engine = nullptr;
    Qelv_Clutch* clutch = nullptr;
    Qelv_Gearbox* gearbox = nullptr;
    Qelv_Differential* differential = nullptr;
    Qelv_Axles* axles = nullptr;
    Qelv_Axle* front = nullptr;
    Qelv_Axle* rear = nullptr;
    Qelv_WheelCollider* fl = nullptr;
    Qelv_WheelCollider* fr = nullptr;
    Qelv_WheelCollider* rl = nullptr;
    Qelv_WheelCollider* rr = nullptr;
    Qelv_Input* input = nullptr;
    Qelv_Stability* stability = nullptr;
    Qelv_AeroDynamics* aero = nullptr;
    Qelv_Nos* nos = nullptr;
    Qelv_Limiter* limiter = nullptr;
    // The same object is given to the car's input part through OverrideInputs, so a test drives
    // the car by writing fields here and running frames.
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();

    // The cast is unchecked. It holds for wheels made by makeScriptedCar, which puts a
    // ScriptedWheel on each of them, and must not be used on a car with another kind of wheel.
    vl::ScriptedWheel& physics(Qelv_WheelCollider* w) {
        return *static_cast<vl::ScriptedWheel*>(w->WheelCollider());
    }
    void setWheelRpm(float rpm) {
        for (auto* w : {fl, fr, rl, rr})
            physics(w).setRpm(rpm);
    }
};

struct CarOptions {
    bool withStability = true;
    bool withAero = true;
    bool withAddons = true;
    float axleOffsetZ = 0; // axle objects at z = +-axleOffsetZ with the wheels at local z 0
};

// Builds a car through a template, so that every field is set before the parts are created.
inline ScriptedCar makeScriptedCar(vl::World& world, CarOptions options = {},
                                   std::function<void(vl::Entity&)> tweak = {}) {
    // Gives every car its own template path, such as Test/ScriptedCar1 and then Test/ScriptedCar2,
    // so that several cars with different options can be built in one world. The counter runs on
    // across the tests of a process.
    static int serial = 0;
    const std::string path = "Test/ScriptedCar" + std::to_string(++serial);
    // options and tweak are captured by value because the world keeps the template after this
    // function has returned, and the path can be instantiated again.
    world.templates().add(path, [options, tweak](vl::Entity& root) {
        auto& w = root.world();
        auto child = [&w](vl::Entity& parent, const char* name, vl::Vec3 p = {}) -> vl::Entity& {
            auto& e = w.createEntity(name, &parent);
            e.transform().setLocalPose(p, vl::Quat::identity());
            return e;
        };
        auto& body = root.add<vl::RigidBody>();
        body.setMass(1400);
        root.add<Qelv_CarController>();
        auto& models = child(root, "Models");
        auto& engine = child(root, "Engine").add<Qelv_Engine>();
        auto& clutch = child(root, "Clutch").add<Qelv_Clutch>();
        auto& gearbox = child(root, "Gearbox").add<Qelv_Gearbox>();
        auto& diff = child(root, "Differential").add<Qelv_Differential>();
        auto& holder = child(root, "Axles");
        holder.add<Qelv_Axles>();
        auto makeAxle = [&](const char* name, float z, bool front) -> Qelv_Axle& {
            // With an offset of 0 both axle objects sit at z 0 and the wheels carry the 1.35 or
            // -1.35 themselves. With an offset of 1.35 the axles move to +-1.35 and the wheels
            // drop to local 0, which puts the wheels in the same place by the other route.
            const float axleZ =
                options.axleOffsetZ != 0 ? (front ? options.axleOffsetZ : -options.axleOffsetZ) : 0;
            const float wheelZ = options.axleOffsetZ != 0 ? 0 : z;
            auto& e = child(holder, name, {0, 0.45f, axleZ});
            auto& axle = e.add<Qelv_Axle>();
            for (int side = 0; side < 2; ++side) {
                auto& we = child(e, side == 0 ? "WheelCollider_L" : "WheelCollider_R",
                                 {side == 0 ? -0.78f : 0.78f, 0, wheelZ});
                auto& sw = we.add<vl::ScriptedWheel>();
                sw.setRadius(0.33f);
                sw.setSuspensionDistance(0.2f);
                auto& model = child(models, "Model");
                auto& wc = we.add<Qelv_WheelCollider>();
                // A wheel without a model disables itself, so each one gets its own empty entity
                // as a model.
                wc.wheelModel = model.ref();
                (side == 0 ? axle.leftWheelCollider : axle.rightWheelCollider) = vl::refTo(&wc);
            }
            // Both axles brake, but only the front steers and only the rear takes the handbrake.
            // Tests rely on this split when they compare front and rear wheels.
            axle.isBrake = true;
            if (front)
                axle.isSteer = true;
            else
                axle.isHandbrake = true;
            return axle;
        };
        makeAxle("Front", 1.35f, true);
        auto& rear = makeAxle("Rear", -1.35f, false);
        // This makes the car rear-wheel driven, so a test can put torque on a front wheel without
        // engine output mixing in.
        diff.connectedAxle = vl::refTo(&rear);
        // The listeners hold references to parts made in this run of the template, so each car's
        // drivetrain is linked to itself.
        engine.outputEvent.AddListener(clutch, [&clutch](Qelv_Output& o) { clutch.ReceiveOutput(o); });
        clutch.outputEvent.AddListener(gearbox, [&gearbox](Qelv_Output& o) { gearbox.ReceiveOutput(o); });
        gearbox.outputEvent.AddListener(diff, [&diff](Qelv_Output& o) { diff.ReceiveOutput(o); });
        child(root, "Input").add<Qelv_Input>();
        if (options.withStability) child(root, "Stability").add<Qelv_Stability>();
        if (options.withAero) child(root, "Aero").add<Qelv_AeroDynamics>();
        if (options.withAddons) {
            auto& addons = child(root, "Addons");
            addons.add<Qelv_OtherAddons>();
            child(addons, "Nos").add<Qelv_Nos>();
            child(addons, "Limiter").add<Qelv_Limiter>();
        }
        // Runs last, so a tweak can look up and change any part built above. The check is needed
        // because calling an empty std::function throws.
        if (tweak) tweak(root);
    });
    auto* e = world.instantiate(path, vl::Vec3{}, vl::Quat::identity());
    ScriptedCar car;
    car.path = path;
    car.root = e->get<Qelv_CarController>();
    car.body = e->get<vl::RigidBody>();
    car.engine = car.root->Engine();
    car.clutch = car.root->Clutch();
    car.gearbox = car.root->Gearbox();
    car.differential = car.root->Differential();
    car.axles = car.root->AxleManager();
    // These lookups depend on the entity names used in the template; the results are dereferenced
    // without a check, so rename both places together.
    auto* holder = e->childNamed("Axles");
    car.front = holder->childNamed("Front")->get<Qelv_Axle>();
    car.rear = holder->childNamed("Rear")->get<Qelv_Axle>();
    car.fl = car.front->leftWheelCollider.get();
    car.fr = car.front->rightWheelCollider.get();
    car.rl = car.rear->leftWheelCollider.get();
    car.rr = car.rear->rightWheelCollider.get();
    car.input = car.root->Inputs();
    car.stability = car.root->Stability();
    car.aero = car.root->AeroDynamics();
    if (auto* addons = car.root->OtherAddonsManager()) {
        car.nos = addons->Nos();
        car.limiter = addons->Limiter();
    }
    car.input->OverrideInputs(car.inputs);
    return car;
}

// Settings with the presets switched off, so a test sees the parts' own values.
inline void settingsWithoutPresets() {
    // Set takes no world argument, so call this while a TestWorld is alive, and before building
    // the car that should see the settings.
    auto s = std::make_unique<Qelv_Settings>();
    s->overrideBehavior = false;
    Qelv_WorldAsset<Qelv_Settings>::Set(std::move(s));
}

// A scripted car with the presets off and a ground collider for its contacts, one frame in.
struct ScriptedCarTest : ::testing::Test {
    TestWorld t;
    ScriptedCar car;
    vl::BoxShape* ground = nullptr;
    void SetUp() override {
        settingsWithoutPresets();
        car = makeScriptedCar(t.world);
        // No physics runs against this box; it gives hand-made contacts a collider to refer to.
        ground = &t.world.createEntity("Ground").add<vl::BoxShape>();
        t.tick();
    }
};

} // namespace vehicle_test
