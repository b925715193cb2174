#include "engine/physics/Wheel.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace vl {

float FrictionCurve::evaluate(float slip) const {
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

namespace {
float finiteNonNegative(float v, float fallback) {
    return std::isfinite(v) ? std::max(v, 0.0f) : fallback;
}
} // namespace

void Wheel::setForwardFriction(const FrictionCurve& c) {
    const FrictionCurve d;
    in_.forwardFriction = {finiteNonNegative(c.extremumSlip, d.extremumSlip),
                           finiteNonNegative(c.extremumValue, 0),
                           finiteNonNegative(c.asymptoteSlip, d.asymptoteSlip),
                           finiteNonNegative(c.asymptoteValue, 0), finiteNonNegative(c.stiffness, 0)};
}

void Wheel::setSidewaysFriction(const FrictionCurve& c) {
    const FrictionCurve d;
    in_.sidewaysFriction = {finiteNonNegative(c.extremumSlip, d.extremumSlip),
                            finiteNonNegative(c.extremumValue, 0),
                            finiteNonNegative(c.asymptoteSlip, d.asymptoteSlip),
                            finiteNonNegative(c.asymptoteValue, 0), finiteNonNegative(c.stiffness, 0)};
}

void Wheel::setSuspensionSpring(const SuspensionSpring& s) {
    spring_ = {finiteNonNegative(s.spring, 0), finiteNonNegative(s.damper, 0),
               std::isfinite(s.targetPosition) ? std::clamp(s.targetPosition, 0.0f, 1.0f) : 0.5f};
}

void Wheel::configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    substeps_.speedThreshold = finiteNonNegative(speedThreshold, substeps_.speedThreshold);
    substeps_.stepsBelow = std::clamp(stepsBelow, 1, 100);
    substeps_.stepsAbove = std::clamp(stepsAbove, 1, 100);
}

void Wheel::worldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const float e = extensionSet_ ? extension_ : suspensionDistance_;
    position = t.position() - t.up() * e;
    rotation = t.rotation() * Quat::angleAxis(in_.steerAngle, Vec3::up());
}

Vec3 Wheel::worldCenter() const {
    Vec3 p;
    Quat q;
    worldPose(p, q);
    return p;
}

Bounds Wheel::bounds() const {
    return {worldCenter(), Vec3::one() * radius_};
}

RigidBody* Wheel::attachedBody() const {
    for (const Entity* e = &entity(); e; e = e->parent())
        for (auto* b : e->getAll<RigidBody>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Wheel::setReadouts(float spin, bool grounded, const WheelHit& hit, float extension) {
    spin_ = spin;
    rpm_ = spin * 60.0f / (2.0f * 3.14159265358979f);
    grounded_ = grounded;
    hit_ = grounded ? hit : WheelHit{};
    extension_ = extension;
    extensionSet_ = true;
}

void Wheel::onEnabled() {
    if (auto* w = PhysicsWorld::of(entity())) w->add(*this);
}

void Wheel::onDisabled() {
    if (auto w = link_.world.lock()) w->remove(*this);
    link_.reset();
}

} // namespace vl
