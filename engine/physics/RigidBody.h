#pragma once
// A simulated body. Its colliders (on its entity and children) give its shape, its centre of
// mass and its inertia; the physics world moves the entity's transform after every step.
//
// Units: metres, kilograms, seconds; velocities in m/s, angular velocities in rad/s (about
// the axis, by the left-hand rule of the engine's rotations), forces in N, torques in N·m.
//
// Drag law, applied once per step before the solver: v <- v / (1 + drag·dt) and
// w <- w / (1 + angularDrag·dt).
//
// Forces and torques queue until the next physics step (as do impulses and velocity
// changes), then act for that one step:
//   Force          - N (or N·m) over the step: dv = F/m·dt
//   Acceleration   - m/s² (rad/s²) over the step, mass-independent: dv = a·dt
//   Impulse        - N·s (N·m·s), at once: dv = J/m
//   VelocityChange - m/s (rad/s), at once, mass-independent: dv = v
// Angular terms go through the world inverse inertia (Force, Impulse) or directly
// (Acceleration, VelocityChange). Reading velocity() right after addForce() shows no change
// until the step has run; setVelocity() takes effect at once.
#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsLink.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vl {

enum class PushMode { Force, Acceleration, Impulse, VelocityChange };
enum class BodyInterpolation { None, Interpolate, Extrapolate };

// Freezes, in world axes.
namespace BodyConstraints {
constexpr std::uint32_t None = 0;
constexpr std::uint32_t FreezePositionX = 1u << 0;
constexpr std::uint32_t FreezePositionY = 1u << 1;
constexpr std::uint32_t FreezePositionZ = 1u << 2;
constexpr std::uint32_t FreezeRotationX = 1u << 3;
constexpr std::uint32_t FreezeRotationY = 1u << 4;
constexpr std::uint32_t FreezeRotationZ = 1u << 5;
constexpr std::uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr std::uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr std::uint32_t FreezeAll = FreezePosition | FreezeRotation;
} // namespace BodyConstraints

// One force or torque as it was applied (the recording seam for tests).
struct AppliedForce {
    enum class Kind { Force, Torque };
    enum class Frame { World, Body }; // the frame `value` was given in
    Kind kind = Kind::Force;
    PushMode mode = PushMode::Force;
    Frame frame = Frame::World;
    Vec3 value;      // as given (in `frame`)
    Vec3 worldValue; // converted to world axes
    bool atPoint = false;
    Vec3 point; // world point (addForceAtPosition), else the centre of mass
};

class RigidBody : public Copyable<RigidBody> {
public:
    RigidBody() = default;
    RigidBody(const RigidBody& o);

    // --- mass properties
    float mass() const { return mass_; }
    void setMass(float kg); // clamped to at least 1e-7
    float drag() const { return drag_; }
    void setDrag(float d) { drag_ = d < 0 ? 0 : d; }
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d) { angularDrag_ = d < 0 ? 0 : d; }
    // Centre of mass in the body (entity) frame. Until set it is the volume centroid of the
    // colliders; resetCenterOfMass() goes back to that.
    Vec3 centerOfMass() const;
    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Principal moments (kg·m²) about the centre of mass in the body axes: the diagonal of
    // the colliders' combined tensor, the mass shared among colliders by volume. A body
    // without colliders gets the inertia of a 1 m sphere of its mass.
    Vec3 inertiaTensor() const;

    // --- motion
    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 w);
    Vec3 localVelocity() const; // velocity in the body frame
    void setLocalVelocity(Vec3 v);
    Vec3 localAngularVelocity() const; // angular velocity in the body frame
    void setLocalAngularVelocity(Vec3 w);
    Vec3 pointVelocity(Vec3 worldPoint) const; // velocity of a world point moving with the body
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float radPerSecond);

    // --- options
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body is moved by the game (movePose) and pushes others, never pushed.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    std::uint32_t constraints() const { return constraints_; }
    void setConstraints(std::uint32_t freezeFlags);
    // Kept for presentation: the entity transform is written once per step, not in between.
    BodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(BodyInterpolation mode) { interpolation_ = mode; }

    // --- sleeping: a body at rest for a while sleeps; any push, velocity or pose write wakes it.
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    // --- pose (of the entity). Writes move the entity at once and the
    // simulated body from the next step (velocity kept); moves take effect at
    // the next step: a kinematic body sweeps there (pushing others), a dynamic body teleports.
    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setPose(Vec3 p, Quat q);
    void movePosition(Vec3 p);
    void moveRotation(Quat q);
    void movePose(Vec3 p, Quat q);

    // --- forces (see the modes above); "relative" ones take body-frame vectors.
    void addForce(Vec3 force, PushMode mode = PushMode::Force);
    void addRelativeForce(Vec3 localForce, PushMode mode = PushMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, PushMode mode = PushMode::Force);
    void addTorque(Vec3 torque, PushMode mode = PushMode::Force);
    void addRelativeTorque(Vec3 localTorque, PushMode mode = PushMode::Force);

    // --- recording seam: while on, every force and torque call is kept. pendingForces()
    // holds the calls since the last step, lastStepForces() those the last step consumed.
    void setRecordForces(bool on) { recordForces_ = on; }
    bool recordForces() const { return recordForces_; }
    const std::vector<AppliedForce>& pendingForces() const { return pendingRecord_; }
    const std::vector<AppliedForce>& lastStepForces() const { return lastStepRecord_; }

    bool inWorld() const { return link_.state != nullptr && !link_.world.expired(); }

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    struct Pending {
        Vec3 force, accel, impulse, dv;           // linear, world
        Vec3 torque, angAccel, angImpulse, angDv; // angular, world
        bool any = false;
    };
    // `point`: the world point of a push at a point; null for one at the centre of mass.
    void record(AppliedForce::Kind kind, PushMode mode, AppliedForce::Frame frame, Vec3 value, Vec3 world,
                const Vec3* point);
    void queueLinear(Vec3 worldForce, PushMode mode);
    void queueAngular(Vec3 worldTorque, PushMode mode);
    void touched(); // wakes the body and tells the world
    bool accept(bool ok, const char* what) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    std::optional<Vec3> comOverride_;
    Vec3 autoCom_;                   // from the colliders (set by the world)
    Vec3 inertia_{0.4f, 0.4f, 0.4f}; // set by the world from the colliders
    Vec3 velocity_, angularVelocity_;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    std::uint32_t constraints_ = BodyConstraints::None;
    BodyInterpolation interpolation_ = BodyInterpolation::None;
    bool sleeping_ = false;
    bool wantSleep_ = false;
    bool velocityWritten_ = false;
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    Pending pending_;
    bool recordForces_ = false;
    std::vector<AppliedForce> pendingRecord_, lastStepRecord_;
    PhysicsLink<detail::BodyState> link_;
};

} // namespace vl
