/*
 * Turns hits into the state of a jointed body part. Creation saves the joint's set-up and then
 * locks it, hits lower `strength`, and CheckJoint compares what is left with the two thresholds to
 * loosen the part or drop it. Once `broken` is set, hits and the per-frame torque do nothing until
 * OnRepair clears it and puts the saved set-up back.
 */
#include "game/vehicle/damage/Qelv_DetachablePart.h"

#include "engine/core/World.h"
#include "engine/time/Routine.h"

#include <algorithm>

vl::SixAxisJoint* Qelv_DetachablePart::Joint() {
    if (auto* j = joint.get()) return j;
    auto* found = get<vl::SixAxisJoint>();
    if (found) joint = vl::refTo(found);
    return found;
}

vl::RigidBody* Qelv_DetachablePart::Rigid() {
    if (auto* r = rigid.get()) return r;
    auto* found = get<vl::RigidBody>();
    if (found) rigid = vl::refTo(found);
    return found;
}

void Qelv_DetachablePart::onCreated() {
    Qelv_Component::onCreated();
    orgStrength = strength;
    partColliders = entity().findAllInChildren<vl::Collider>(true);
    if (auto* settings = QelvSettings()) {
        const int layer = world().layers().indexOf(settings->QelvDetachablePartLayer);
        for (auto* c : partColliders)
            c->setExcludeLayers(c->excludeLayers() | vl::Layers::bit(layer));
    }
    if (auto* com = COM.get(); com && Rigid())
        Rigid()->setCenterOfMass(transform().inverseTransformPoint(com->transform().position()));
    auto* j = Joint();
    if (!j) {
        world().log().warning("Configurable Joint not found for " + entity().name() + "!");
        setEnabled(false);
        return;
    }
    // Must run before the lock below: these saved motions are what CheckJoint later restores to
    // loosen the part, and after locking they would read as Locked.
    jointProperties.GetProperties(*j);
    if (lockAtStart) Qelv_Joint::LockPart(*j);
}

void Qelv_DetachablePart::OnCollision(float force) {
    if (!isActiveAndEnabled() || broken) return;
    // With the defaults, a force of 10 takes 50: strength drops from 100 to 50, which loosens the
    // part, and a second such hit reaches 0 and detaches it.
    strength = std::max(0.0f, strength - 5 * force);
    CheckJoint();
}

void Qelv_DetachablePart::CheckJoint() {
    if (broken) return;
    auto* j = Joint();
    if (!j) return;
    // Tested before the loose point, because a strength low enough to detach normally passes that
    // test too. A part that is not detachable stops at loose.
    if (isDetachable && strength <= static_cast<float>(detachPoint)) {
        broken = true;
        Qelv_Joint::LoosePart(*j);
        entity().setParent(nullptr, true);
        invoke("Deactivate", deactiveAfterSeconds, [this] { entity().setActive(false); });
    } else if (strength <= static_cast<float>(loosePoint)) {
        jointProperties.ApplyMotions(*j);
    }
}

void Qelv_DetachablePart::VehicleFrame() {
    if (broken || addTorqueAfterLoose == vl::Vec3::zero() || strength > static_cast<float>(loosePoint))
        return;
    if (auto* body = Rigid()) {
        // The torque scales with speed along the part's own z axis, so its direction flips when
        // the car reverses.
        const float forward = transform().inverseTransformDirection(body->velocity()).z;
        body->addRelativeTorque(addTorqueAfterLoose * forward);
    }
}

void Qelv_DetachablePart::OnRepair() {
    broken = false;
    strength = orgStrength;
    // Without this, a part repaired soon after falling off would still be hidden when the old
    // timer ran out.
    cancelInvoke("Deactivate");
    auto* j = Joint();
    if (!j) j = &entity().add<vl::SixAxisJoint>(), joint = vl::refTo(j);
    jointProperties.SetProperties(*j);
    Qelv_Joint::LockPart(*j);
    if (!entity().activeSelf()) entity().setActive(true);
    startRoutine(InterpolationOverTwoSteps());
}

vl::Routine Qelv_DetachablePart::InterpolationOverTwoSteps() {
    co_await vl::NextPhysicsStep{};
    // The body is looked up again after each wait, since it may be gone by then.
    if (auto* body = Rigid()) body->setInterpolation(vl::BodyInterpolation::Interpolate);
    co_await vl::NextPhysicsStep{};
    if (auto* body = Rigid()) body->setInterpolation(vl::BodyInterpolation::None);
}
