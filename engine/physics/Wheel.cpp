/*
 * Holds a wheel's settings and last results, while the physics world does the simulating. Setters
 * refuse non-finite values and clamp several others before storing them in in_ and setup_, which
 * the world reads when it casts and sub-steps the wheels. Results come back through setReadouts,
 * and the pose and bounds follow from the extension stored there. Enabling and disabling the
 * component adds it to the world and removes it.
 */
#include "engine/physics/Wheel.h"

#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {
bool finite(const FrictionCurve& c) {
    return std::isfinite(c.extremumSlip) && std::isfinite(c.extremumValue) &&
           std::isfinite(c.asymptoteSlip) && std::isfinite(c.asymptoteValue) && std::isfinite(c.stiffness);
}
FrictionCurve nonNegative(const FrictionCurve& c) {
    return {std::max(c.extremumSlip, 0.0f), std::max(c.extremumValue, 0.0f), std::max(c.asymptoteSlip, 0.0f),
            std::max(c.asymptoteValue, 0.0f), std::max(c.stiffness, 0.0f)};
}
} // namespace

// A non-finite value would poison the body the wheel drives: it is refused with an error.
bool Wheel::accept(bool ok, const char* what) const {
    if (!ok) world().log().error("Wheel on " + entity().name() + ": ignored a non-finite " + what);
    return ok;
}

void Wheel::setMotorTorque(float newtonMetres) {
    if (accept(std::isfinite(newtonMetres), "motor torque")) in_.motorTorque = newtonMetres;
}

void Wheel::setBrakeTorque(float newtonMetres) {
    // spinAfter subtracts the brake against the sign of the spin, so a negative torque would speed
    // the wheel up.
    if (accept(std::isfinite(newtonMetres), "brake torque")) in_.brakeTorque = std::max(newtonMetres, 0.0f);
}

void Wheel::setSteerAngle(float degrees) {
    if (accept(std::isfinite(degrees), "steer angle")) in_.steerAngle = degrees;
}

void Wheel::setForwardFriction(const FrictionCurve& c) {
    if (accept(finite(c), "forward friction curve")) in_.forwardFriction = nonNegative(c);
}

void Wheel::setSidewaysFriction(const FrictionCurve& c) {
    if (accept(finite(c), "sideways friction curve")) in_.sidewaysFriction = nonNegative(c);
}

void Wheel::setWheelDampingRate(float rate) {
    // The solver divides the spin by 1 + rate × h / inertia; a rate of 0 or more keeps that
    // divisor at 1 or above.
    if (accept(std::isfinite(rate), "damping rate")) in_.wheelDampingRate = std::max(rate, 0.0f);
}

void Wheel::setRadius(float metres) {
    if (accept(std::isfinite(metres), "radius")) setup_.radius = std::max(metres, 1e-3f);
}

void Wheel::setMass(float kg) {
    if (accept(std::isfinite(kg), "mass")) setup_.mass = std::max(kg, 1e-3f);
}

void Wheel::setSuspensionDistance(float metres) {
    if (accept(std::isfinite(metres), "suspension distance"))
        setup_.suspensionDistance = std::max(metres, 0.0f);
}

void Wheel::setSuspensionSpring(const SuspensionSpring& s) {
    // One bad field refuses the whole spring, so old and new values never mix.
    if (!accept(std::isfinite(s.spring) && std::isfinite(s.damper) && std::isfinite(s.targetPosition),
                "suspension spring"))
        return;
    // targetPosition is a share of the travel: 0.5 with 0.3 m of suspension distance rests the
    // spring at 0.15 m.
    setup_.spring = {std::max(s.spring, 0.0f), std::max(s.damper, 0.0f),
                     std::clamp(s.targetPosition, 0.0f, 1.0f)};
}

void Wheel::setBumpStop(const BumpStop& b) {
    if (accept(std::isfinite(b.length) && std::isfinite(b.stiffness), "bump stop"))
        setup_.bumpStop = {std::max(b.length, 0.0f), std::max(b.stiffness, 0.0f)};
}

void Wheel::setForceAppPointDistance(float metres) {
    // Not clamped: a negative distance puts the force point below the wheel's lowest point.
    if (accept(std::isfinite(metres), "force application point")) setup_.forceAppPointDistance = metres;
}

void Wheel::setVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    if (!accept(std::isfinite(speedThreshold), "sub-step speed threshold")) return;
    // The step length is divided by the count, so it must be at least 1.
    setup_.substeps = {std::max(speedThreshold, 0.0f), std::clamp(stepsBelow, 1, 100),
                       std::clamp(stepsAbove, 1, 100)};
}

void Wheel::worldPose(Vec3& position, Quat& rotation) const {
    position = worldCenter();
    // Multiplied on the right, the steer turns about the wheel's own up axis, even on a tilted
    // body.
    rotation = transform().rotation() * Quat::angleAxis(in_.steerAngle, Vec3::up());
}

Vec3 Wheel::worldCenter() const {
    const Transform& t = transform();
    // Until the first readout, extension_ is just its default, so the wheel is drawn at full
    // travel.
    return t.position() - t.up() * (extensionSet_ ? extension_ : setup_.suspensionDistance);
}

Bounds Wheel::bounds() const {
    return {worldCenter(), Vec3::one() * setup_.radius};
}

RigidBody* Wheel::attachedBody() const {
    // The search starts at the wheel's own entity; the nearest enabled body wins and disabled ones
    // are passed over.
    for (const Entity* e = &entity(); e; e = e->parent())
        for (auto* b : e->getAll<RigidBody>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Wheel::setReadouts(float spin, bool grounded, const WheelHit& hit, float extension, float penetration) {
    spin_ = spin;
    // For example, 10 rad/s gives about 95.5 rpm.
    rpm_ = spin * 60.0f / (2.0f * 3.14159265358979f);
    grounded_ = grounded;
    // Airborne wheels get an empty hit, so no stale collider or slip remains.
    hit_ = grounded ? hit : WheelHit{};
    extension_ = extension;
    extensionSet_ = true;
    penetration_ = penetration;
}

void Wheel::onEnabled() {
    if (auto* w = PhysicsWorld::of(entity())) w->add(*this);
}

void Wheel::onDisabled() {
    // The link does not keep the world alive; if it is already gone, there is nothing to remove
    // from.
    if (auto w = link_.world.lock()) w->remove(*this);
    link_.reset();
}

} // namespace vl
