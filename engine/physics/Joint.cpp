/*
 * Holds a joint's settings and its place in the physics world. Setters bring their input into
 * range, store it and call changed(), which marks the joint for rebuilding if it is linked to a
 * world. A broken joint stays out when enabled again, until repair() clears the flag.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsImpl.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace vl {

// Lists each setting by hand, so a new one must be added here. The broken flag, the world link and
// onBreak's listeners are left out: a copy starts whole and unlinked.
SixAxisJoint::SixAxisJoint(const SixAxisJoint& o)
    : Copyable<SixAxisJoint>(o), connected_(o.connected_), anchor_(o.anchor_), axis_(o.axis_),
      secondaryAxis_(o.secondaryAxis_), motion_(o.motion_), linearLimit_(o.linearLimit_),
      lowAngularX_(o.lowAngularX_), highAngularX_(o.highAngularX_), angularY_(o.angularY_),
      angularZ_(o.angularZ_), massScale_(o.massScale_), connectedMassScale_(o.connectedMassScale_),
      breakForce_(o.breakForce_), breakTorque_(o.breakTorque_) {}

void SixAxisJoint::setConnectedBody(RigidBody* body) {
    connected_ = body ? body->refAs<RigidBody>() : Ref<RigidBody>();
    changed();
}

void SixAxisJoint::setAnchor(Vec3 local) {
    anchor_ = local;
    changed();
}

void SixAxisJoint::setAxis(Vec3 local) {
    axis_ = local;
    changed();
}

void SixAxisJoint::setSecondaryAxis(Vec3 local) {
    secondaryAxis_ = local;
    changed();
}

void SixAxisJoint::setMotion(Axis a, JointMotion m) {
    // The value indexes a six-element array, and a cast integer could lie outside it.
    if (a < 0 || a > 5) return;
    motion_[a] = m;
    changed();
}

void SixAxisJoint::setAllMotions(JointMotion m) {
    motion_.fill(m);
    changed();
}

void SixAxisJoint::setLinearLimit(float metres) {
    linearLimit_ = std::fabs(metres);
    changed();
}

void SixAxisJoint::setAngularXLimits(float lowDegrees, float highDegrees) {
    // Order does not matter: (30, -200) becomes low -180, high 30.
    lowAngularX_ = std::clamp(std::min(lowDegrees, highDegrees), -180.0f, 180.0f);
    highAngularX_ = std::clamp(std::max(lowDegrees, highDegrees), -180.0f, 180.0f);
    changed();
}

void SixAxisJoint::setAngularYLimit(float degrees) {
    angularY_ = std::clamp(std::fabs(degrees), 0.0f, 89.0f);
    changed();
}

void SixAxisJoint::setAngularZLimit(float degrees) {
    angularZ_ = std::clamp(std::fabs(degrees), 0.0f, 180.0f);
    changed();
}

void SixAxisJoint::setBreakForce(float newtons) {
    // Negative values and NaN become 0; infinity passes through and means unbreakable.
    breakForce_ = newtons > 0 ? newtons : 0;
    changed();
}

void SixAxisJoint::setBreakTorque(float newtonMetres) {
    breakTorque_ = newtonMetres > 0 ? newtonMetres : 0;
    changed();
}

void SixAxisJoint::repair() {
    if (!broken_) return;
    broken_ = false;
    if (auto w = link_.world.lock()) {
        // Dropping the saved frame makes the rebuild take the bodies' present pose instead of the
        // one from before the break.
        if (auto* state = link_.state) state->haveFrame = false;
        w->markDirty(*this);
    } else if (isActiveAndEnabled()) {
        // Reached when the joint was enabled while broken and so never joined. If it is disabled
        // now, clearing the flag is enough, as onEnabled() will add it.
        if (auto* w2 = PhysicsWorld::of(entity())) w2->add(*this);
    }
}

void SixAxisJoint::changed() {
    if (auto w = link_.world.lock()) w->markDirty(*this);
}

void SixAxisJoint::onEnabled() {
    if (broken_) return;
    if (auto* w = PhysicsWorld::of(entity())) w->add(*this);
}

void SixAxisJoint::onDisabled() {
    if (auto w = link_.world.lock()) w->remove(*this);
    link_.reset();
}

} // namespace vl
