#include "game/vehicle/inputs/Qelv_Input.h"

#include "engine/math/Scalar.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <cmath>

using vl::math::clamp;
using vl::math::clamp01;

bool Qelv_Input::RegisterSlot(Qelv_CarController& root) {
    root.SetInputs(this);
    return true;
}

void Qelv_Input::ResetInputs() {
    if (!overridePlayerInputs) inputs = std::make_shared<Qelv_Inputs>();
    throttleInput = steerInput = brakeInput = handbrakeInput = clutchInput = nosInput = 0;
    steerInputCounter = 0;
}

// A non-finite value from outside counts as no input.
static float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

void Qelv_Input::VehicleFrame() {
    if (!inputs) return;
    throttleInput = clamp01(finite(inputs->throttleInput));
    steerInput = clamp(finite(inputs->steerInput), -1.0f, 1.0f);
    brakeInput = clamp01(finite(inputs->brakeInput));
    handbrakeInput = clamp01(finite(inputs->handbrakeInput));
    clutchInput = clamp01(finite(inputs->clutchInput));
    nosInput = clamp01(finite(inputs->nosInput));
    if (overrideExternalInputs) return;
    auto* root = CarController();
    const float speed = root ? std::fabs(root->speed) : 0.0f;
    // The curve is a factor; the clamp keeps an angle-valued curve from reaching the axles as
    // a steer input of many times full lock.
    if (steeringCurve.size() > 0) steerInput = clamp(steerInput * steeringCurve.evaluate(speed), -1.0f, 1.0f);
}
