#pragma once
// The vehicle's view of its rigid body. The physics module's body and the tests' scripted body
// both provide it. Forces are in newtons; "relative" means in the body's own frame.
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

class Qelv_BodyPhysics {
public:
    enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
    virtual ~Qelv_BodyPhysics() = default;
    virtual vl::Vec3 Velocity() const = 0;
    virtual void SetVelocity(vl::Vec3 v) = 0;
    virtual vl::Vec3 AngularVelocity() const = 0; // radians per second, world frame
    virtual void SetAngularVelocity(vl::Vec3 w) = 0;
    virtual float Mass() const = 0;
    virtual float AngularDrag() const = 0;
    virtual void SetAngularDrag(float drag) = 0;
    virtual bool IsKinematic() const = 0;
    // In the body's local frame.
    virtual void SetCenterOfMass(vl::Vec3 local) = 0;
    virtual void AddForce(vl::Vec3 force, ForceMode mode = ForceMode::Force) = 0;
    virtual void AddRelativeForce(vl::Vec3 force, ForceMode mode = ForceMode::Force) = 0;
    virtual void AddForceAtPosition(vl::Vec3 force, vl::Vec3 worldPoint, ForceMode mode = ForceMode::Force) = 0;
    virtual void AddRelativeTorque(vl::Vec3 torque, ForceMode mode = ForceMode::Force) = 0;
    // Moves the body (and its entity) to a new world pose at once.
    virtual void Teleport(vl::Vec3 position, vl::Quat rotation) = 0;
};
