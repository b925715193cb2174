/*
 * Drives input actions from simulated devices and checks what they read, which events they raise
 * and how their bindings can be changed. The fixture builds one tracked, enabled ActionSet with
 * two maps; a test changes a device's state, ticks the world, and then reads the action or the
 * logged events. Device changes reach the actions on a tick, while overrides and disabling take
 * effect at the call. Later tests rebind controls and carry the overrides through JSON, where
 * bindings are matched by action and binding id.
 */
#include "engine/input/Input.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// Members are initialised in the order they are declared: input needs the world, the maps need the
// set, and the actions are references into their maps. Moving a line up past what it uses would
// read an object that is not yet built.
struct Actions : ::testing::Test {
    test::TestWorld w;
    Input& input = Input::of(w.world);
    std::shared_ptr<ActionSet> set = std::make_shared<ActionSet>();
    ActionMap& driving = set->addMap("driving");
    Action& throttle = driving.addAction("throttle", ActionKind::Value);
    Action& steer = driving.addAction("steer", ActionKind::Value);
    Action& lights = driving.addAction("lights", ActionKind::Button);
    ActionMap& camera = set->addMap("camera");
    Action& look = camera.addAction("look", ActionKind::Vector2);
    Action& lookBack = camera.addAction("lookBack", ActionKind::Hold);
    std::vector<std::string> events;

    Actions() {
        throttle.addBinding("keyboard/w", "throttle-key");
        throttle.addBinding("gamepad/rightTrigger", "throttle-pad");
        // A composite takes one index for itself and one for each part, so steer has 0 for the
        // axis, 1 for left, 2 for right and 3 for the stick. Tests use these numbers, so new
        // bindings belong at the end.
        steer.addComposite("axis", "steer-keys");
        steer.addPart("negative", "keyboard/a", "steer-left");
        steer.addPart("positive", "keyboard/d", "steer-right");
        steer.addBinding("gamepad/leftStick/x", "steer-pad");
        lights.addBinding("keyboard/l", "lights-key");
        look.addBinding("mouse/delta", "look-mouse");
        lookBack.addBinding("keyboard/b", "look-back");
        lookBack.setHoldTime(0.1f);
        input.track(set);
        set->enable();
        // Returns a handler that keeps its own copy of the event word and appends text such as
        // "performed:lights" to events. Only the events subscribed below are logged, so lights
        // shows nothing for its start or cancel.
        auto log = [this](std::string what) {
            return [this, what](const ActionContext& c) { events.push_back(what + ":" + c.action.name()); };
        };
        lights.performed.subscribe(log("performed"));
        lookBack.performed.subscribe(log("performed"));
        lookBack.cancelled.subscribe(log("cancelled"));
        lookBack.started.subscribe(log("started"));
    }
};

// Positions follow the order of adding, from 0. An unknown name or a position past the end gives
// null, so callers must check the result.
TEST_F(Actions, AddressedByNameAndPosition) {
    EXPECT_EQ(set->map(0), &driving);
    EXPECT_EQ(set->map("camera"), &camera);
    EXPECT_EQ(driving.action(2), &lights);
    EXPECT_EQ(driving.action("steer"), &steer);
    EXPECT_EQ(set->findAction("camera/look"), &look);
    EXPECT_EQ(set->map(9), nullptr);
    EXPECT_EQ(driving.action(99), nullptr);
    EXPECT_EQ(driving.action("nope"), nullptr);
}

TEST_F(Actions, ValuesComeFromTheMostActuatedBinding) {
    auto& pad = input.connectGamepad();
    pad.set(PadButton::RightTrigger, 0.4f);
    w.tick();
    EXPECT_FLOAT_EQ(throttle.readFloat(), 0.4f);
    input.keyboard().press(Key::W);
    w.tick();
    // The key's 1 beats the trigger's 0.4, which is still held; the two are not added.
    EXPECT_FLOAT_EQ(throttle.readFloat(), 1);

    input.keyboard().press(Key::A);
    w.tick();
    EXPECT_FLOAT_EQ(steer.readFloat(), -1);
    input.keyboard().press(Key::D);
    w.tick();
    EXPECT_FLOAT_EQ(steer.readFloat(), 0); // both sides cancel
    // With both keys up the composite reads 0, so the stick's 0.25 is the stronger input and wins.
    input.keyboard().release(Key::A);
    input.keyboard().release(Key::D);
    pad.setStick(PadStick::Left, {0.25f, 0});
    w.tick();
    EXPECT_FLOAT_EQ(steer.readFloat(), 0.25f);

    // The pointer starts at the origin, so this first move gives a delta equal to its position.
    input.mouse().moveTo({3, 4});
    w.tick();
    EXPECT_EQ(look.readVector2(), (Vec2{3, 4}));
}

TEST_F(Actions, ButtonPerformsOnPressOnly) {
    input.keyboard().press(Key::L);
    w.tick();
    // The second tick with the key still down must add no event, and neither must the release.
    w.tick();
    input.keyboard().release(Key::L);
    w.tick();
    EXPECT_EQ(events, (std::vector<std::string>{"performed:lights"}));
}

TEST_F(Actions, HoldPerformsAfterItsTimeAndCancelsOnRelease) {
    input.keyboard().press(Key::B);
    w.tick(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"started:lookBack"}));
    // The hold time is 0.1 s. Two more ticks of 0.05 s reach it whether or not the tick that
    // started the hold counts.
    w.tick(0.05f);
    w.tick(0.05f);
    EXPECT_EQ(events.back(), "performed:lookBack");
    input.keyboard().release(Key::B);
    w.tick(0.05f);
    EXPECT_EQ(events.back(), "cancelled:lookBack");
    // released before the hold time: cancelled without performing
    events.clear();
    input.keyboard().press(Key::B);
    w.tick(0.05f);
    input.keyboard().release(Key::B);
    w.tick(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"started:lookBack", "cancelled:lookBack"}));
}

TEST_F(Actions, DisabledActionsReadNothingAndCancelWhatWasRunning) {
    input.keyboard().press(Key::B);
    w.tick(0.05f);
    // Disabling cancels the running hold at once, without a tick. B stays down through the next
    // 0.5 s, well past the hold time, yet nothing starts or performs.
    camera.disable();
    EXPECT_EQ(events.back(), "cancelled:lookBack");
    w.tick(0.5f);
    EXPECT_FALSE(lookBack.isPressed());
    EXPECT_EQ(events.back(), "cancelled:lookBack");
    driving.disable();
    input.keyboard().press(Key::W);
    w.tick();
    EXPECT_EQ(throttle.readFloat(), 0);
}

TEST_F(Actions, OverridesChangeTheControlAndNotify) {
    std::vector<Action*> changed;
    set->boundControlsChanged.subscribe([&](const BindingChange& c) { changed.push_back(c.action); });
    // The override replaces the path in effect and notifies straight away, so W no longer drives
    // the throttle and the up arrow does.
    throttle.applyBindingOverride(0, "keyboard/upArrow");
    EXPECT_EQ(changed, (std::vector<Action*>{&throttle}));
    input.keyboard().press(Key::W);
    w.tick();
    EXPECT_EQ(throttle.readFloat(), 0);
    input.keyboard().press(Key::UpArrow);
    w.tick();
    EXPECT_EQ(throttle.readFloat(), 1);
    EXPECT_EQ(throttle.bindingDisplay(0).text, "Up Arrow");
    // With the flag set, the display skips the override and names the original key. A composite's
    // display joins its parts, as in A/D.
    EXPECT_EQ(throttle.bindingDisplay(0, {true}).text, "W");
    EXPECT_EQ(steer.bindingDisplay(0).text, "A/D");
    throttle.removeBindingOverride(0);
    EXPECT_EQ(throttle.bindings()[0].effectivePath(), "keyboard/w");
    // Removing an override notifies too, which makes two changes in all.
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(Actions, GamepadBindingDisplayNamesThePadLayoutAndControl) {
    input.connectGamepad().setLayout("gamepad-round");
    // Binding 1 is the pad's trigger, so the device is the layout name set above; binding 0 still
    // reports the keyboard.
    const auto d = input.bindingDisplay(throttle, 1);
    EXPECT_EQ(d.text, "Right Trigger");
    EXPECT_EQ(d.device, "gamepad-round");
    EXPECT_EQ(d.control, "rightTrigger");
    EXPECT_EQ(input.bindingDisplay(throttle, 0).device, "keyboard");
}

TEST_F(Actions, RebindRoundTripsThroughJson) {
    // the player rebinds "steer left" to J
    const auto index = *steer.bindingIndex("steer-left");
    auto op = input.rebind(steer, index);
    std::vector<std::string> seen;
    op->expectControlType("Button")
        .onComplete([&](RebindOperation& o) { seen.push_back("complete " + o.selectedControl()); })
        .onCancel([&](RebindOperation&) { seen.push_back("cancel"); });
    input.keyboard().press(Key::Enter); // the press that started the rebind is not taken
    input.start(op);
    w.tick();
    input.keyboard().release(Key::Enter);
    input.mouse().moveTo({50, 50}); // pointer motion is ignored
    w.tick();
    EXPECT_TRUE(op->running());
    input.keyboard().press(Key::J);
    w.tick();
    EXPECT_EQ(seen, (std::vector<std::string>{"complete keyboard/j"}));
    EXPECT_FALSE(op->running());
    EXPECT_EQ(steer.bindings()[index].overridePath, "keyboard/j");

    const std::string saved = set->saveOverridesJson();
    // a fresh copy of the same definition picks the override up
    auto other = std::make_shared<ActionSet>();
    auto& map = other->addMap("driving");
    auto& steer2 = map.addAction("steer", ActionKind::Value);
    steer2.addComposite("axis", "steer-keys");
    steer2.addPart("negative", "keyboard/a", "steer-left");
    steer2.addPart("positive", "keyboard/d", "steer-right");
    steer2.applyBindingOverride(2, "keyboard/k"); // replaced by the load
    auto loaded = other->loadOverridesJson(saved);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // The result is the number of overrides applied. The load also clears overrides that the text
    // does not hold, so binding 2 loses keyboard/k.
    EXPECT_EQ(*loaded, 1);
    EXPECT_EQ(steer2.bindings()[1].overridePath, "keyboard/j");
    EXPECT_FALSE(steer2.bindings()[2].hasOverride());
    EXPECT_EQ(other->saveOverridesJson(), saved);
}

TEST_F(Actions, RebindCancelsThroughEscapeAndDroppingItEndsIt) {
    auto op = input.rebind(lights, 0);
    int cancels = 0;
    op->onCancel([&](RebindOperation&) { ++cancels; });
    input.start(op);
    w.tick();
    input.keyboard().press(Key::Escape);
    w.tick();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(op->cancelled());
    EXPECT_FALSE(lights.bindings()[0].hasOverride());

    auto dropped = input.rebind(lights, 0);
    input.start(dropped);
    // Starting a rebind does not keep it alive: the caller's pointer does. Once it is dropped, the
    // next key press is not taken as a binding.
    dropped.reset();
    input.keyboard().press(Key::X);
    w.tick();
    EXPECT_FALSE(lights.bindings()[0].hasOverride());

    // Clearing the log first ties the error to this call. lights has a single binding, so index 7
    // is out of range.
    w.world.log().clearCaptured();
    input.start(input.rebind(lights, 7));
    EXPECT_TRUE(w.world.log().contains("does not exist", LogLevel::Error));
}

TEST_F(Actions, BadOverrideTextLosesNothing) {
    throttle.applyBindingOverride(0, "keyboard/upArrow");
    const std::string before = set->saveOverridesJson();
    Log log;
    log.setSink({});
    log.capture(true);
    // Each text fails as a whole, through its syntax, its shape, its version or a wrongly typed
    // field, and the override set earlier must survive.
    for (const char* bad : {"", "{", "[1,2]", R"({"version":"one"})", R"({"version":2,"overrides":[]})",
                            R"({"overrides":[{"action":5}]})"}) {
        EXPECT_FALSE(set->loadOverridesJson(bad, &log).ok()) << bad;
        EXPECT_EQ(set->saveOverridesJson(), before) << bad;
    }
    // unknown entries are skipped, the rest applies
    auto r = set->loadOverridesJson(
        R"({"version":1,"overrides":[{"action":"driving/nope","binding":"x","path":"keyboard/q"},
            {"action":"driving/throttle","binding":"throttle-key","path":"not/a/control"},
            {"action":"driving/lights","binding":"lights-key","path":"keyboard/h"}]})",
        &log);
    ASSERT_TRUE(r.ok());
    // The first entry names an unknown action and the second an unknown control, so only the
    // lights entry counts. The load still succeeds and replaces the old overrides, which is why
    // throttle ends with none.
    EXPECT_EQ(*r, 1);
    EXPECT_EQ(lights.bindings()[0].overridePath, "keyboard/h");
    EXPECT_FALSE(throttle.bindings()[0].hasOverride());
    EXPECT_TRUE(log.contains("no binding 'x'", LogLevel::Warning));
    EXPECT_TRUE(log.contains("not a control", LogLevel::Warning));
}

TEST(ActionSetJson, DefinitionLoadsMapsActionsAndComposites) {
    auto set = ActionSet::fromJson(R"({"maps":[{"name":"driving","actions":[
        {"name":"throttle","kind":"value","bindings":[{"id":"t","path":"keyboard/w"}]},
        {"name":"steer","kind":"value","bindings":[{"composite":"axis"},
            {"part":"negative","path":"keyboard/a"},{"part":"positive","path":"keyboard/d"}]},
        {"name":"lookBack","kind":"hold","holdTime":0.3,"bindings":[{"path":"keyboard/b"}]}]}]})");
    ASSERT_TRUE(set.ok()) << set.error();
    auto* steer = (*set)->findAction("driving/steer");
    ASSERT_NE(steer, nullptr);
    // The JSON lists the composite and its parts side by side, giving three bindings: the axis at
    // 0, negative at 1 and positive at 2.
    ASSERT_EQ(steer->bindings().size(), 3u);
    EXPECT_TRUE(steer->bindings()[0].isComposite);
    EXPECT_EQ(steer->bindings()[2].partName, "positive");
    // An action can also be found without its map's name in front.
    EXPECT_FLOAT_EQ((*set)->findAction("lookBack")->holdTime(), 0.3f);
    EXPECT_EQ((*set)->map(0)->action(0)->bindings()[0].id, "t");

    EXPECT_FALSE(
        ActionSet::fromJson(R"({"maps":[{"name":"m","actions":[{"name":"a","kind":"wobble"}]}]})").ok());
    // Here a part comes with no composite before it to belong to.
    EXPECT_FALSE(
        ActionSet::fromJson(R"({"maps":[{"name":"m","actions":[{"name":"a","bindings":[{"part":"up"}]}]}]})")
            .ok());
    EXPECT_FALSE(ActionSet::fromJson("not json").ok());
}

} // namespace
} // namespace vl
