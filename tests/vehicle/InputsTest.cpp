// The vehicle inputs: the shaping chain of the input component, the discrete events, each
// device path of the input manager driving the drive scene's car headless, and the rebinds
// kept in the settings store.
#include "VehicleFixture.h"
#include "engine/input/Input.h"
#include "engine/store/LocalSettings.h"
#include "game/content/DriveScene.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/inputs/Qelv_InputActions.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/inputs/Qelv_MobileInputs.h"
#include "game/vehicle/inputs/Qelv_RebindSaveLoad.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/ui/Qelv_UIController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace vehicle_test;

namespace {
// Feeds the last shaping case. NaN fails every ordered comparison, so an ordinary range clamp
// cannot be relied on to remove it.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
}

TEST(InputShaping, ChainAsATable) {
    // One case is the state of the car, the raw record and the values expected after a single
    // frame. The first three numbers of the record are throttle, brake and steer.
    struct Case {
        const char* name;
        float speed;
        // What the car reports before the frame. In "the swap outlasts the shift cut" the brake of
        // 0.6 still comes out as throttle: the cut removes only the throttle pedal's own value,
        // and the pedals swap after it.
        bool reversing, shifting;
        Qelv_Inputs record;
        // Sideways slip of each axle. At 100 km/h the curve alone turns a steer of 0.5 into 0.1, a
        // factor of 0.2. With slip 0.5 on both axles a full steer also ends at 0.1, so the slip
        // has first limited it to 0.5.
        float frontSlip, rearSlip;
        float throttle, brake, steer;
        bool shiftStarted;
        // When true the values come from outside and skip the shaping, so neither the swap, the
        // shift cut nor the curve applies; only the clamping remains.
        bool external = false;
    } cases[] = {
        {"brake at a standstill selects reverse",
         0,
         false,
         false,
         {0, 0.8f, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0.8f,
         0,
         true},
        {"a light brake stays forward",
         0,
         false,
         false,
         {0, 0.5f, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0.5f,
         0,
         false},
        {"reverse released at a standstill selects first", 0, true, false, {}, 0, 0, 0, 0, 0, true},
        {"rolling back, reverse stays", -3, true, false, {}, 0, 0, 0, 0, 0, false},
        {"no throttle while shifting", 3, false, true, {1, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, false},
        {"reversing swaps the pedals", -3, true, false, {1, 0.5f, 0, 0, 0, 0, 0, 0}, 0, 0, 0.5f, 1, 0, false},
        {"the swap uses clamped values",
         -3,
         true,
         false,
         {-1, 0.6f, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0.6f,
         0,
         0,
         false},
        {"the swap outlasts the shift cut",
         -3,
         true,
         true,
         {0, 0.6f, 0, 0, 0, 0, 0, 0},
         0,
         0,
         0.6f,
         0,
         0,
         false},
        {"counter-steer toward the slide",
         3,
         false,
         false,
         {0, 0, 0.5f, 0, 0, 0, 0, 0},
         0.4f,
         0,
         0,
         0,
         0.6f,
         false},
        {"slip limits the steer, then the curve",
         100,
         false,
         false,
         {0, 0, 1, 0, 0, 0, 0, 0},
         0.5f,
         0.5f,
         0,
         0,
         0.1f,
         false},
        {"slip past 1 forces the steer",
         100,
         false,
         false,
         {0, 0, -1, 0, 0, 0, 0, 0},
         1.5f,
         1.5f,
         0,
         0,
         0.1f,
         false},
        {"the curve alone at 100 km/h",
         100,
         false,
         false,
         {0, 0, 0.5f, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0,
         0.1f,
         false},
        {"below 5 km/h the curve is skipped",
         4,
         false,
         false,
         {0, 0, 0.5f, 0, 0, 0, 0, 0},
         0,
         0,
         0,
         0,
         0.5f,
         false},
        {"unshaped values are still clamped",
         100,
         true,
         true,
         {2, -1, 0.5f, 0, 0, 0, 0, 0},
         0,
         0,
         1,
         0,
         0.5f,
         false,
         true},
        {"non-finite input counts as none",
         3,
         false,
         false,
         {notANumber, INFINITY, notANumber, notANumber, notANumber, notANumber, 0, 0},
         0,
         0,
         0,
         0,
         0,
         false},
    };
    for (const auto& c : cases) {
        TestWorld t;
        settingsWithoutPresets();
        // A new world and car for every case, so a gear change started by one row cannot reach the
        // next.
        auto car = makeScriptedCar(t.world);
        *car.inputs = c.record;
        car.input->overrideExternalInputs = c.external;
        // Both wheels of an axle get the same slip, so the axle's average is the number in the
        // table.
        for (auto* w : {car.fl, car.fr})
            w->wheelSlipAmountSideways = c.frontSlip;
        for (auto* w : {car.rl, car.rr})
            w->wheelSlipAmountSideways = c.rearSlip;
        // Speed and gear state are set by hand, and the input component is then called directly.
        // Running whole frames would let the physics and the gearbox change them first.
        car.root->speed = c.speed;
        car.root->reversingNow = c.reversing;
        car.root->shiftingNow = c.shifting;
        car.input->VehicleFrame();
        EXPECT_NEAR(car.input->throttleInput, c.throttle, 1e-4f) << c.name;
        EXPECT_NEAR(car.input->brakeInput, c.brake, 1e-4f) << c.name;
        EXPECT_NEAR(car.input->steerInput, c.steer, 1e-4f) << c.name;
        // This is the gearbox's own flag, not the one set on the car above. It turns true only if
        // this frame asked for a gear change, so the rows with shifting set still expect false.
        EXPECT_EQ(car.gearbox->shiftingNow, c.shiftStarted) << c.name;
        // The handbrake and the boost have no column in the table, but the last case feeds them
        // NaN too, and they must come out finite.
        EXPECT_TRUE(std::isfinite(car.input->handbrakeInput) && std::isfinite(car.input->nosInput)) << c.name;
    }
}

TEST(InputShaping, ControlLostGivesAPrivateZeroRecordAndControlBackFollowsTheSharedOne) {
    TestWorld t;
    settingsWithoutPresets();
    auto car = makeScriptedCar(t.world);
    // The scripted car starts on a record of its own. From here on it follows the input manager's
    // shared one.
    car.input->DisableOverrideInputs();
    auto* manager = Qelv_InputManager::Instance();
    manager->OverrideInputs(std::make_shared<Qelv_Inputs>(0.7f, 0, 0, 0, 0, 0, 0, 0));
    car.input->VehicleFrame();
    // The component holds the same record object as the manager, not a copy of its values.
    EXPECT_EQ(car.input->inputs, manager->inputs);
    EXPECT_FLOAT_EQ(car.input->throttleInput, 0.7f);
    car.root->canControl = false;
    car.input->VehicleFrame();
    // Losing control must swap the record, not zero the shared one: the manager still holds 0.7
    // afterwards, and anything else that reads it is not affected.
    EXPECT_NE(car.input->inputs, manager->inputs);
    EXPECT_EQ(car.input->throttleInput, 0);
    EXPECT_FLOAT_EQ(manager->inputs->throttleInput, 0.7f);
    // The shared record is picked up again on the next frame, with no other call needed.
    car.root->canControl = true;
    car.input->VehicleFrame();
    EXPECT_FLOAT_EQ(car.input->throttleInput, 0.7f);
}

TEST(InputEvents, DiscreteEventsActOnThePlayersCarAndInform) {
    TestWorld t;
    settingsWithoutPresets();
    // Switched on for the informer texts that the cases collect.
    Qelv_Settings::Instance()->useInputDebugger = true;
    auto car = makeScriptedCar(t.world);
    std::vector<std::string> told;
    Qelv_Events::Hub()->OnQelvUIInformer.subscribe([&](const std::string& s) { told.push_back(s); });
    using M = Qelv_InputManager;
    // The cases share one car and depend on their order. The engine runs at first, so StartEngine
    // stops it, then starts it again, and StopEngine finds it running. The second GearShiftToN
    // likewise undoes the first.
    struct Case {
        std::function<void()> press;
        const char* text;
    } cases[] = {
        {&M::StartEngine, "Killing Engine"},
        {&M::StartEngine, "Starting Engine"},
        {&M::StopEngine, "Stopped Engine"},
        {&M::GearShiftToN, "Shifted To N"},
        {&M::GearShiftToN, "Shifted From N"},
        {[] { M::GearShiftTo(-1); }, "Shifted To: -1"},
        {[] { M::ToggleGear(0); }, "Automatic Gearbox = Manual"},
        {[] { M::AutomaticGear(2); }, "Automatic Gearbox = R"},
        {&M::ABS, "Switched ABS To False"},
        {&M::TCS, "Switched TCS To False"},
        {&M::SteeringHelper, "Switched Steering Helper To False"},
    };
    for (const auto& c : cases) {
        told.clear();
        // No frames run between the cases, so a gear change begun by one would stay unfinished and
        // could block the next.
        car.gearbox->shiftingNow = false;
        c.press();
        // Exactly one text is expected: a second one would mean that the event was handled twice.
        // The assertion also guards told[0].
        ASSERT_EQ(told.size(), 1u) << c.text;
        EXPECT_EQ(told[0], c.text);
    }
    // ToggleGear(0) had made the gearbox manual, so choosing a selector position with
    // AutomaticGear(2) also switches it back to the automatic type.
    EXPECT_EQ(car.gearbox->transmissionType, Qelv_Gearbox::TransmissionType::Automatic_DNRP);
    EXPECT_EQ(car.gearbox->automaticGearSelector, Qelv_Gearbox::SemiAutomaticDNRPGear::R);
    EXPECT_FALSE(car.stability->ABS);

    // A car without lights, recorder or trailer, and a car the player does not control, do
    // nothing and say nothing.
    told.clear();
    M::LowBeamHeadlights();
    M::Record();
    M::TrailDetach();
    car.root->canControl = false;
    M::ABS();
    EXPECT_TRUE(told.empty());
    // ABS was turned off by the cases above. Had the call reached the car, the toggle would have
    // made it true again.
    EXPECT_FALSE(car.stability->ABS);
    M::ToggleGear(7); // not a transmission type
    EXPECT_EQ(car.gearbox->transmissionType, Qelv_Gearbox::TransmissionType::Automatic_DNRP);
}

TEST(InputEvents, OneIndicatorModeAtATime) {
    TestWorld t;
    settingsWithoutPresets();
    Qelv_Settings::Instance()->useInputDebugger = true;
    // The callback adds the lights while the car is being made, because the plain scripted car has
    // none.
    auto car = makeScriptedCar(
        t.world, {}, [](vl::Entity& root) { root.world().createEntity("Lights", &root).add<Qelv_Lights>(); });
    auto* lights = car.root->Lights();
    ASSERT_NE(lights, nullptr);
    std::vector<std::string> told;
    Qelv_Events::Hub()->OnQelvUIInformer.subscribe([&](const std::string& s) { told.push_back(s); });
    using M = Qelv_InputManager;
    // The presses act on one car in this order, so each starts from the state the last one left.
    // Left, then right, leaves only right on; a second press of the same switch turns it off.
    struct Case {
        void (*press)();
        bool all, left, right;
        const char* text;
    } cases[] = {
        {&M::IndicatorLeftlights, false, true, false, "Switched Left Indicators To True"},
        {&M::IndicatorRightlights, false, false, true, "Switched Right Indicators To True"},
        {&M::Indicatorlights, true, false, false, "Switched All Indicators To True"},
        {&M::Indicatorlights, false, false, false, "Switched All Indicators To False"},
        {&M::IndicatorRightlights, false, false, true, "Switched Right Indicators To True"},
        {&M::IndicatorRightlights, false, false, false, "Switched Right Indicators To False"},
    };
    for (const auto& c : cases) {
        told.clear();
        c.press();
        // The three flags are compared together, so a mode that was left on beside the new one
        // fails as well.
        EXPECT_EQ((std::vector<bool>{lights->indicatorsAll, lights->indicatorsLeft, lights->indicatorsRight}),
                  (std::vector<bool>{c.all, c.left, c.right}))
            << c.text;
        ASSERT_EQ(told.size(), 1u) << c.text;
        EXPECT_EQ(told[0], c.text);
    }
}

TEST(VehicleEventsHub, SubscribersRunInOrderAndARemovalDuringARaiseTakesEffectNextTime) {
    TestWorld t;
    auto* hub = Qelv_Events::Hub();
    std::string order;
    // Declared ahead of its subscription because the second handler captures it by reference. It
    // gets its value before the first raise, and only then is it used.
    vl::EventToken third = 0;
    hub->OnBehaviorChanged.subscribe([&] { order += "a"; });
    hub->OnBehaviorChanged.subscribe([&] {
        order += "b";
        hub->OnBehaviorChanged.unsubscribe(third);
    });
    third = hub->OnBehaviorChanged.subscribe([&] { order += "c"; });
    Qelv_Events::Event_OnBehaviorChanged();
    // The removal made by "b" does not touch the raise in progress, so "c" still runs once.
    EXPECT_EQ(order, "abc");
    Qelv_Events::Event_OnBehaviorChanged();
    // The text keeps growing: the second raise adds "ab" only. During it "b" removes the same
    // token again, which has no effect.
    EXPECT_EQ(order, "abcab");
    Qelv_Events::Event_OnVehicleChanged(); // no subscribers: nothing happens
    // This world has no car, so the event has nothing to act on. The call only has to return.
    Qelv_InputManager::GearShiftUp();
}

namespace {
// The drive scene, driven from scripted devices.
struct DriveWorld : TestWorld {
    // Borrowed from the world, which owns the car.
    Qelv_CarController* car = nullptr;
    // The callback runs once the world exists but before the scene is loaded, so a choice of input
    // system is already in the settings when the scene's input objects start.
    explicit DriveWorld(const std::function<void(DriveWorld&)>& before = {}) {
        if (before) before(*this);
        car = DriveScene::Load(world);
    }
    vl::Input& input() { return vl::Input::of(world); }
    vl::Vec3 position() { return car->transform().position(); }
};
} // namespace

TEST(InputDevices, EachDevicePathDrivesTheCar) {
    // An empty first function means that the default settings are used; the constructor skips it.
    struct Case {
        const char* name;
        std::function<void(DriveWorld&)> before;
        std::function<void(DriveWorld&)> press;
    } cases[] = {
        {"keyboard through the action set",
         {},
         [](DriveWorld& d) { d.input().keyboard().press(vl::Key::W); }},
        {"gamepad trigger",
         {},
         [](DriveWorld& d) { d.input().connectGamepad().set(vl::PadButton::RightTrigger, 1); }},
        {"gamepad stick pushed up",
         {},
         [](DriveWorld& d) {
             d.input().connectGamepad().setStick(vl::PadStick::Left, {0, 1});
         }},
        {"legacy axes", [](DriveWorld&) { Qelv_Settings::Instance()->useNewInputSystem = false; },
         [](DriveWorld& d) { d.input().keyboard().press(vl::Key::UpArrow); }},
        {"on-screen controls", [](DriveWorld&) { Qelv_Settings::Instance()->mobileControllerEnabled = true; },
         [](DriveWorld&) { Qelv_MobileInputs::Instance()->throttle->isPressing = true; }},
    };
    for (const auto& c : cases) {
        DriveWorld d(c.before);
        // The car settles first, and the start position is taken after that, so movement from the
        // drop is not counted as driving.
        d.frames(10);
        const vl::Vec3 start = d.position();
        // Nothing is released afterwards, so the control stays held for all 150 frames.
        c.press(d);
        d.frames(150);
        // Forward is +z. Distance and speed are both checked, so neither a single push nor wheels
        // spinning on the spot would pass.
        EXPECT_GT(d.position().z - start.z, 5.0f) << c.name;
        EXPECT_GT(d.car->speed, 10.0f) << c.name;
    }
}

// One continuous drive in three stages, each needing the state left by the last: the handbrake
// needs a moving car, and reverse needs a stopped one.
TEST(InputDevices, SteeringBrakingAndReverseFromTheKeyboard) {
    DriveWorld d;
    auto& keys = d.input().keyboard();
    keys.press(vl::Key::W);
    keys.press(vl::Key::A);
    d.frames(150);
    EXPECT_LT(d.position().x, -1.0f) << "steering left goes to -x";
    // Throttle and steering are let go before the handbrake is pulled, so that only the handbrake
    // acts.
    keys.release(vl::Key::W);
    keys.release(vl::Key::A);
    keys.press(vl::Key::Space);
    d.frames(200);
    EXPECT_LT(std::fabs(d.car->speed), 1.0f) << "the handbrake stops the car";
    keys.release(vl::Key::Space);
    // The same key is the brake while the car rolls forward. It selects reverse only near a
    // standstill, so the car must have stopped first. Negative speed is backward travel.
    keys.press(vl::Key::S);
    d.frames(150);
    EXPECT_LT(d.car->speed, -2.0f) << "the brake held at a standstill reverses";
}

TEST(InputDevices, LegacyKeysRaiseTheirEvents) {
    // The legacy path has to be chosen before the scene loads, hence the callback.
    DriveWorld d([](DriveWorld&) { Qelv_Settings::Instance()->useNewInputSystem = false; });
    auto* hub = Qelv_InputManager::Hub();
    int changes = 0, lookBacks = 0;
    bool held = false;
    hub->OnChangedCamera.subscribe([&] { ++changes; });
    hub->OnLookBackCamera.subscribe([&](bool b) {
        ++lookBacks;
        held = b;
    });
    auto& keys = d.input().keyboard();
    keys.press(vl::Key::C);
    keys.press(vl::Key::B);
    // Both keys stay down for three frames, which separates the two kinds of event: one camera
    // change, three look-back calls.
    d.frames(3);
    EXPECT_EQ(changes, 1) << "raised on the frame the key went down";
    EXPECT_EQ(lookBacks, 3) << "look-back is raised every frame";
    EXPECT_TRUE(held);
    keys.release(vl::Key::B);
    // The event goes on with the key up and now carries false, so a listener learns of the release
    // without a separate event.
    d.frames(1);
    EXPECT_FALSE(held);
    keys.press(vl::Key::I); // the engine toggle: the running engine stops
    d.frames(1);
    EXPECT_FALSE(d.car->Engine()->engineRunning);
}

TEST(InputDevices, OverriddenRecordStopsTheDevices) {
    DriveWorld d;
    auto* manager = Qelv_InputManager::Instance();
    auto record = std::make_shared<Qelv_Inputs>();
    // The manager keeps this same shared object, so the test can watch what is written into it.
    manager->OverrideInputs(record);
    d.input().keyboard().press(vl::Key::W);
    d.frames(20);
    // The key has been down for 20 frames, and still nothing was written into the record while the
    // override was on.
    EXPECT_EQ(record->throttleInput, 0);
    manager->DisableOverrideInputs();
    d.frames(2); // the action set is enabled on the first frame that reads the devices
    EXPECT_EQ(manager->inputs->throttleInput, 1);
    EXPECT_EQ(record->throttleInput, 1) << "the devices write into the record handed over";
}

namespace {
// A settings file in a temporary folder that outlives a single world. Opening two worlds on it one
// after the other plays the part of a restart. Each test needs its own name, since the constructor
// deletes any folder of that name. Declare it before the worlds, so that it is destroyed after
// them and the file is no longer in use.
struct StoredWorld {
    std::filesystem::path dir;
    explicit StoredWorld(const char* name) : dir(std::filesystem::temp_directory_path() / name) {
        // Removes what an interrupted earlier run may have left, which would otherwise be read as
        // saved settings.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~StoredWorld() { std::filesystem::remove_all(dir); }
    vl::WorldOptions options() {
        // Built anew for each world, but with the same file path, which is the one thing the
        // worlds share.
        auto o = quietOptions(std::make_shared<vl::ManualTimeSource>());
        o.settingsFile = dir / "settings.db";
        return o;
    }
};
} // namespace

TEST(InputRebinds, ARebindIsSavedAtOnceAndRestoredAfterARestart) {
    StoredWorld store("vl-rebinds-restart");
    {
        // The inner block ends this world before the second one opens the same file.
        vl::World world(store.options());
        // Instance() takes no world, so the scope tells it which one is meant. It must be in place
        // before the scene loads.
        vl::World::Scope scope(world);
        DriveScene::Load(world);
        // Found by position: the first action of the first map is the throttle, bound to
        // "keyboard/w" by default. A new order of maps or actions would break these tests.
        auto* throttle = Qelv_InputActions::Instance()->inputActions->map(0)->action(0);
        throttle->overrideBinding(0, "keyboard/t");
        // Looks only for the new path, so the format of the saved text may change without breaking
        // the test.
        EXPECT_NE(world.settings().getString("rebinds").find("keyboard/t"), std::string::npos)
            << "saved when the rebind completed, before any unload";
    }
    vl::World world(store.options());
    vl::World::Scope scope(world);
    auto* car = DriveScene::Load(world);
    auto* throttle = Qelv_InputActions::Instance()->inputActions->map(0)->action(0);
    // The effective path is the override where there is one, otherwise the default.
    EXPECT_EQ(throttle->bindings()[0].effectivePath(), "keyboard/t");
    vl::Input::of(world).keyboard().press(vl::Key::T);
    // A bare world has no frames helper, so it is ticked by hand: 100 steps of 0.02 make two
    // seconds with the key held.
    for (int i = 0; i < 100; ++i)
        world.tick(0.02f);
    EXPECT_GT(car->speed, 5.0f) << "the rebound key drives";
}

TEST(InputRebinds, ACorruptValueLeavesTheDefaultsWithOneLogLineAndStaysStored) {
    StoredWorld store("vl-rebinds-corrupt");
    // The start of a real record, cut off in the middle, as a broken write would leave it. It
    // cannot be parsed.
    const std::string corrupt = "{\"version\":1,\"overrides\":[{\"action\":";
    {
        // This first world only stores the text and closes. No scene is loaded, so nothing reads
        // the rebinds yet.
        vl::World world(store.options());
        world.settings().setString("rebinds", corrupt);
    }
    {
        vl::World world(store.options());
        vl::World::Scope scope(world);
        // Capturing starts before the load, because the line is logged while the scene's input
        // objects read their rebinds.
        world.log().capture(true);
        DriveScene::Load(world);
        auto* throttle = Qelv_InputActions::Instance()->inputActions->map(0)->action(0);
        EXPECT_EQ(throttle->bindings()[0].effectivePath(), "keyboard/w");
        int lines = 0;
        for (const auto& e : world.log().captured())
            if (e.text.find("rebinds") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        // Loading the scene again unloads the first one, and a disabled manager saves its rebinds.
        // With no overrides in force, that save would replace the stored text if the failed read
        // were not remembered.
        world.scenes().loadNow(DriveScene::Register(world)); // the manager is disabled on unload
    }
    // A third world reads the text from the file, so the check covers what is on disk and not what
    // the last world held in memory.
    vl::World world(store.options());
    EXPECT_EQ(world.settings().getString("rebinds"), corrupt) << "nothing saved is lost";
}
