/*
 * Multiplies the received torque by finalDriveRatio and shares it between the wheels of one axle,
 * biased by how far their speeds differ. A physics step reads both wheel speeds, derives a signed
 * slip ratio for each side according to the type, and hands the two outputs to the axle. With
 * overrideDifferential set, received torque and the step are ignored, and the outputs come from
 * OverrideDifferential, which delivers them by the same path.
 */
#include "game/vehicle/vehicle/Qelv_Differential.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <cmath>

bool Qelv_Differential::RegisterSlot(Qelv_CarController& root) {
    root.SetDifferential(this);
    return true;
}

void Qelv_Differential::ReceiveOutput(const Qelv_Output& received) {
    if (overrideDifferential) return;
    receivedTorqueAsNM = received.NM;
}

static float wheelRpm(Qelv_WheelCollider* wheel) {
    // A missing or disabled wheel counts as standing still.
    if (!wheel || !wheel->isActiveAndEnabled()) return 0;
    auto* physics = wheel->WheelCollider();
    if (!physics || !physics->isActiveAndEnabled()) return 0;
    return std::fabs(physics->rpm());
}

void Qelv_Differential::VehiclePhysicsStep() {
    auto* axle = connectedAxle.get();
    if (overrideDifferential || !axle) return;
    leftWheelRPM = wheelRpm(axle->leftWheelCollider.get());
    rightWheelRPM = wheelRpm(axle->rightWheelCollider.get());
    const float sum = leftWheelRPM + rightWheelRPM;
    // Wheels at 300 and 100 rpm give 200 / 400 = 0.5. The test on the sum avoids dividing by zero
    // at rest.
    wheelSlipRatio = sum > 0 ? vl::math::clamp01(std::fabs(leftWheelRPM - rightWheelRPM) / sum) : 0.0f;
    // The faster wheel gets the positive sign, and a positive ratio is subtracted from its half
    // below.
    const float s = leftWheelRPM >= rightWheelRPM ? 1.0f : -1.0f;
    switch (differentialType) {
    case DifferentialType::Open:
        leftWheelSlipRatio = s * wheelSlipRatio;
        rightWheelSlipRatio = -s * wheelSlipRatio;
        break;
    case DifferentialType::Limited:
        // At 80, a fifth of the slip survives: 0.5 becomes 0.1, so 1000 Nm splits into 400 for the
        // faster wheel and 600 for the slower.
        wheelSlipRatio *= 1.0f - vl::math::clamp01(limitedSlipRatio / 100.0f);
        leftWheelSlipRatio = s * wheelSlipRatio;
        rightWheelSlipRatio = -s * wheelSlipRatio;
        break;
    case DifferentialType::FullLocked:
        // Kept as designed: with both wheels at the same rpm the bias goes to the right wheel.
        leftWheelSlipRatio = 0.5f * s;
        rightWheelSlipRatio = -0.5f * s;
        break;
    case DifferentialType::Direct:
        wheelSlipRatio = 0;
        leftWheelSlipRatio = 0;
        rightWheelSlipRatio = 0;
        break;
    }
    producedTorqueAsNM = receivedTorqueAsNM * finalDriveRatio;
    // The two ratios are opposite or both zero, so the outputs still add up to the produced
    // torque.
    outputLeft = producedTorqueAsNM / 2 - leftWheelSlipRatio * producedTorqueAsNM;
    outputRight = producedTorqueAsNM / 2 - rightWheelSlipRatio * producedTorqueAsNM;
    Deliver();
}

void Qelv_Differential::OverrideDifferential(float targetOutputLeft, float targetOutputRight) {
    // One bad value rejects the pair, and the previous outputs stay in place.
    if (!std::isfinite(targetOutputLeft) || !std::isfinite(targetOutputRight)) {
        world().log().warning("Qelv_Differential: dropped a non-finite torque override on " + name());
        return;
    }
    outputLeft = targetOutputLeft;
    outputRight = targetOutputRight;
    producedTorqueAsNM = outputLeft + outputRight;
    Deliver();
}

void Qelv_Differential::Deliver() {
    auto* axle = connectedAxle.get();
    if (!axle) return;
    // Stability finds its powered axles through this mark.
    axle->isPower = true;
    axle->ReceiveOutput(outputLeft, outputRight);
}

void Qelv_Differential::Reload() {
    receivedTorqueAsNM = producedTorqueAsNM = 0;
    leftWheelRPM = rightWheelRPM = 0;
    wheelSlipRatio = leftWheelSlipRatio = rightWheelSlipRatio = 0;
    outputLeft = outputRight = 0;
}
