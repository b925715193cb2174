// A game controller (SDL's virtual joystick with a controller mapping) drives the car: its
// events reach the engine's gamepad, the input manager's driving actions read it, and the car moves and
// turns. Needs no display: the events come through SDL's joystick subsystem alone.
#include "engine/desktop/WindowEvents.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "game/content/DriveScene.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "tests/core/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

struct VirtualPad {
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.name = "Test Pad";
        device = SDL_JoystickAttachVirtualEx(&d);
    }
    ~VirtualPad() {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) {
        if (!joystick) joystick = SDL_JoystickOpen(device);
        SDL_JoystickSetVirtualAxis(joystick, a, v);
    }
    void button(SDL_GameControllerButton b, bool down) {
        if (!joystick) joystick = SDL_JoystickOpen(device);
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }
};

struct PadWorld : vl::test::TestWorld {
    vl::World::Scope scope{world};
    vl::desktop::WindowEvents events{world, nullptr};
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            events.pump();
            tick(0.02f);
        }
    }
};

} // namespace

TEST(GamepadDriving, StickDrivesAndSteersTheCar) {
    PadWorld t;
    auto* car = DriveScene::Load(t.world);
    ASSERT_NE(car, nullptr);
    VirtualPad pad;
    ASSERT_GE(pad.device, 0) << SDL_GetError();
    t.run(2);
    ASSERT_EQ(t.events.controllerCount(), 1u);
    ASSERT_NE(vl::Input::of(t.world).gamepad(0), nullptr);

    const vl::Vec3 start = car->transform().position();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32767); // pushed up (SDL's y grows downward)
    t.run(150);
    EXPECT_GT(vl::Input::of(t.world).gamepad(0)->stick(vl::PadStick::Left).y, 0.99f);
    const vl::Vec3 driven = car->transform().position();
    EXPECT_GT(driven.z - start.z, 5.0f) << "the car drove forward";
    EXPECT_NEAR(driven.x, start.x, 0.5f) << "and straight";

    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); // and right
    t.run(100);
    EXPECT_GT(car->transform().position().x - driven.x, 1.0f) << "the car turned right (+x)";

    // let go: the triggers and the stick read zero again; the brake trigger stops it
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    int frames = 0;
    for (; frames < 300 && car->speed > 1; ++frames)
        t.run(1);
    EXPECT_LT(frames, 300) << "the car stopped";
    // still held at a standstill, the brake selects reverse and drives backwards
    t.run(150);
    EXPECT_TRUE(car->reversingNow);
    EXPECT_LT(car->speed, -2.0f);
}

TEST(GamepadDriving, UnpluggedPadIsRemovedAndInputDropsOnFocusLoss) {
    PadWorld t;
    {
        VirtualPad pad;
        ASSERT_GE(pad.device, 0) << SDL_GetError();
        t.run(1);
        EXPECT_EQ(vl::Input::of(t.world).devices().gamepads.size(), 1u);
        pad.button(SDL_CONTROLLER_BUTTON_A, true);
        t.run(1);
        EXPECT_TRUE(vl::Input::of(t.world).gamepad(0)->isHeld(vl::PadButton::South));
    }
    t.run(1);
    EXPECT_EQ(vl::Input::of(t.world).devices().gamepads.size(), 0u);
    EXPECT_EQ(t.events.controllerCount(), 0u);

    // keys and the window's focus arrive through the same path
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_W;
    t.events.handle(key);
    t.run(1);
    EXPECT_TRUE(vl::Input::of(t.world).keyboard().isHeld(vl::Key::W));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    t.events.handle(focus);
    t.run(1);
    EXPECT_FALSE(vl::Input::of(t.world).keyboard().isHeld(vl::Key::W));
    EXPECT_FALSE(vl::Device::of(t.world).application->focused());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    t.events.handle(quit);
    EXPECT_TRUE(t.world.quitRequested());
}
