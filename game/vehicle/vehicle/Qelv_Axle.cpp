/*
 * Player inputs are copied from the root once per frame and turned into steering and torques at
 * each physics step. Motor torque is not worked out here: ReceiveOutput stores it, and the step
 * passes it on only if the axle is powered. The four role flags decide what reaches the wheels,
 * and a missing wheel is skipped.
 */
#include "game/vehicle/vehicle/Qelv_Axle.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <algorithm>

// Returning false reports that there is no axle holder to join yet.
bool Qelv_Axle::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.AxleManager();
    if (!holder) return false;
    holder->AddAxle(this);
    return true;
}

void Qelv_Axle::VehicleFrame() {
    auto* root = CarController();
    if (!root) return;
    throttleInput = root->throttleInput_P;
    steerInput = root->steerInput_P;
    brakeInput = root->brakeInput_P;
    handbrakeInput = root->handbrakeInput_P;
    auto* l = leftWheelCollider.get();
    auto* r = rightWheelCollider.get();
    // Needs both wheels; with one missing, the last grounded state stays.
    if (l && r) isGrounded = l->GroundedAndEnabled() || r->GroundedAndEnabled();
}

bool Qelv_Axle::ParkSelected() {
    auto* root = CarController();
    auto* gearbox = root ? root->Gearbox() : nullptr;
    return gearbox && gearbox->transmissionType == Qelv_Gearbox::TransmissionType::Automatic_DNRP &&
           gearbox->automaticGearSelector == Qelv_Gearbox::SemiAutomaticDNRPGear::P;
}

void Qelv_Axle::VehiclePhysicsStep() {
    auto* l = leftWheelCollider.get();
    auto* r = rightWheelCollider.get();
    // Keeps each wheel's back-reference pointing here, even after a wheel has been swapped.
    for (auto* w : {l, r})
        if (w && w->connectedAxle.get() != this) w->connectedAxle = vl::refTo(this);

    const float dt = world().clock().fixedDeltaTime();
    // The wheels turn gradually. At steerSpeed 1 and a 0.02 s step the angle moves by at most 3
    // degrees, so reaching a 40 degree lock takes 14 steps.
    steerAngle = vl::math::moveTowards(steerAngle, steerInput * maxSteerAngle, steerSpeed * 150.0f * dt);
    producedBrakeTorqueNM = brakeInput * maxBrakeTorque;
    producedHandbrakeTorqueNM = handbrakeInput * maxBrakeTorque;

    AntiRoll();

    const float motorLeft = producedMotorTorqueNM_Left * powerMultiplier;
    const float motorRight = producedMotorTorqueNM_Right * powerMultiplier;
    float brake = producedBrakeTorqueNM * brakeMultiplier;
    float handbrake = producedHandbrakeTorqueNM * handbrakeMultiplier;

    if (isPower) {
        if (l) l->AddMotorTorque(motorLeft);
        if (r) r->AddMotorTorque(motorRight);
    }
    if (isSteer) {
        if (l) l->ApplySteering(steerMultiplier * steerAngle);
        if (r) r->ApplySteering(steerMultiplier * steerAngle);
    }
    if (isBrake) {
        // Park replaces the pedal's torque with the full maximum and bypasses brakeMultiplier:
        // 3500 becomes 1750 per wheel.
        if (ParkSelected()) brake = maxBrakeTorque;
        if (l) l->AddBrakeTorque(brake * 0.5f);
        if (r) r->AddBrakeTorque(brake * 0.5f);
    }
    // Input below 0.2 adds no handbrake torque at all.
    if (isHandbrake && handbrakeInput >= 0.2f) {
        if (ParkSelected()) handbrake = maxBrakeTorque;
        if (l) l->AddHandbrakeTorque(handbrake * 0.5f);
        if (r) r->AddHandbrakeTorque(handbrake * 0.5f);
    }
}

// Pushes the body up over the more compressed wheel and down over the more extended one. With
// travel 0.5 left, 0.9 right and antirollForce 500 the force is -200: the left side is lifted by
// 200 and the right pressed down by 200.
void Qelv_Axle::AntiRoll() {
    auto* l = leftWheelCollider.get();
    auto* r = rightWheelCollider.get();
    if (!l || !r) return;
    auto* pl = l->WheelCollider();
    auto* pr = r->WheelCollider();
    if (!pl || !pr || !pl->isActiveAndEnabled() || !pr->isActiveAndEnabled()) return;
    const auto& hl = l->wheelHit;
    const auto& hr = r->wheelHit;
    // Both wheels need a recorded contact; a point at exactly zero counts as none.
    if (!hl.collider || !hr.collider || hl.point == vl::Vec3::zero() || hr.point == vl::Vec3::zero()) return;
    auto travel = [](Qelv_WheelCollider& w, vl::Wheel& p) {
        // 1 means fully extended, which is also the value for a wheel in the air; 0 means fully
        // compressed. A contact 0.45 below the wheel with radius 0.35 and suspension distance 0.2
        // gives 0.5.
        if (!w.isGrounded || p.suspensionDistance() <= 0) return 1.0f;
        const float y = w.transform().inverseTransformPoint(w.wheelHit.point).y;
        // Within the suspension's travel: a contact left over from before a teleport (the
        // upside-down reset) must not turn into a huge roll force.
        return vl::math::clamp01((-y - p.radius()) / p.suspensionDistance());
    };
    const float travelLeft = travel(*l, *pl);
    const float travelRight = travel(*r, *pr);
    const float force = (travelLeft - travelRight) * antirollForce;
    auto* root = CarController();
    auto* body = root ? root->Rigid() : nullptr;
    if (!body) return;
    // Only a grounded wheel passes its share on to the body.
    if (l->isGrounded) body->addForceAtPosition(l->transform().up() * -force, l->transform().position());
    if (r->isGrounded) body->addForceAtPosition(r->transform().up() * force, r->transform().position());
}

// Clears the running state so that old torque or steering isn't handed to the wheels; multipliers
// and limits keep their tuning.
void Qelv_Axle::Reload() {
    throttleInput = brakeInput = steerInput = handbrakeInput = 0;
    steerAngle = 0;
    tractionHelpedSidewaysStiffness = 1;
    producedMotorTorqueNM_Left = producedMotorTorqueNM_Right = 0;
    producedBrakeTorqueNM = producedHandbrakeTorqueNM = 0;
}
