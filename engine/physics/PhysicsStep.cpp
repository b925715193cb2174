// One physics step: body inputs (moves, drag, queued forces, wheels), the solver, then the
// poses and velocities written back.
#include "engine/physics/PhysicsImpl.h"

#include "engine/core/Entity.h"
#include "engine/physics/Joint.h"
#include "engine/physics/ScriptedWheel.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// Turns freeze bits into a per-axis multiplier: FreezePositionY alone gives (1, 0, 1).
btVector3 linearFactor(std::uint32_t c) {
    return {(c & BodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            (c & BodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            (c & BodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

btVector3 angularFactor(std::uint32_t c) {
    return {(c & BodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            (c & BodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            (c & BodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Number of ancestors; a root entity has depth 0.
int depthOf(const Entity& e) {
    int d = 0;
    for (const Entity* p = e.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

void PhysicsWorld::step(float dt) {
    // The negated comparison also turns away NaN, which a plain dt <= 0 test would let through.
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    Impl& m = *impl_;
    // Set before sync(), because rebuildJoint() multiplies break forces by lastDt to get impulses.
    m.lastDt = dt;
    m.removedSerials.clear();
    m.sync();
    m.preStep(dt);
    for (auto& b : m.bodies)
        if (b->inBullet) {
            // Gravity is part of the approach speed of a falling body.
            const btVector3 g =
                b->body->isKinematic() ? btVector3(0, 0, 0) : b->rb->getGravity() * b->rb->getLinearFactor();
            // Velocities are saved before the solver changes them. With gravity -9.81 and dt 0.02,
            // a body at rest is recorded as approaching at about -0.196 m/s.
            b->preLinear = b->rb->getLinearVelocity() + g * dt;
            b->preAngular = b->rb->getAngularVelocity();
            b->preCom = b->rb->getCenterOfMassPosition();
        }
    // Zero substeps makes Bullet advance exactly once by the whole dt, with no leftover time
    // carried between calls.
    m.dynamics->stepSimulation(dt, 0, dt);
    m.postStep();
    m.checkJoints();
    ++m.steps;
    std::map<detail::PairKey, detail::PairRecord> now;
    m.collectContacts(now);
    m.reportContacts(now);
}

// Parents come before children, since writing a parent's pose also moves its children; each child
// body then gets its own solved pose afterwards. The stable sort keeps bodies of equal depth in
// list order.
void PhysicsWorld::Impl::orderBodies() {
    writeOrder.clear();
    for (auto& b : bodies)
        writeOrder.push_back(b.get());
    std::stable_sort(writeOrder.begin(), writeOrder.end(), [](auto* a, auto* b) {
        return depthOf(a->body->entity()) < depthOf(b->body->entity());
    });
}

void PhysicsWorld::Impl::preStep(float dt) {
    for (auto& w : wheels)
        if (w->wheel->scripted()) static_cast<ScriptedWheel*>(w->wheel)->capture();
    for (auto& b : bodies)
        if (b->inBullet) applyBodyInputs(*b, dt);
}

void PhysicsWorld::Impl::applyBodyInputs(detail::BodyState& b, float dt) {
    RigidBody& B = *b.body;
    btRigidBody& rb = *b.rb;
    B.lastStepRecord_.swap(B.pendingRecord_);
    B.pendingRecord_.clear();
    // Taken and cleared ahead of the early returns below, so input queued for a kinematic or
    // sleeping body does not pile up and burst out in a later step.
    const RigidBody::Pending pending = B.pending_;
    B.pending_ = {};
    const bool moved = B.movePosition_ || B.moveRotation_;
    const Vec3 targetPos = B.movePosition_.value_or(B.position());
    const Quat targetRot = B.moveRotation_.value_or(B.rotation());
    B.movePosition_.reset();
    B.moveRotation_.reset();

    if (B.kinematic_) {
        // Bullet derives a kinematic body's velocity from its last and new transforms.
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        if (moved) rb.setWorldTransform(btTransform(toBt(targetRot), toBt(targetPos + targetRot * b.com)));
        return;
    }
    if (moved) {
        // A move on a dynamic body is a teleport: both Bullet transforms get the same pose, and
        // the version is recorded so that syncPoses() does not take it for a write by the game.
        B.transform().setPositionAndRotation(targetPos, targetRot);
        const btTransform xf = bodyTransform(b);
        rb.setWorldTransform(xf);
        rb.setInterpolationWorldTransform(xf);
        rb.updateInertiaTensor();
        dynamics->updateSingleAabb(&rb);
        b.writtenVersion = B.transform().version();
    }

    bool wake = B.velocityWritten_;
    B.velocityWritten_ = false;
    // A driven wheel, or a brake let go (a car parked on a slope must roll away), wakes the body.
    for (auto* w : b.wheels) {
        const Wheel& wheel = *w->wheel;
        const float brake = wheel.isActiveAndEnabled() ? wheel.brakeTorque() : 0.0f;
        // Only a falling brake value wakes the body: 300 to 0 does so once, then lastBrake is 0
        // too. A disabled wheel counts as brake 0.
        if (brake < w->lastBrake || (wheel.isActiveAndEnabled() && wheel.motorTorque() != 0.0f)) wake = true;
        w->lastBrake = brake;
    }
    if (B.wantSleep_) {
        B.wantSleep_ = false;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(ISLAND_SLEEPING);
        return;
    }
    if (wake) rb.activate(true);
    if (rb.getActivationState() == ISLAND_SLEEPING) return;

    const btVector3 lf = linearFactor(B.constraints_);
    const btVector3 af = angularFactor(B.constraints_);
    rb.setLinearFactor(lf);
    rb.setAngularFactor(af);
    rb.setGravity(B.useGravity_ ? toBt(cfg().gravity) : btVector3(0, 0, 0));

    // Dividing keeps strong drag from reversing the motion: speed 10 with drag 0.5 and dt 0.02
    // becomes 10 / 1.01, about 9.9.
    Vec3 v = B.velocity_ / (1.0f + B.drag_ * dt);
    Vec3 w = B.angularVelocity_ / (1.0f + B.angularDrag_ * dt);
    if (pending.any) {
        const float invMass = 1.0f / B.mass_;
        // Force and acceleration act over dt, while impulse and velocity change apply at once. A
        // force of 10 on mass 2 for 0.02 s adds 0.1 m/s.
        const Vec3 dv =
            (pending.force * invMass + pending.accel) * dt + pending.impulse * invMass + pending.dv;
        const btMatrix3x3& iinv = rb.getInvInertiaTensorWorld();
        const Vec3 dw = fromBt(iinv * toBt(pending.torque * dt + pending.angImpulse)) +
                        pending.angAccel * dt + pending.angDv;
        v += fromBt(toBt(dv) * lf);
        w += fromBt(toBt(dw) * af);
    }
    rb.setLinearVelocity(toBt(v));
    rb.setAngularVelocity(toBt(w));
    simulateWheels(b, dt);
    // Read back after the wheels have run, so their effect is capped too. Scaling the whole vector
    // keeps the spin axis: 10 rad/s with a cap of 7 is multiplied by 0.7.
    btVector3 wf = rb.getAngularVelocity();
    const float maxW = B.maxAngularVelocity_;
    if (wf.length2() > maxW * maxW) rb.setAngularVelocity(wf * (maxW / wf.length()));
}

void PhysicsWorld::Impl::postStep() {
    for (auto* bp : writeOrder) {
        detail::BodyState& b = *bp;
        if (!b.inBullet) continue;
        RigidBody& B = *b.body;
        btRigidBody& rb = *b.rb;
        const bool asleep = rb.getActivationState() == ISLAND_SLEEPING;
        // The step in which a body falls asleep still writes its final pose; after that the
        // transform is left alone, so its version stays still.
        if (!asleep || !B.sleeping_) {
            const btTransform& xf = rb.getWorldTransform();
            const Quat q = fromBt(xf.getRotation()).normalized();
            // Bullet's origin is the centre of mass, so the offset is taken off again: unrotated,
            // with com y = 1 and Bullet y = 3, the entity sits at y = 2.
            B.transform().setPositionAndRotation(fromBt(xf.getOrigin()) - q * b.com, q);
            b.writtenVersion = B.transform().version();
        }
        B.velocity_ = fromBt(rb.getLinearVelocity());
        B.angularVelocity_ = fromBt(rb.getAngularVelocity());
        B.sleeping_ = asleep;
    }
}

void PhysicsWorld::Impl::checkJoints() {
    for (auto& j : joints) {
        // Bullet disables a constraint whose impulse passes the breaking threshold, which is how a
        // break shows here.
        if (!j->constraint || j->constraint->isEnabled()) continue;
        removeJointConstraint(*j);
        // Set before the callback runs; rebuildJoint() returns early on this flag, so a broken
        // joint is not built again.
        j->joint->broken_ = true;
        j->joint->onBreak(*j->joint);
    }
}

} // namespace vl
