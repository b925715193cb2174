/*
 * Feeds the simulated keyboard, mouse, touchscreen, accelerometer and gamepad and checks what the
 * input layer reports. Most tests change a device, tick the world once to make a new frame, and
 * then read the result, since edges, deltas and touch phases are counted per frame. Axes and named
 * buttons are read through Input, while control paths such as gamepad/leftStick/x are resolved by
 * free functions. The fixture gives each test a fresh world, so no device state carries over.
 */
#include "engine/input/Input.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace vl {
namespace {

// The world must be declared before input, which is a reference obtained from it.
struct InputFixture : ::testing::Test {
    test::TestWorld w;
    Input& input = Input::of(w.world);
};

TEST_F(InputFixture, KeyEdgesLastOneFrameAndATapBetweenFramesStillCounts) {
    input.keyboard().press(Key::W);
    w.tick();
    EXPECT_TRUE(input.keyboard().isDown(Key::W));
    EXPECT_TRUE(input.keyboard().isHeld(Key::W));
    w.tick();
    EXPECT_FALSE(input.keyboard().isDown(Key::W));
    EXPECT_TRUE(input.keyboard().isHeld(Key::W));
    input.keyboard().release(Key::W);
    w.tick();
    EXPECT_TRUE(input.keyboard().isUp(Key::W));
    EXPECT_FALSE(input.keyboard().isHeld(Key::W));

    // pressed and released before the frame: down and held this frame, up the next
    input.keyboard().press(Key::Space);
    input.keyboard().release(Key::Space);
    // The release is put off to the next frame, so code that polls once a frame still sees a quick
    // tap.
    w.tick();
    EXPECT_TRUE(input.keyboard().isDown(Key::Space));
    EXPECT_TRUE(input.keyboard().isHeld(Key::Space));
    w.tick();
    EXPECT_TRUE(input.keyboard().isUp(Key::Space));
    EXPECT_FALSE(input.keyboard().isHeld(Key::Space));
}

TEST_F(InputFixture, KeyAxisRisesBySensitivityFallsByGravityAndSnapsThroughZero) {
    AxisDefinition steer{"Steer", {"keyboard/d"}, {"keyboard/a"}, ""};
    // At 5 per second a tick of 0.1 s moves the axis by 0.5: it reads 0.5, then 1, and the third
    // tick stays capped at 1. The raw value jumps to 1 at once.
    steer.sensitivity = 5;
    steer.gravity = 5;
    input.axes().define(steer);
    input.keyboard().press(Key::D);
    w.tick(0.1f);
    EXPECT_NEAR(input.axis("Steer"), 0.5f, 1e-5f);
    EXPECT_EQ(input.axisRaw("Steer"), 1);
    w.tick(0.1f);
    w.tick(0.1f);
    EXPECT_FLOAT_EQ(input.axis("Steer"), 1);
    input.keyboard().release(Key::D);
    w.tick(0.1f);
    EXPECT_NEAR(input.axis("Steer"), 0.5f, 1e-5f);
    // The axis stands at 0.5 when the opposite key goes down. Without the snap the same step would
    // only bring it to 0.
    input.keyboard().press(Key::A);
    w.tick(0.1f);
    EXPECT_NEAR(input.axis("Steer"), -0.5f, 1e-5f); // snapped to 0, then moved
    // An axis that was never defined reads 0.
    EXPECT_EQ(input.axis("Unknown"), 0);
}

TEST_F(InputFixture, MouseDeltaAxisAndNamedButtons) {
    input.mouse().moveTo({100, 50});
    // This tick makes (100, 50) the starting point, so the next move gives a delta of (10, -5),
    // unscaled and with y not flipped.
    w.tick();
    input.mouse().moveTo({110, 45});
    w.tick();
    EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 10);
    EXPECT_FLOAT_EQ(input.axisRaw("Mouse Y"), -5);
    input.keyboard().press(Key::Enter);
    w.tick();
    EXPECT_TRUE(input.buttonDown("Submit"));
    w.tick();
    EXPECT_FALSE(input.buttonDown("Submit"));
    EXPECT_TRUE(input.buttonHeld("Submit"));
    // Enter is let go first so that the next press edge comes from the keypad alone.
    input.keyboard().release(Key::Enter);
    w.tick();
    input.keyboard().press(Key::KeypadEnter); // the keypad's Enter submits as well
    w.tick();
    EXPECT_TRUE(input.buttonDown("Submit"));
}

TEST(KeyNames, EveryKeyRoundTripsThroughItsNameAndNamesAreDistinct) {
    std::set<std::string> names, displays;
    // The cast relies on key values running from 0 to keyCount - 1 without gaps. A failed insert
    // means that two keys share a name, which would make the lookup by name ambiguous.
    for (int k = 0; k < keyCount; ++k) {
        const auto key = static_cast<Key>(k);
        const auto name = keyName(key);
        ASSERT_FALSE(name.empty()) << k;
        EXPECT_EQ(keyFromName(name), key) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_TRUE(displays.insert(keyDisplayName(key)).second) << name;
    }
    EXPECT_EQ(keyName(Key::KeypadEnter), "keypadEnter");
    EXPECT_EQ(keyDisplayName(Key::KeypadEnter), "Keypad Enter");
    EXPECT_EQ(keyName(Key::Escape), "escape"); // the keys after it keep their names
    EXPECT_FALSE(keyFromName("keypad"));
}

TEST_F(InputFixture, TouchPhasesFollowTheFeed) {
    auto& ts = input.touchscreen();
    // 3 is the touch's id, not its place in the list; the lone touch sits at index 0.
    ts.begin(3, {10, 10});
    w.tick();
    ASSERT_EQ(ts.touchCount(), 1);
    EXPECT_EQ(ts.touches()[0].phase, TouchState::Began);
    w.tick();
    EXPECT_EQ(ts.touches()[0].phase, TouchState::Stationary);
    ts.move(3, {15, 12});
    w.tick();
    EXPECT_EQ(ts.touches()[0].phase, TouchState::Moved);
    EXPECT_EQ(ts.touches()[0].delta, (Vec2{5, 2}));
    // An ended touch stays listed for one frame with the phase Ended, so readers can react to it,
    // and is gone on the next.
    ts.end(3);
    w.tick();
    EXPECT_EQ(ts.touches()[0].phase, TouchState::Ended);
    w.tick();
    EXPECT_EQ(ts.touchCount(), 0);
    ts.move(9, {1, 1}); // a move of a touch that never began
    w.tick();
    EXPECT_EQ(ts.touchCount(), 0);
}

TEST_F(InputFixture, AccelerometerReadsZeroUnlessItExistsAndIsEnabled) {
    auto& acc = input.accelerometer();
    acc.feed({0.3f, 0, -1});
    acc.setEnabled(true);
    EXPECT_FALSE(acc.enabled()); // no device
    acc.setExists(true);
    // The earlier request to enable was dropped, not remembered, so it must be made again once the
    // device exists. The sample fed at the start is kept and shows up then.
    EXPECT_EQ(acc.acceleration().x, 0);
    acc.setEnabled(true);
    EXPECT_FLOAT_EQ(acc.acceleration().x, 0.3f);
}

TEST_F(InputFixture, GamepadControlPathsRead) {
    // A missing device gives an invalid reading, which callers can tell apart from a control at
    // rest.
    EXPECT_FALSE(readControl(input.devices(), "gamepad/buttonSouth").valid); // no pad yet
    auto& pad = input.connectGamepad();
    pad.press(PadButton::South);
    pad.set(PadButton::LeftTrigger, 0.7f);
    pad.press(PadButton::DpadUp);
    pad.setStick(PadStick::Left, {3, 4}); // clamped to length 1
    w.tick();
    const auto& d = input.devices();
    EXPECT_EQ(readControl(d, "gamepad/buttonSouth").value, 1);
    EXPECT_FLOAT_EQ(readControl(d, "gamepad/leftTrigger").value, 0.7f);
    EXPECT_EQ(readControl(d, "gamepad/dpad/up").value, 1);
    EXPECT_EQ(readControl(d, "gamepad/dpad").vector, (Vec2{0, 1}));
    // (3, 4) has length 5, so clamping to length 1 gives (0.6, 0.8): the direction is kept.
    EXPECT_NEAR(readControl(d, "gamepad/leftStick/x").value, 0.6f, 1e-5f);
    EXPECT_NEAR(readControl(d, "gamepad/leftStick").magnitude(), 1, 1e-5f);
    EXPECT_FALSE(readControl(d, "gamepad/noSuchThing").valid);
    // Type and display names come from the path alone, with no device passed in; an unknown
    // control gives an empty type name.
    EXPECT_EQ(controlTypeName("gamepad/leftStick"), "Vector2");
    EXPECT_EQ(controlTypeName("gamepad/leftTrigger"), "Axis");
    EXPECT_EQ(controlTypeName("keyboard/leftShift"), "Button");
    EXPECT_EQ(controlTypeName("keyboard/nope"), "");
    EXPECT_EQ(controlDisplayName("keyboard/leftShift"), "Left Shift");
    EXPECT_EQ(controlDisplayName("gamepad/buttonSouth"), "Button South");
    EXPECT_EQ(controlDisplayName("gamepad/dpad/up"), "D-Pad Up");
}

} // namespace
} // namespace vl
