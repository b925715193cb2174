/*
 * Holds a body's physical state and turns game calls into work for the physics world. Setters
 * refuse bad input, store the value, then either mark the body dirty in the world (mass, centre of
 * mass, kinematic) or go through touched(), which wakes it. Pushes are summed per mode in pending_
 * and pose moves are kept as targets, so neither changes velocity or transform here. link_ holds
 * the world weakly: without one, setters still update the body's own fields and skip the
 * notification.
 */
#include "engine/physics/RigidBody.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {
// One NaN or infinite component is enough to reject the whole vector.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
} // namespace

// A non-finite value would poison the whole simulation: it is refused with an error.
bool RigidBody::accept(bool ok, const char* what) const {
    // The message is built only on failure, and ok is handed back so that a setter can test and
    // return in one expression.
    if (!ok)
        world().log().error(std::string("RigidBody on ") + entity().name() + ": ignored a non-finite " +
                            what);
    return ok;
}

// Settings, mass data and velocities are copied. The world link, queued pushes, move targets,
// sleep flags and recorded forces are left at their defaults, so a copy starts awake, outside any
// world and with nothing pending.
RigidBody::RigidBody(const RigidBody& o)
    : Copyable<RigidBody>(o), mass_(o.mass_), drag_(o.drag_), angularDrag_(o.angularDrag_),
      comOverride_(o.comOverride_), autoCom_(o.autoCom_), inertia_(o.inertia_), velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_), maxAngularVelocity_(o.maxAngularVelocity_),
      useGravity_(o.useGravity_), kinematic_(o.kinematic_), constraints_(o.constraints_),
      interpolation_(o.interpolation_), recordForces_(o.recordForces_) {}

void RigidBody::setMass(float kg) {
    // The clamped mass is what gets compared: setMass(0) on a body already at 1e-7 changes nothing
    // and does not mark it dirty.
    if (!accept(std::isfinite(kg), "mass") || std::max(kg, 1e-7f) == mass_) return;
    mass_ = std::max(kg, 1e-7f);
    if (auto w = link_.world.lock()) w->markDirty(*this);
}

Vec3 RigidBody::centerOfMass() const {
    if (comOverride_) return *comOverride_;
    // autoCom_ is set by the world, so the world refreshes before it is read; without a world the
    // last stored value is returned.
    if (auto w = link_.world.lock()) w->refresh();
    return autoCom_;
}

void RigidBody::setCenterOfMass(Vec3 local) {
    // An empty override equals no vector, so the first explicit centre is stored even if it
    // matches the automatic one.
    if (!accept(finite(local), "centre of mass") || comOverride_ == local) return;
    comOverride_ = local;
    if (auto w = link_.world.lock()) w->markDirty(*this);
}

void RigidBody::resetCenterOfMass() {
    comOverride_.reset();
    if (auto w = link_.world.lock()) w->markDirty(*this);
}

Vec3 RigidBody::worldCenterOfMass() const {
    // The local centre is rotated and then offset; the entity's scale is not applied.
    return position() + rotation() * centerOfMass();
}

Vec3 RigidBody::inertiaTensor() const {
    if (auto w = link_.world.lock()) w->refresh();
    return inertia_;
}

void RigidBody::setVelocity(Vec3 v) {
    if (!accept(finite(v), "velocity")) return;
    velocity_ = v;
    touched();
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (!accept(finite(w), "angular velocity")) return;
    angularVelocity_ = w;
    touched();
}

Vec3 RigidBody::localVelocity() const {
    return rotation().inverse() * velocity_;
}

void RigidBody::setLocalVelocity(Vec3 v) {
    // The finite check happens in setVelocity(), on the rotated vector.
    setVelocity(rotation() * v);
}

Vec3 RigidBody::localAngularVelocity() const {
    return rotation().inverse() * angularVelocity_;
}

void RigidBody::setLocalAngularVelocity(Vec3 w) {
    setAngularVelocity(rotation() * w);
}

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
    // Linear velocity plus spin times lever arm, measured from the centre of mass and not the
    // entity origin. A body at rest but spinning at (0, 2, 0) gives (0, 0, -6) for a point 3 m
    // along +x from that centre.
    return velocity_ + cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void RigidBody::setMaxAngularVelocity(float radPerSecond) {
    maxAngularVelocity_ = std::max(radPerSecond, 0.0f);
}

void RigidBody::setUseGravity(bool on) {
    useGravity_ = on;
    touched();
}

void RigidBody::setKinematic(bool on) {
    // Setting the current value again neither wakes the body nor marks it dirty.
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (auto w = link_.world.lock()) w->markDirty(*this);
    touched();
}

void RigidBody::setConstraints(std::uint32_t freezeFlags) {
    // Bits above the six freeze flags are dropped: 0x48 is stored as 0x08, FreezeRotationX.
    constraints_ = freezeFlags & BodyConstraints::FreezeAll;
    touched();
}

void RigidBody::sleep() {
    velocity_ = angularVelocity_ = Vec3::zero();
    // Pushes queued earlier in the step are discarded, or they would still be waiting on a
    // sleeping body.
    pending_ = {};
    sleeping_ = true;
    wantSleep_ = true;
    // The world is told directly because touched() would clear both sleep flags just set.
    if (auto w = link_.world.lock()) w->bodyChanged(*this);
}

void RigidBody::wakeUp() {
    touched();
}

bool RigidBody::isSleeping() const {
    return sleeping_;
}

Vec3 RigidBody::position() const {
    return transform().position();
}

Quat RigidBody::rotation() const {
    return transform().rotation();
}

void RigidBody::setPosition(Vec3 p) {
    if (!accept(finite(p), "pose")) return;
    transform().setPosition(p);
    touched();
}

void RigidBody::setRotation(Quat q) {
    if (!accept(finite(q), "pose")) return;
    transform().setRotation(q.normalized());
    touched();
}

void RigidBody::setPose(Vec3 p, Quat q) {
    // The pose is taken or refused as a whole: a bad rotation also discards a good position.
    if (!accept(finite(p) && finite(q), "pose")) return;
    transform().setPositionAndRotation(p, q.normalized());
    touched();
}

void RigidBody::movePosition(Vec3 p) {
    if (!accept(finite(p), "pose")) return;
    // Only the target is stored, so position() still gives the old place. A second call before the
    // step replaces the first target, and a rotation target set earlier stays.
    movePosition_ = p;
    touched();
}

void RigidBody::moveRotation(Quat q) {
    if (!accept(finite(q), "pose")) return;
    moveRotation_ = q.normalized();
    touched();
}

void RigidBody::movePose(Vec3 p, Quat q) {
    if (!accept(finite(p) && finite(q), "pose")) return;
    movePosition_ = p;
    moveRotation_ = q.normalized();
    touched();
}

void RigidBody::record(AppliedForce::Kind kind, PushMode mode, AppliedForce::Frame frame, Vec3 value,
                       Vec3 world, const Vec3* point) {
    // With recording off this returns before worldCenterOfMass(), which may make the world
    // refresh.
    if (!recordForces_) return;
    // The centre of mass is worked out only for a recording.
    pendingRecord_.push_back(
        {kind, mode, frame, value, world, point != nullptr, point ? *point : worldCenterOfMass()});
}

void RigidBody::queueLinear(Vec3 f, PushMode mode) {
    if (!accept(finite(f), "force")) return;
    // Each mode has its own sum because mass and step length enter differently. Two Force pushes
    // of (1, 0, 0) and (2, 0, 0) leave (3, 0, 0) in pending_.force, whatever was queued in other
    // modes.
    switch (mode) {
    case PushMode::Force:
        pending_.force += f;
        break;
    case PushMode::Acceleration:
        pending_.accel += f;
        break;
    case PushMode::Impulse:
        pending_.impulse += f;
        break;
    case PushMode::VelocityChange:
        pending_.dv += f;
        break;
    }
    pending_.any = true;
    // A zero push does not wake the body, so game code that adds zero force every frame lets it
    // stay asleep.
    if (f != Vec3::zero()) touched();
}

void RigidBody::queueAngular(Vec3 t, PushMode mode) {
    if (!accept(finite(t), "torque")) return;
    switch (mode) {
    case PushMode::Force:
        pending_.torque += t;
        break;
    case PushMode::Acceleration:
        pending_.angAccel += t;
        break;
    case PushMode::Impulse:
        pending_.angImpulse += t;
        break;
    case PushMode::VelocityChange:
        pending_.angDv += t;
        break;
    }
    pending_.any = true;
    if (t != Vec3::zero()) touched();
}

void RigidBody::addForce(Vec3 force, PushMode mode) {
    record(AppliedForce::Kind::Force, mode, AppliedForce::Frame::World, force, force, nullptr);
    queueLinear(force, mode);
}

void RigidBody::addRelativeForce(Vec3 localForce, PushMode mode) {
    const Vec3 world = rotation() * localForce;
    record(AppliedForce::Kind::Force, mode, AppliedForce::Frame::Body, localForce, world, nullptr);
    queueLinear(world, mode);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, PushMode mode) {
    // Recorded before the conversion below, so the record keeps the mode and value the caller
    // gave.
    record(AppliedForce::Kind::Force, mode, AppliedForce::Frame::World, force, force, &worldPoint);
    // A mass-independent push at a point is the force (or impulse) that gives the whole body
    // that acceleration (or velocity change); its torque then goes through the inertia.
    Vec3 f = force;
    // Acceleration (3, 0, 0) on a 2 kg body becomes Force (6, 0, 0). The changed mode no longer
    // matches the next test, so the mass is applied once. It is the mass at the time of the call;
    // a later setMass() does not rescale what is queued.
    if (mode == PushMode::Acceleration) f = force * mass_, mode = PushMode::Force;
    if (mode == PushMode::VelocityChange) f = force * mass_, mode = PushMode::Impulse;
    queueLinear(f, mode);
    // The torque is lever arm cross force, so a push through the centre of mass adds none.
    queueAngular(cross(worldPoint - worldCenterOfMass(), f), mode);
}

void RigidBody::addTorque(Vec3 torque, PushMode mode) {
    record(AppliedForce::Kind::Torque, mode, AppliedForce::Frame::World, torque, torque, nullptr);
    queueAngular(torque, mode);
}

void RigidBody::addRelativeTorque(Vec3 localTorque, PushMode mode) {
    // Rotated with the orientation at the time of the call; turning the body before the step does
    // not turn the queued torque.
    const Vec3 world = rotation() * localTorque;
    record(AppliedForce::Kind::Torque, mode, AppliedForce::Frame::Body, localTorque, world, nullptr);
    queueAngular(world, mode);
}

// Common end of velocity, pose, gravity, constraint and non-zero push calls. It sets
// velocityWritten_ for all of them, not just velocity writes. The flags are set before
// bodyChanged() so that the world sees the body already awake.
void RigidBody::touched() {
    sleeping_ = false;
    wantSleep_ = false;
    velocityWritten_ = true;
    if (auto w = link_.world.lock()) w->bodyChanged(*this);
}

void RigidBody::onEnabled() {
    if (auto* w = PhysicsWorld::of(entity())) w->add(*this);
}

void RigidBody::onDisabled() {
    // The link is how the world is found here, so it is reset only after the removal.
    if (auto w = link_.world.lock()) w->remove(*this);
    link_.reset();
}

} // namespace vl
