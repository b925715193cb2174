#pragma once
// A ray-cast wheel: a component on its own entity below a RigidBody, driving that body.
//
// Frame: the wheel entity's transform is the suspension mount. The wheel hangs along the
// entity's down axis; its rolling direction is the entity's forward turned by steerAngle()
// about the entity's up axis; "right" is the axle direction. The ray runs from the mount
// along down over suspensionDistance + radius, ignoring every collider of the wheel's own
// body, triggers and the "Ignore Raycast" layer, and following the layer matrix of the wheel
// entity's layer.
//
// Suspension: extension e (0 at the mount, suspensionDistance fully extended) is where the
// wheel centre sits, e = hit distance − radius, clamped to the travel. The spring rests at
// e_rest = targetPosition × suspensionDistance (1 = fully extended), and pushes the body up
// along the wheel's up axis with  F = spring × (e_rest − e) + damper × compression speed,
// never pulling (F >= 0). At rest a body of mass m on n equal wheels sinks m·g/(n·spring)
// below e_rest. The force acts at the force application point: forceAppPointDistance above
// the wheel's lowest point along up.
//
// Tyre: in the ground plane (normal n) the forward axis f and side axis s = cross(n, f).
// v = velocity of the body at the contact minus the ground's, vf = v·f, vs = v·s, tread
// speed u = spin × radius.
//   forward slip  = (u − vf) / max(|u|, |vf|, 0.5 m/s)
//                   > 0 when the tread outruns the ground (wheelspin, up to +1 on ice),
//                   < 0 under braking (a locked wheel sliding forward gives −1).
//   sideways slip = atan2(vs, max(|vf|, 0.5 m/s))  (the slip angle in radians)
//                   takes the sign of the contact patch's velocity along the right axis.
// Each direction's force = curve(|slip|) × stiffness × load, against its slip, where load is
// the suspension force; stiffness 0 gives no grip. The two are combined on a friction
// ellipse: when (Ff/Ffmax)² + (Fs/Fsmax)² > 1 (Fmax = extremum value × stiffness × load)
// both are scaled down by the same factor to lie on it. Per sub-step, no impulse is larger
// than the one that would stop the slip it acts on (no overshoot at low speed).
//
// Solve order: in each sub-step every wheel of a body (suspension and tyre) reads the body's
// velocity and spin as they were at the sub-step's start, and the sum of their impulses is
// applied at its end, so the result does not depend on the order of the wheels and a
// symmetric car on identical wheels stays straight. Should that sum still carry some wheel's
// slip past zero (by more than 0.01 of slip), all tyre impulses of the body are scaled down by
// one common factor.
//
// Spin: integrated per sub-step with inertia I = ½ × mass × radius²: the motor torque, the
// tyre's reaction (−Ff × radius), the damping −wheelDampingRate × spin, then the brake,
// which slows the spin toward zero and never reverses it.
//
// Sub-steps: each physics step is cut into stepsBelow sub-steps while the body is slower
// than speedThreshold (m/s), stepsAbove otherwise (the body's wheels use the largest
// configured values). Inputs are read once per step; set them every step.
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsLink.h"
#include "engine/physics/PhysicsMaterial.h"

namespace vl {

class Collider;
class RigidBody;

// Grip against slip: rises from (0, 0) to the extremum, falls to the asymptote, flat beyond.
// Between keys it follows a smooth (Hermite, zero-slope at the extremum) segment.
struct FrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Value at |slip| (without stiffness).
    float evaluate(float slip) const;
};

struct SuspensionSpring {
    float spring = 35000.0f;     // N/m
    float damper = 4500.0f;      // N·s/m
    float targetPosition = 0.5f; // 0 = rests at the mount (fully compressed) .. 1 = fully extended
};

// The ground under a wheel; all zero (and collider null) when airborne.
struct WheelHit {
    Vec3 point;                   // world contact point
    Vec3 normal;                  // ground normal
    Vec3 forwardDir;              // tyre forward axis in the ground plane
    Vec3 sidewaysDir;             // tyre right axis in the ground plane
    Collider* collider = nullptr; // valid until the next step
    PhysicsMaterialPtr material;  // the collider's shared material
    float forwardSlip = 0;        // see the slip definitions above
    float sidewaysSlip = 0;
    float force = 0; // suspension force, N
};

// What the game writes to a wheel for one step.
struct WheelInputs {
    bool enabled = true;
    float motorTorque = 0; // N·m, signed (positive drives forward)
    float brakeTorque = 0; // N·m, >= 0
    float steerAngle = 0;  // degrees about the wheel's up axis (positive turns right)
    FrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    FrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float wheelDampingRate = 0.25f; // N·m per rad/s
};

struct VehicleSubsteps {
    float speedThreshold = 5.0f; // m/s
    int stepsBelow = 5;
    int stepsAbove = 3;
};

class Wheel : public Copyable<Wheel> {
    // Inputs and set-up refuse non-finite values (they keep the fallback instead).
    static float finiteOr(float v, float fallback) { return v - v == 0 ? v : fallback; }

public:
    Wheel() = default;
    Wheel(const Wheel&) = default;

    // --- per-step inputs
    float motorTorque() const { return in_.motorTorque; }
    void setMotorTorque(float newtonMetres) { in_.motorTorque = finiteOr(newtonMetres, 0); }
    float brakeTorque() const { return in_.brakeTorque; }
    void setBrakeTorque(float newtonMetres) {
        in_.brakeTorque = newtonMetres > 0 ? finiteOr(newtonMetres, 0) : 0;
    }
    float steerAngle() const { return in_.steerAngle; }
    void setSteerAngle(float degrees) { in_.steerAngle = finiteOr(degrees, 0); }
    const FrictionCurve& forwardFriction() const { return in_.forwardFriction; }
    void setForwardFriction(const FrictionCurve& c);
    const FrictionCurve& sidewaysFriction() const { return in_.sidewaysFriction; }
    void setSidewaysFriction(const FrictionCurve& c);
    float wheelDampingRate() const { return in_.wheelDampingRate; }
    void setWheelDampingRate(float r) { in_.wheelDampingRate = r > 0 ? finiteOr(r, 0) : 0; }
    const WheelInputs& inputs() const { return in_; }

    // --- set-up
    float radius() const { return radius_; }
    void setRadius(float metres) { radius_ = metres > 1e-3f ? finiteOr(metres, radius_) : 1e-3f; }
    float mass() const { return mass_; }
    void setMass(float kg) { mass_ = kg > 1e-3f ? finiteOr(kg, mass_) : 1e-3f; }
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float metres) {
        suspensionDistance_ = metres > 0 ? finiteOr(metres, suspensionDistance_) : 0;
    }
    const SuspensionSpring& suspensionSpring() const { return spring_; }
    void setSuspensionSpring(const SuspensionSpring& s);
    float forceAppPointDistance() const { return forceAppPointDistance_; }
    void setForceAppPointDistance(float metres) { forceAppPointDistance_ = finiteOr(metres, 0); }
    // Sets the body's sub-stepping (shared by all wheels of the body).
    void setVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
    const VehicleSubsteps& vehicleSubsteps() const { return substeps_; }

    // --- readouts (after each step)
    // Signed rpm, positive rolling forward.
    float rpm() const { return rpm_; }
    // Spin in rad/s (rpm × 2π / 60).
    float angularSpeed() const { return spin_; }
    bool isGrounded() const { return grounded_; }
    // The ground hit; false (and `hit` zeroed) when airborne.
    bool groundHit(WheelHit& hit) const {
        hit = hit_;
        return grounded_;
    }
    const WheelHit& hit() const { return hit_; }
    // Extension of the wheel centre below the mount (0..suspensionDistance); fully extended
    // when airborne.
    float suspensionExtension() const { return extension_; }
    // World pose of the wheel centre at the current compression, turned by the steer angle
    // (not by the spin).
    void worldPose(Vec3& position, Quat& rotation) const;
    Vec3 worldCenter() const;
    // World bounds of the wheel (a disc of the radius, at the current compression).
    Bounds bounds() const;
    // The body this wheel drives (searched through the parents), or null.
    RigidBody* attachedBody() const;
    // Scripted wheels are not simulated; see ScriptedWheel.
    virtual bool scripted() const { return false; }

protected:
    void onEnabled() override;
    void onDisabled() override;

    // Readout writes (the simulation and the scripted seam).
    void setReadouts(float spinRadPerSecond, bool grounded, const WheelHit& hit, float extension);

private:
    friend class PhysicsWorld;
    WheelInputs in_;
    float radius_ = 0.5f;
    float mass_ = 20.0f;
    float suspensionDistance_ = 0.3f;
    SuspensionSpring spring_;
    float forceAppPointDistance_ = 0.0f;
    VehicleSubsteps substeps_;
    float spin_ = 0, rpm_ = 0;
    bool grounded_ = false;
    WheelHit hit_;
    float extension_ = 0.3f;
    bool extensionSet_ = false;
    PhysicsLink<detail::WheelState> link_;
};

} // namespace vl
