#pragma once
// The vehicle's view of a physics wheel (the ray-cast wheel on the same object as a
// Qelv_WheelCollider): suspension, friction curves, motor, brake and steer inputs, rpm and the
// ground hit. The physics module's wheel and the tests' scripted wheel both provide it.
#include "engine/math/Quat.h"
#include "game/vehicle/base/Qelv_GroundHit.h"
#include "game/vehicle/base/Qelv_WheelFrictionCurve.h"

class Qelv_WheelPhysics {
public:
    virtual ~Qelv_WheelPhysics() = default;
    virtual bool WheelEnabled() const = 0;
    virtual float Rpm() const = 0;
    virtual float Radius() const = 0;
    virtual void SetRadius(float radius) = 0;
    virtual float SteerAngle() const = 0;
    virtual void SetSteerAngle(float degrees) = 0;
    virtual void SetMotorTorque(float nm) = 0;
    virtual void SetBrakeTorque(float nm) = 0;
    virtual Qelv_WheelFrictionCurve ForwardFriction() const = 0;
    virtual Qelv_WheelFrictionCurve SidewaysFriction() const = 0;
    virtual void SetForwardFriction(const Qelv_WheelFrictionCurve& c) = 0;
    virtual void SetSidewaysFriction(const Qelv_WheelFrictionCurve& c) = 0;
    virtual void SetWheelDampingRate(float rate) = 0;
    virtual float SuspensionDistance() const = 0;
    virtual float SuspensionTargetPosition() const = 0;
    virtual void SetMass(float mass) = 0;
    // Sub-stepping of the vehicle's wheels: below speedThreshold (m/s) stepsBelow, else stepsAbove.
    virtual void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) = 0;
    // Where the wheel sits now (suspension applied) and its rotation, in world space.
    virtual void GetWorldPose(vl::Vec3& position, vl::Quat& rotation) const = 0;
    // The current ground contact; false when airborne.
    virtual bool GetGroundHit(Qelv_GroundHit& hit) const = 0;
};
