/*
 * Turns the on-screen widgets into five clamped driving values each frame. The order matters:
 * values are zeroed, the widgets of the chosen controller type are shown and the others hidden,
 * then the visible ones are read, tilt is added and the sums are clamped. Because hidden widgets
 * give nothing, switching the type also silences the old widgets. The static switches only change
 * the shared settings, which the next frame picks up.
 */
#include "game/vehicle/inputs/Qelv_MobileInputs.h"

#include "engine/input/Input.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/base/Qelv_SceneInstance.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"
#include "game/vehicle/ui/Qelv_UIController.h"
#include "game/vehicle/ui/Qelv_UI_Joystick.h"
#include "game/vehicle/ui/Qelv_UI_SteeringWheelController.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

namespace {
using Type = Qelv_Settings::MobileController;

// Shows or hides a widget's object when its state differs; a missing widget is skipped.
void show(vl::Entity* e, bool on) {
    // Compares with the object's own flag first, so calling this every frame changes the object
    // only when the wanted state differs.
    if (e && e->activeSelf() != on) e->setActive(on);
}
template <class T> void show(const vl::Ref<T>& widget, bool on) {
    if (auto* w = widget.get()) show(&w->entity(), on);
}
// A hold button's value; a missing or hidden one reads 0.
float value(const vl::Ref<Qelv_UIController>& button) {
    auto* b = button.get();
    return b && b->isActiveAndEnabled() ? b->input : 0.0f;
}
} // namespace

Qelv_MobileInputs* Qelv_MobileInputs::Instance() {
    return Qelv_SceneInstance<Qelv_MobileInputs>();
}

void Qelv_MobileInputs::MobileController() {
    if (auto* settings = QelvSettings()) settings->mobileControllerEnabled = true;
}

void Qelv_MobileInputs::WindowsController() {
    if (auto* settings = QelvSettings()) settings->mobileControllerEnabled = false;
}

// Sets both toggles from the settings so that exactly one is on; missing settings count as
// on-screen controls being off.
void Qelv_MobileInputs::ControllerToggle() {
    auto* settings = QelvSettings();
    const bool mobile = settings && settings->mobileControllerEnabled;
    if (auto* t = WindowsToggle.get()) t->setIsOn(!mobile);
    if (auto* t = MobileToggle.get()) t->setIsOn(mobile);
}

void Qelv_MobileInputs::onFrame() {
    auto* settings = QelvSettings();
    // Zeroing comes before the early return, so turning the controls off cannot leave a stale
    // throttle or steer value behind.
    throttleInput = steerInput = brakeInput = ebrakeInput = nosInput = 0;
    if (!settings || !settings->mobileControllerEnabled) {
        show(mobileCanvas.get(), false);
        return;
    }
    show(mobileCanvas.get(), true);
    // The nitrous button follows the active vehicle's addons; with no active vehicle it keeps its
    // last state. This must precede the reading step, which ignores a hidden button.
    if (auto* vehicle = Qelv_UIComponent::ActivePlayerVehicle()) {
        auto* addons = vehicle->OtherAddonsManager();
        show(nos, addons && addons->Nos());
    }
    const int type = static_cast<int>(settings->mobileController);
    ShowWidgets(type);
    ReadWidgets();
    if (type == static_cast<int>(Type::Gyro)) {
        auto& accelerometer = vl::Input::of(world()).accelerometer();
        // Tilt is added after the widgets are read, because reading assigns the steer value. A
        // tilt of 0.4 with sensitivity 2 adds 0.8.
        if (accelerometer.exists()) steerInput += accelerometer.acceleration().x * settings->gyroSensitivity;
    }
    throttleInput = vl::math::clamp01(throttleInput);
    brakeInput = vl::math::clamp01(brakeInput);
    ebrakeInput = vl::math::clamp01(ebrakeInput);
    nosInput = vl::math::clamp01(nosInput);
    steerInput = vl::math::clamp(steerInput, -1.0f, 1.0f);
}

void Qelv_MobileInputs::ShowWidgets(int type) {
    show(steeringWheel, type == static_cast<int>(Type::SteeringWheel));
    show(joystick, type == static_cast<int>(Type::Joystick));
    show(left, type == static_cast<int>(Type::TouchScreen));
    show(right, type == static_cast<int>(Type::TouchScreen));
    if (type == static_cast<int>(Type::Gyro)) {
        auto& accelerometer = vl::Input::of(world()).accelerometer();
        // The sensor is switched on only when tilt is chosen, and nothing here switches it off
        // again.
        if (accelerometer.exists() && !accelerometer.enabled()) accelerometer.setEnabled(true);
    }
}

void Qelv_MobileInputs::ReadWidgets() {
    throttleInput = value(throttle);
    // Buttons steer only when both exist; right 1 and left 0.25 give 0.75, and equal presses
    // cancel out. Wheel and joystick add to this.
    if (left && right) steerInput = value(right) - value(left);
    if (auto* wheel = steeringWheel.get(); wheel && wheel->isActiveAndEnabled()) steerInput += wheel->input;
    if (auto* stick = joystick.get(); stick && stick->isActiveAndEnabled())
        steerInput += stick->inputHorizontal();
    brakeInput = value(brake);
    ebrakeInput = value(ebrake);
    nosInput = value(nos);
    // Nitrous also presses the throttle: 0.5 throttle with 1 nitrous makes 1.5, which the frame
    // step clamps to 1.
    throttleInput += nosInput;
}
