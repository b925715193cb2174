// The on-screen controls, the dashboard and the rebinding rows of the drive scene's canvas,
// driven through the UI's pointers, the accelerometer and the keyboard.
#include "VehicleFixture.h"
#include "engine/base/Format.h"
#include "engine/input/Input.h"
#include "engine/store/LocalSettings.h"
#include "engine/time/TimeSource.h"
#include "engine/ui/Ui.h"
#include "game/content/DriveScene.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/inputs/Qelv_InputActions.h"
#include "game/vehicle/inputs/Qelv_InputManager.h"
#include "game/vehicle/inputs/Qelv_MobileInputs.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/others/Qelv_Nos.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/ui/Qelv_GamepadIcons.h"
#include "game/vehicle/ui/Qelv_UIController.h"
#include "game/vehicle/ui/Qelv_UIManager.h"
#include "game/vehicle/ui/Qelv_UI_DashboardButton.h"
#include "game/vehicle/ui/Qelv_UI_DashboardSlider.h"
#include "game/vehicle/ui/Qelv_UI_Informer.h"
#include "game/vehicle/ui/Qelv_UI_Joystick.h"
#include "game/vehicle/ui/Qelv_UI_RebindInput.h"
#include "game/vehicle/ui/Qelv_UI_RebindInputReset.h"
#include "game/vehicle/ui/Qelv_UI_SetGearbox.h"
#include "game/vehicle/ui/Qelv_UI_SteeringWheelController.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

using namespace vehicle_test;
using Type = Qelv_Settings::MobileController;

namespace {
// The middle of a widget on screen, taken as the midpoint of corners 0 and 2: corners (10, 20) and
// (50, 40) give (30, 30). The entity must carry a Rect, since the result of the lookup is used
// unchecked.
vl::Vec2 centre(vl::Entity& e) {
    auto c = e.get<vl::ui::Rect>()->worldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
}

// Loads the drive scene for one controller type and gives the tests short ways to the UI, the
// input devices and the inputs shared with the car. The two pointers are null until the
// constructor's body has filled them, so a test that relies on the controls being there can assert
// on mobile first.
struct Drive : TestWorld {
    Qelv_CarController* car = nullptr;
    Qelv_MobileInputs* mobile = nullptr;
    explicit Drive(Type type, bool mobileOn = true) {
        auto* s = Qelv_Settings::Instance();
        // Both settings are written before the scene loads, so the controls find their type from
        // the first frame on instead of changing over in the middle of a test.
        s->mobileControllerEnabled = mobileOn;
        s->mobileController = type;
        car = DriveScene::Load(world);
        mobile = Qelv_MobileInputs::Instance();
        // Two frames run before the test body, so the checks that follow start from controls that
        // have already updated.
        frames(2);
    }
    vl::ui::Ui& ui() { return vl::ui::Ui::of(world); }
    vl::Input& input() { return vl::Input::of(world); }
    Qelv_Inputs& shared() { return *Qelv_InputManager::Instance()->inputs; }
    // The id tells one finger from another. A press and its release must use the same id, and a
    // second finger needs a different one.
    void down(vl::Entity& e, int id = 1) { ui().pointerDown(id, centre(e)); }
    void up(vl::Entity& e, int id = 1) { ui().pointerUp(id, centre(e)); }
};
} // namespace

// Follows one steering button through its ramp up and down, then holds the throttle button long
// enough to move the car, and last checks how nitrous feeds the throttle.
TEST(MobileControls, TouchButtonsRiseFallAndDriveTheCar) {
    Drive d(Type::TouchScreen);
    ASSERT_NE(d.mobile, nullptr);
    auto& right = d.mobile->right->entity();
    d.down(right);
    // A frame lasts 0.02 s, so the button gains 5 × 0.02 = 0.1 a frame and needs ten frames to
    // reach 1. The eleventh lets the controls pick up that last value.
    d.frames(11); // 0.2 s at 5 per second, read by the controls one frame later
    EXPECT_FLOAT_EQ(d.mobile->steerInput, 1);
    d.up(right);
    d.frames(11);
    EXPECT_FLOAT_EQ(d.mobile->steerInput, 0) << "back to 0 within 0.2 s";

    auto& throttle = d.mobile->throttle->entity();
    // Kept as the starting point, because the distance check below compares positions and the car
    // need not start at z = 0.
    const float z = d.car->transform().position().z;
    d.down(throttle, 2);
    // 150 frames are 3 s, enough for the car to pass both thresholds. The bounds are deliberately
    // loose, so that tuning the engine a little does not break the test.
    d.frames(150);
    EXPECT_GT(d.car->speed, 10.0f) << "a held throttle button drives the car";
    EXPECT_GT(d.car->transform().position().z - z, 5.0f);
    EXPECT_FLOAT_EQ(d.shared().throttleInput, 1);
    d.up(throttle, 2);

    // nitrous held alone also gives throttle; a disabled button reads 0
    d.mobile->nos->entity().setActive(true);
    // Set directly, with no pointer involved, so the throttle can only come from the nitrous
    // button: the throttle button was released just above. Twenty frames, 0.4 s, cover both its
    // fall and the nitrous button's rise.
    d.mobile->nos->isPressing = true;
    d.frames(20);
    EXPECT_FLOAT_EQ(d.mobile->throttleInput, 1);
    // Disabling must drop the value at once. At the steering button's 0.1 a frame, two frames of
    // ordinary release would still leave 0.8, so the exact 0 below tells the two apart.
    d.mobile->nos->button->interactable = false;
    d.frames(2);
    EXPECT_FLOAT_EQ(d.mobile->nos->input, 0);
    EXPECT_FALSE(d.mobile->nos->isPressing);
}

TEST(MobileControls, SteerStartsFromZeroEveryFrame) {
    // With the joystick type the steering buttons are hidden: the steer must not keep last
    // frame's value and saturate.
    Drive d(Type::Joystick);
    // Written straight into the joystick. With no pointer on it nothing changes the vector between
    // frames, so the same steer is expected in each of them.
    d.mobile->joystick->inputVector = {0.3f, 0};
    // Five frames are enough to expose a carried-over value: it would read 0.6 in the second frame
    // and reach the limit of 1 by the fourth, since 4 × 0.3 = 1.2.
    for (int i = 0; i < 5; ++i) {
        d.frames(1);
        EXPECT_NEAR(d.mobile->steerInput, 0.3f, 1e-6f) << "frame " << i;
    }
    // The joystick type leaves just its own widget active; the buttons and the wheel are switched
    // off as entities, so they cannot add to the steer.
    EXPECT_FALSE(d.mobile->left->entity().activeSelf());
    EXPECT_FALSE(d.mobile->steeringWheel->entity().activeSelf());
    EXPECT_TRUE(d.mobile->joystick->entity().activeSelf());
    // The value the car reads must match the one the controls worked out, with no second scaling
    // on the way.
    EXPECT_NEAR(d.shared().steerInput, 0.3f, 1e-6f);
}

TEST(MobileControls, JoystickDragClampsToTheEdgeAndCentresOnRelease) {
    Drive d(Type::Joystick);
    auto& base = d.mobile->joystick->entity();
    const vl::Vec2 c = centre(base);
    // Half the width of the base is the travel of the knob, so a pointer offset of r stands for an
    // input of 1 and r / 2 for 0.5.
    const float r = base.get<vl::ui::Rect>()->size().x * 0.5f;
    d.ui().pointerDown(3, c);
    d.ui().pointerMove(3, c + vl::Vec2{r * 0.5f, 0});
    d.frames(1);
    EXPECT_NEAR(d.mobile->joystick->inputHorizontal(), 0.5f, 1e-4f);
    // Three radii out would give an input of 3 without the clamp. The pointer has left the base
    // here, yet the drag goes on because it belongs to pointer 3.
    d.ui().pointerMove(3, c + vl::Vec2{r * 3, 0});
    d.frames(1);
    EXPECT_NEAR(d.mobile->joystick->inputHorizontal(), 1, 1e-4f) << "past the edge: within -1..1";
    EXPECT_NEAR(d.mobile->joystick->handleSprite->anchoredPosition().x, r, 1e-3f)
        << "the knob sits on the edge";
    EXPECT_NEAR(d.mobile->steerInput, 1, 1e-4f);
    // Let go outside the base on purpose: the release must reach the joystick that took the press,
    // not whatever lies under the pointer, or the car would keep steering.
    d.ui().pointerUp(3, c + vl::Vec2{r * 3, 0});
    d.frames(1);
    EXPECT_EQ(d.mobile->joystick->inputVector, vl::Vec2{});
    EXPECT_EQ(d.mobile->steerInput, 0);
}

TEST(MobileControls, TiltSteersAloneWithTheOtherWidgetsHidden) {
    Drive d(Type::Gyro);
    auto& accelerometer = d.input().accelerometer();
    // The device has to be reported as present before the tilt type can use it; the controls then
    // enable it themselves, which is checked after the frames.
    accelerometer.setExists(true);
    accelerometer.feed({0.2f, 0, -1});
    d.frames(2);
    EXPECT_TRUE(accelerometer.enabled()) << "the accelerometer is switched on";
    EXPECT_NEAR(d.mobile->steerInput, 0.5f, 1e-5f) << "0.2 g × 2.5";
    // A full g to the left gives -1 × 2.5 = -2.5, well past the limit, so this reading tests the
    // clamp and the sign together.
    accelerometer.feed({-1, 0, 0});
    d.frames(1);
    EXPECT_FLOAT_EQ(d.mobile->steerInput, -1) << "clamped";
    for (vl::Entity* e : {&d.mobile->left->entity(), &d.mobile->right->entity(),
                          &d.mobile->steeringWheel->entity(), &d.mobile->joystick->entity()})
        EXPECT_FALSE(e->activeSelf()) << e->name();
}

// Turns the wheel by dragging around its centre and checks both ways of letting go: after a drag
// and after a plain tap.
TEST(MobileControls, SteeringWheelTurnsAndIsReleasedOnPointerUp) {
    Drive d(Type::SteeringWheel);
    auto* wheel = d.mobile->steeringWheel.get();
    const vl::Vec2 c = centre(wheel->entity());
    // from the top of the wheel a quarter turn to the right
    d.ui().pointerDown(4, c + vl::Vec2{0, 80});
    // The quarter turn is made in two steps of 45 degrees, since (60, 60) lies halfway between the
    // top and the right side. The wheel has to add up the angle between successive pointer
    // positions.
    d.ui().pointerMove(4, c + vl::Vec2{60, 60});
    d.ui().pointerMove(4, c + vl::Vec2{80, 0});
    d.frames(1);
    EXPECT_NEAR(wheel->steeringWheelAngle, 90, 0.01f);
    // The input is the angle over 270 degrees, kept to two decimals: 90 / 270 = 0.3333 becomes
    // 0.33.
    EXPECT_NEAR(wheel->input, 0.33f, 1e-6f);
    d.frames(1); // the wheel turns in the late frame, the controls read it the next frame
    EXPECT_NEAR(d.mobile->steerInput, 0.33f, 1e-6f);
    d.ui().pointerUp(4, c + vl::Vec2{80, 0});
    d.frames(1);
    EXPECT_FALSE(wheel->IsPressed());

    // a tap without a drag: no end of drag comes, the pointer's release lets go all the same
    wheel->steeringWheelAngle = 0;
    d.ui().pointerDown(5, c + vl::Vec2{0, 80});
    // Checked with no frame in between, so the release itself has to clear the pressed state.
    d.ui().pointerUp(5, c + vl::Vec2{0, 80});
    EXPECT_FALSE(wheel->IsPressed());
}

// Sets the angle by hand to check how it maps to the input, then how an untouched wheel turns back
// to the middle.
TEST(MobileControls, SteeringWheelValuesAndReturn) {
    Drive d(Type::SteeringWheel);
    auto* wheel = d.mobile->steeringWheel.get();
    struct Case {
        // Inputs follow angle / 270: 135 gives 0.5 and both ends give ±1. 33.75 / 270 is exactly
        // 0.125 and is expected as 0.12, not 0.13.
        float angle, input;
    } cases[] = {{135, 0.5f}, {33.75f, 0.12f}, {270, 1}, {-270, -1}};
    for (auto c : cases) {
        // Without this the free wheel would start turning back within the frame, and the input
        // would belong to a smaller angle than the one set.
        wheel->steeringWheelResetPosSpeed = 0; // holds the angle: moves by 0 a frame
        wheel->steeringWheelAngle = c.angle;
        d.frames(1);
        EXPECT_FLOAT_EQ(wheel->input, c.input) << c.angle;
    }
    wheel->steeringWheelResetPosSpeed = 20;
    wheel->steeringWheelAngle = 15;
    // Read after the new angle is set but before a frame runs, so it still holds the picture left
    // by the last case.
    const float turned = wheel->steeringWheelRect->localRotationZ();
    d.frames(1);
    EXPECT_EQ(wheel->steeringWheelAngle, 0) << "|20| > |15|: snaps in one frame";
    EXPECT_FLOAT_EQ(wheel->steeringWheelRect->localRotationZ(), turned) << "the picture turns next frame";
    d.frames(1);
    EXPECT_NEAR(wheel->steeringWheelRect->localRotationZ(), 0, 1e-4f);
    wheel->steeringWheelAngle = 200;
    d.frames(1); // 20 × 100 × 0.02 = 40 degrees a frame
    // 200 - 40 = 160: an angle larger than the reset speed moves back by a step instead of
    // snapping to 0.
    EXPECT_NEAR(wheel->steeringWheelAngle, 160, 1e-3f);
}

// Starts with the on-screen controls off and turns them on through the toggle, as a player would
// in the settings.
TEST(MobileControls, CanvasFollowsTheSwitchAndTheNitrousButtonTheAddon) {
    Drive d(Type::TouchScreen, false);
    EXPECT_FALSE(d.mobile->mobileCanvas->activeSelf());
    EXPECT_TRUE(d.mobile->WindowsToggle->isOn());
    // The toggle writes the setting during this call, which is why it is checked at once. The
    // canvas reads the setting in its own update and needs the frame that follows.
    d.mobile->MobileToggle->setIsOn(true);
    EXPECT_TRUE(Qelv_Settings::Instance()->mobileControllerEnabled);
    d.frames(1);
    EXPECT_TRUE(d.mobile->mobileCanvas->activeSelf());
    auto* addons = d.car->OtherAddonsManager();
    // Compares with what the car really has, so the check holds for a car with the add-on, without
    // it, or with no add-on manager at all.
    EXPECT_EQ(d.mobile->nos->entity().activeSelf(), addons && addons->Nos())
        << "shown only with a NOS add-on";
}

// Compares the dashboard's texts, needle and bars with the car's own values after a frame, then
// checks which gear controls are shown and when the whole dashboard hides.
TEST(MobileControls, DashboardFollowsTheCar) {
    Drive d(Type::TouchScreen, false);
    auto* hud = Qelv_UIManager::Instance();
    ASSERT_NE(hud, nullptr);
    d.input().keyboard().press(vl::Key::W);
    // Two seconds of throttle, so that the speed no longer rounds to 0; otherwise the speed check
    // could pass on a text that was never updated.
    d.frames(100);
    d.car->engineRPM = 1000; // what the frame shows is what the car holds at its end
    d.frames(1);
    EXPECT_EQ(hud->speedText->text, vl::formatFixed(d.car->speed, 0));
    EXPECT_EQ(hud->RPMText->text, vl::formatFixed(d.car->engineRPM, 0));
    // Reverse is decided before neutral, and currentGear counts from 0, so the first gear shows as
    // 1.
    EXPECT_EQ(hud->gearText->text, d.car->direction != 1 ? "R"
                                   : d.car->NGearNow     ? "N"
                                                         : std::to_string(d.car->currentGear + 1));
    EXPECT_NE(hud->speedText->text, "0");
    // The needle called speedometer turns with the engine's rpm here, by -0.0245 degrees for each:
    // 1000 rpm put it 24.5 degrees below its rest angle.
    EXPECT_NEAR(hud->speedometer.currentRotation - hud->speedometer.defRotation, -0.0245f * d.car->engineRPM,
                1e-3f);
    auto* addons = d.car->OtherAddonsManager();
    auto* nos = addons ? addons->Nos() : nullptr;
    EXPECT_FLOAT_EQ(hud->NOS->fillAmount(), nos ? nos->amount : 0);

    auto* gearbox = d.car->Gearbox();
    // Written straight to the gearbox with no event sent, so the dashboard must look at the
    // transmission type as it updates. Manual shows the shift buttons, DNRP its own selector, and
    // the two exclude each other.
    gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Manual;
    d.frames(1);
    EXPECT_TRUE(hud->gearUp->activeSelf());
    EXPECT_FALSE(hud->dnrp->activeSelf());
    gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Automatic_DNRP;
    d.frames(1);
    EXPECT_FALSE(hud->gearUp->activeSelf());
    EXPECT_TRUE(hud->dnrp->activeSelf());

    // no player vehicle, with the scene manager asking: the dashboard hides, then comes back
    auto* manager = Qelv_SceneManager::Instance();
    manager->disableUIWhenNoPlayerVehicle = true;
    manager->DeRegisterPlayer();
    d.frames(1);
    EXPECT_FALSE(hud->dashboard->activeSelf());
    // The same car is registered again, so the dashboard has to recover from the missing player
    // without a new scene.
    manager->RegisterPlayer(d.car);
    d.frames(1);
    EXPECT_TRUE(hud->dashboard->activeSelf());
}

// Exercises one button of each kind: an aid, a light command, a transmission type and the settings
// panel.
TEST(MobileControls, DashboardButtonsAndTheirOverlays) {
    Drive d(Type::TouchScreen, false);
    auto* hud = Qelv_UIManager::Instance();
    std::map<Qelv_UI_DashboardButton::ButtonType, Qelv_UI_DashboardButton*> buttons;
    // Keyed by type, so if two buttons share a type the last one found is kept. A type with no
    // button makes the lookups with at() below throw and fail the test.
    for (auto* b : d.world.findAll<Qelv_UI_DashboardButton>(true))
        buttons[b->buttonType] = b;
    auto* abs = buttons.at(Qelv_UI_DashboardButton::ButtonType::ABS);
    const bool before = d.car->Stability()->ABS;
    d.ui().pointerDown(6, centre(abs->entity()));
    d.ui().pointerUp(6, centre(abs->entity()));
    EXPECT_NE(d.car->Stability()->ABS, before) << "the click toggles the aid";
    // No frame has run since the click, so the overlay is updated as part of the click itself.
    EXPECT_EQ(abs->imageOn->activeSelf(), d.car->Stability()->ABS) << "the overlay follows the switch";

    // the headlight button sends the low-beam command, the lamp its overlay shows
    int lowBeams = 0, highBeams = 0;
    auto* hub = Qelv_InputManager::Hub();
    // The handlers hold references to the local counters, so both must be unsubscribed before the
    // test ends; a later event would otherwise write to counters that are gone.
    auto low = hub->OnPressedLowBeamLights.subscribe([&] { ++lowBeams; });
    auto high = hub->OnPressedHighBeamLights.subscribe([&] { ++highBeams; });
    buttons.at(Qelv_UI_DashboardButton::ButtonType::Headlights)->OnClicked();
    EXPECT_EQ(lowBeams, 1);
    EXPECT_EQ(highBeams, 0);
    hub->OnPressedLowBeamLights.unsubscribe(low);
    hub->OnPressedHighBeamLights.unsubscribe(high);

    // the transmission buttons' overlays follow the gearbox
    auto* manual = buttons.at(Qelv_UI_DashboardButton::ButtonType::GearToggleManual);
    // Gives the button an overlay of its own, so the checks below have something to observe.
    manual->imageOn = vl::refTo(&d.world.createEntity("Manual On"));
    manual->OnClicked();
    EXPECT_EQ(d.car->Gearbox()->transmissionType, Qelv_Gearbox::TransmissionType::Manual);
    EXPECT_TRUE(manual->imageOn->activeSelf());
    d.car->Gearbox()->transmissionType = Qelv_Gearbox::TransmissionType::Automatic;
    // The type was changed behind the button's back and no frame runs before the check, so it is
    // this event that makes the overlay catch up.
    Qelv_Events::Event_OnVehicleChanged();
    EXPECT_FALSE(manual->imageOn->activeSelf());

    // the options button opens the settings; closing them hides the customisation panel too
    buttons.at(Qelv_UI_DashboardButton::ButtonType::Options)->OnClicked();
    EXPECT_TRUE(hud->settings->activeSelf());
    // The same button closes the panel again: a click flips its state instead of only opening it.
    buttons.at(Qelv_UI_DashboardButton::ButtonType::Options)->OnClicked();
    EXPECT_FALSE(hud->settings->activeSelf());
}

// Covers three smaller widgets in turn. The player is removed and put back midway, so the later
// parts again have a car to act on.
TEST(MobileControls, GearboxDropdownSliderAndInformer) {
    Drive d(Type::TouchScreen, false);
    auto* hud = Qelv_UIManager::Instance();
    hud->settings->setActive(true);
    auto* gearbox = d.car->Gearbox();
    gearbox->transmissionType = Qelv_Gearbox::TransmissionType::Manual;
    auto* widget = d.world.find<Qelv_UI_SetGearbox>();
    ASSERT_NE(widget, nullptr);
    // The type was set directly on the gearbox, so the dropdown has to be told to read it again.
    widget->Refresh();
    auto* dropdown = widget->entity().get<vl::ui::Dropdown>();
    EXPECT_EQ(dropdown->value(), 2) << "manual shows 2";
    dropdown->setValue(0);
    EXPECT_EQ(gearbox->transmissionType, Qelv_Gearbox::TransmissionType::Automatic);
    // without a player vehicle the dropdown shows and changes nothing
    Qelv_SceneManager::Instance()->DeRegisterPlayer();
    // With no player the gearbox must keep the Automatic chosen above, although 2 stands for
    // Manual.
    dropdown->setValue(2);
    EXPECT_EQ(gearbox->transmissionType, Qelv_Gearbox::TransmissionType::Automatic);
    Qelv_SceneManager::Instance()->RegisterPlayer(d.car);

    // the gear slider: 2 selects R, back to 0 selects D, holding does nothing more
    std::vector<int> selected;
    auto token = Qelv_InputManager::Hub()->OnAutomaticGear.subscribe([&](int g) { selected.push_back(g); });
    auto& lever = d.world.createEntity("Lever");
    auto& slider = lever.add<vl::ui::Slider>();
    slider.setRange(0, 3);
    slider.setWholeNumbers(true);
    lever.add<Qelv_UI_DashboardSlider>();
    slider.setValue(2);
    // The slider stays on each value for three frames while the list gains a single entry, so only
    // a change is reported. The starting 0 is not reported either: the list begins with 2.
    d.frames(3);
    slider.setValue(0);
    d.frames(3);
    EXPECT_EQ(selected, (std::vector<int>{2, 0}));
    Qelv_InputManager::Hub()->OnAutomaticGear.unsubscribe(token);

    // an informer message lasts 3 s after the last one
    auto* informer = Qelv_UI_Informer::Instance();
    Qelv_Events::Event_OnQelvUIInformer("Hello");
    EXPECT_TRUE(informer->cGroup->activeSelf());
    EXPECT_EQ(informer->informerText->text, "Hello");
    d.frames(100);
    Qelv_Events::Event_OnQelvUIInformer("Again");
    // 2.8 s after the second message but 4.8 s after the first, so a timer still running from the
    // first would have hidden the text by now.
    d.frames(140);
    EXPECT_TRUE(informer->cGroup->activeSelf()) << "restarted by the second message";
    // Brings the time since the second message to 3.2 s, just past its 3 s.
    d.frames(20);
    EXPECT_FALSE(informer->cGroup->activeSelf());
}

namespace {
// Finds the rebinding row for one binding of an action, or null if no row shows it. The action
// must exist and the index must be in range. For a composite, index 0 is the composite itself and
// its parts follow from 1.
Qelv_UI_RebindInput* row(vl::World& world, const std::string& action, std::size_t index) {
    auto* a = Qelv_InputActions::Instance()->inputActions->findAction(action);
    for (auto* r : world.findAll<Qelv_UI_RebindInput>(true))
        if (r->actionReference() == a && r->bindingId() == a->bindings()[index].id) return r;
    return nullptr;
}
} // namespace

// Rebinds a key by clicking through the row in one world, then starts a second world on the same
// settings file and expects the new key there.
TEST(MobileControls, RebindThroughTheRowIsSavedAndRestored) {
    // Owns the folder of the settings file. It is declared before both worlds, so it is destroyed
    // last and the folder is removed only after they are gone.
    struct Store {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "vl-mobile-rebinds";
        Store() {
            // Clears what an interrupted run may have left; a saved rebind from it would make the
            // first check for W fail.
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        }
        ~Store() { std::filesystem::remove_all(dir); }
        vl::WorldOptions options() {
            auto o = quietOptions(std::make_shared<vl::ManualTimeSource>());
            // Both worlds get the same path, which is how the rebind passes from the first to the
            // second.
            o.settingsFile = dir / "settings.db";
            return o;
        }
    } store;
    {
        vl::World world(store.options());
        vl::World::Scope scope(world);
        DriveScene::Load(world);
        Qelv_UIManager::Instance()->settings->setActive(true);
        auto* throttle = row(world, "driving/throttle", 0);
        ASSERT_NE(throttle, nullptr);
        EXPECT_EQ(throttle->bindingText()->text, "W");
        EXPECT_EQ(throttle->actionLabel()->text, "throttle");
        auto* button = throttle->entity().childNamed("BindingButton");
        vl::ui::Ui::of(world).pointerDown(7, centre(*button));
        vl::ui::Ui::of(world).pointerUp(7, centre(*button));
        ASSERT_NE(throttle->ongoingRebind(), nullptr);
        // A frame passes between the click and the key, so the press arrives as new input while
        // the rebind is already waiting.
        world.tick(0.02f);
        vl::Input::of(world).keyboard().press(vl::Key::T);
        world.tick(0.02f);
        EXPECT_EQ(throttle->ongoingRebind(), nullptr);
        EXPECT_EQ(throttle->bindingText()->text, "T");
        // Stored as soon as the rebind completes, not when the world closes. Only the path is
        // searched for, so the rest of the stored text may change freely.
        EXPECT_NE(world.settings().getString("rebinds").find("keyboard/t"), std::string::npos);
    }
    vl::World world(store.options());
    vl::World::Scope scope(world);
    DriveScene::Load(world);
    Qelv_UIManager::Instance()->settings->setActive(true); // the rows refresh as the panel opens
    EXPECT_EQ(row(world, "driving/throttle", 0)->bindingText()->text, "T") << "restored at the next start";
}

TEST(MobileControls, CompositeRowWalksItsPartsAndResetAllClearsThem) {
    Drive d(Type::TouchScreen, false);
    Qelv_UIManager::Instance()->settings->setActive(true);
    auto* steer = row(d.world, "driving/steer", 0);
    ASSERT_NE(steer, nullptr);
    auto* action = steer->actionReference();
    auto& keys = d.input().keyboard();
    // Started on the composite, which has no key of its own, so the walk moves straight to its
    // parts.
    steer->StartInteractiveRebind();
    ASSERT_NE(steer->ongoingRebind(), nullptr);
    EXPECT_EQ(steer->ongoingRebind()->bindingIndex(), 1u) << "starts at the first part";
    d.frames(1);
    keys.press(vl::Key::J);
    d.frames(1);
    // J is let go before L is pressed, so the second part is bound by a fresh press and not by the
    // key still held from the first.
    keys.release(vl::Key::J);
    ASSERT_NE(steer->ongoingRebind(), nullptr);
    EXPECT_EQ(steer->ongoingRebind()->bindingIndex(), 2u) << "then the next part";
    d.frames(1);
    keys.press(vl::Key::L);
    d.frames(1);
    keys.release(vl::Key::L);
    EXPECT_EQ(steer->ongoingRebind(), nullptr) << "the walk ends after the last part";
    EXPECT_EQ(action->bindings()[1].overridePath, "keyboard/j");
    EXPECT_EQ(action->bindings()[2].overridePath, "keyboard/l");
    // The overrides go to the parts alone; the composite's own entry stays as it was.
    EXPECT_FALSE(action->bindings()[0].hasOverride());

    // cancelling stops the walk at the current part
    steer->StartInteractiveRebind();
    d.frames(1);
    // Escape cancels instead of being bound, and the override made by the first walk has to
    // survive, as the check for J below shows.
    keys.press(vl::Key::Escape);
    d.frames(1);
    keys.release(vl::Key::Escape);
    EXPECT_EQ(steer->ongoingRebind(), nullptr);
    EXPECT_EQ(action->bindings()[1].overridePath, "keyboard/j");

    auto* reset = d.world.find<Qelv_UI_RebindInputReset>();
    ASSERT_NE(reset, nullptr);
    // One call must clear both the overrides in memory and the stored text; otherwise the old keys
    // would return at the next start.
    reset->OnClick();
    EXPECT_FALSE(action->bindings()[1].hasOverride());
    EXPECT_FALSE(action->bindings()[2].hasOverride());
    EXPECT_EQ(d.world.settings().getString("rebinds").find("keyboard/j"), std::string::npos);
}

TEST(MobileControls, GamepadBindingsShowIconsKeyboardOnesKeepText) {
    Drive d(Type::TouchScreen, false);
    Qelv_UIManager::Instance()->settings->setActive(true);
    auto& pad = d.input().connectGamepad();
    // The layout name decides which set of icons is used, so it is set before the rows are
    // redrawn.
    pad.setLayout("DualSenseGamepadHID");
    auto* handbrake = row(d.world, "driving/handbrake", 1); // gamepad/buttonSouth
    auto* keyboard = row(d.world, "driving/handbrake", 0);
    handbrake->UpdateBindingDisplay();
    keyboard->UpdateBindingDisplay();
    // The icon sits beside the text under the same parent, and the row shows one or the other, not
    // both.
    auto* icon = handbrake->bindingText()->entity().parent()->childNamed("ActionBindingIcon");
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(icon->get<vl::ui::Image>()->sprite, "ps4_buttonSouth");
    EXPECT_FALSE(handbrake->bindingText()->entity().activeSelf());
    EXPECT_TRUE(keyboard->bindingText()->entity().activeSelf());
    pad.setLayout("gamepad");
    // No frame runs after the layout changes, so the row is redrawn by hand to pick up the other
    // set.
    handbrake->UpdateBindingDisplay();
    EXPECT_EQ(icon->get<vl::ui::Image>()->sprite, "xbox_buttonSouth");

    Qelv_GamepadIcons icons;
    struct Case {
        const char* layout;
        const char* control;
        const char* sprite;
    } cases[] = {{"Gamepad", "start", "xbox_startButton"},
                 {"Gamepad", "leftTriggerButton", "xbox_leftTrigger"},
                 {"DualSenseGamepadHID", "dpad/up", "ps4_dpadUp"},
                 {"Gamepad", "leftStick/x", ""},
                 {"keyboard", "buttonSouth", ""}};
    for (auto c : cases) {
        const auto* set = icons.SetFor(c.layout);
        // A layout without an icon set and a control without a sprite both count as an empty name
        // here, so the null set must be tested before it is asked for a sprite.
        EXPECT_EQ(set ? set->GetSprite(c.control) : std::string(), c.sprite) << c.layout << " " << c.control;
    }
}
