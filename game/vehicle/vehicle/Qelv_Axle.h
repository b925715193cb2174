#pragma once
// An axle: a left and a right wheel. Turns the player's inputs into steering, brake and
// handbrake torques, applies its anti-roll bar, and hands torques and steer angle to its wheels.
#include "game/vehicle/base/Qelv_Component.h"

class Qelv_WheelCollider;

class Qelv_Axle : public Qelv_Component {
public:
    vl::Ref<vl::Entity> leftWheelModel, rightWheelModel;
    vl::Ref<Qelv_WheelCollider> leftWheelCollider, rightWheelCollider;
    float antirollForce = 500;
    bool isPower = false, isSteer = false, isBrake = false, isHandbrake = false;
    float powerMultiplier = 1, steerMultiplier = 1, brakeMultiplier = 1, handbrakeMultiplier = 1;
    float throttleInput = 0, brakeInput = 0, steerInput = 0, handbrakeInput = 0;
    float steerAngle = 0;
    float steerSpeed = 1;
    bool isGrounded = false;
    float maxBrakeTorque = 3500;
    float maxSteerAngle = 40;
    float tractionHelpedSidewaysStiffness = 1;
    float producedMotorTorqueNM_Left = 0, producedMotorTorqueNM_Right = 0;
    float producedBrakeTorqueNM = 0, producedHandbrakeTorqueNM = 0;

    void ReceiveOutput(float left, float right) {
        producedMotorTorqueNM_Left = left;
        producedMotorTorqueNM_Right = right;
    }
    void Reload() override;

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Axle; }
    void VehicleFrame() override;
    void VehiclePhysicsStep() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;

private:
    void AntiRoll();
    bool ParkSelected();
};
