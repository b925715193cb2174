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
// e_rest = targetPosition × suspensionDistance (1 = fully extended), and pushes the body away
// from the ground along the contact normal with  F = spring × (e_rest − e) + damper ×
// compression speed + the bump stop, never pulling (F >= 0). Along the normal the force has no
// part in the ground's plane, so a car resting on a tilted body does not push itself along: what
// holds it in the plane is the tyre. At rest a body of mass m on n equal wheels sinks
// m·g/(n·spring) below e_rest. The force acts at the force application point:
// forceAppPointDistance above the wheel's lowest point along the wheel's up axis.
//
// Bump stop: within the last bumpStop.length of compression (e < length) a progressive
// rubber stop adds  stiffness × d × (1 + d / length)²,  d = length − e, so that four times the
// linear rate stands at full compression. Past full compression (the tyre would sink into the
// ground) the wheel is a rigid end stop: it takes away the closing speed at the contact and
// pushes the sunk part back out over a few steps.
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
// Static hold: below holdSpeed (contact patch and tread both slower) the slip curve is not
// enough, since a slip measured against 0.5 m/s acts like a weak viscous damper. There the
// tyres hold like static friction: after the sub-steps, impulses that stop each contact patch
// in the ground plane (with the step's gravity counted in) are solved together, each within
// its friction ellipse (μ = extremum value × stiffness, times the step's load). Sideways every
// tyre holds; forwards only a wheel that counts as locked, i.e. whose brake torque covers the
// torque the hold needs against its motor (a free wheel rolls).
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
//
// Bad values: a setter given a non-finite value logs an error and keeps the previous value
// (the rule of the whole physics module); finite values out of range are clamped.
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsLink.h"
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>
#include <cmath>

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

    // Value at |slip| (without stiffness). Inline: the wheel model reads it twice per wheel and
    // sub-step.
    float evaluate(float slip) const {
        const float s = std::fabs(slip);
        const float es = std::max(extremumSlip, 1e-6f);
        if (s <= es) {
            // Rises from 0 with the secant slope and flattens at the extremum.
            const float t = s / es;
            return extremumValue * t * (2.0f - t);
        }
        const float as = std::max(asymptoteSlip, es + 1e-6f);
        if (s >= as) return asymptoteValue;
        const float t = (s - es) / (as - es);
        const float h = t * t * (3.0f - 2.0f * t); // smoothstep: flat at both keys
        return extremumValue + (asymptoteValue - extremumValue) * h;
    }
};

struct VehicleSubsteps {
    float speedThreshold = 5.0f; // m/s
    int stepsBelow = 5;
    int stepsAbove = 3;
};

struct SuspensionSpring {
    float spring = 35000.0f;     // N/m
    float damper = 4500.0f;      // N·s/m
    float targetPosition = 0.5f; // 0 = rests at the mount (fully compressed) .. 1 = fully extended
};

// The rubber stop at the end of the bump travel (see the suspension above).
struct BumpStop {
    float length = 0.04f;        // m of travel before full compression where it starts
    float stiffness = 200000.0f; // N/m where it starts; four times that at full compression
};

// How the wheel is built: set by its setters, read by the solver.
struct WheelSetup {
    float radius = 0.5f;             // m
    float mass = 20.0f;              // kg; the spin inertia is ½ × mass × radius²
    float suspensionDistance = 0.3f; // m of travel from the mount to full extension
    SuspensionSpring spring;
    BumpStop bumpStop;
    float forceAppPointDistance = 0; // m above the wheel's lowest point where forces act
    VehicleSubsteps substeps;        // shared by the wheels of one body (the largest wins)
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

class Wheel : public Copyable<Wheel> {
public:
    Wheel() = default;
    Wheel(const Wheel&) = default;

    // --- per-step inputs
    float motorTorque() const { return in_.motorTorque; }
    void setMotorTorque(float newtonMetres);
    float brakeTorque() const { return in_.brakeTorque; }
    void setBrakeTorque(float newtonMetres); // negative counts as 0
    float steerAngle() const { return in_.steerAngle; }
    void setSteerAngle(float degrees);
    const FrictionCurve& forwardFriction() const { return in_.forwardFriction; }
    void setForwardFriction(const FrictionCurve& c); // negative fields count as 0
    const FrictionCurve& sidewaysFriction() const { return in_.sidewaysFriction; }
    void setSidewaysFriction(const FrictionCurve& c);
    float wheelDampingRate() const { return in_.wheelDampingRate; }
    void setWheelDampingRate(float rate); // negative counts as 0
    const WheelInputs& inputs() const { return in_; }

    // --- set-up
    const WheelSetup& setup() const { return setup_; }
    float radius() const { return setup_.radius; }
    void setRadius(float metres); // at least 1 mm
    float mass() const { return setup_.mass; }
    void setMass(float kg); // at least 1 g
    float suspensionDistance() const { return setup_.suspensionDistance; }
    void setSuspensionDistance(float metres); // negative counts as 0
    const SuspensionSpring& suspensionSpring() const { return setup_.spring; }
    void setSuspensionSpring(const SuspensionSpring& s);
    const BumpStop& bumpStop() const { return setup_.bumpStop; }
    void setBumpStop(const BumpStop& b); // length 0 or stiffness 0: no stop (the end stop stays)
    float forceAppPointDistance() const { return setup_.forceAppPointDistance; }
    void setForceAppPointDistance(float metres);
    // Sets the body's sub-stepping (shared by all wheels of the body).
    void setVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
    const VehicleSubsteps& vehicleSubsteps() const { return setup_.substeps; }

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
    // How far the tyre reached into the ground past full compression in the last step (m; 0
    // while the travel lasts).
    float groundPenetration() const { return penetration_; }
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
    void setReadouts(float spinRadPerSecond, bool grounded, const WheelHit& hit, float extension,
                     float penetration = 0);

private:
    friend class PhysicsWorld;
    // False (after logging what was refused) when a value is not finite.
    bool accept(bool finite, const char* what) const;

    WheelInputs in_;
    WheelSetup setup_;
    float spin_ = 0, rpm_ = 0; // rad/s and rpm, signed
    bool grounded_ = false;
    WheelHit hit_;
    float extension_ = 0.3f; // m below the mount
    bool extensionSet_ = false;
    float penetration_ = 0; // m
    PhysicsLink<detail::WheelState> link_;
};

} // namespace vl
