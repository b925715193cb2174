// The ray-cast wheels of one body: suspension, tyre forces and wheel spin, sub-stepped, all
// applied to the body as one velocity change before the solver runs (see Wheel.h). Within a
// sub-step the wheels are independent of one another: each reads the same snapshot of the body.
#include "engine/physics/PhysicsImpl.h"

#include "engine/core/Entity.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr float minSlipSpeed = 0.5f; // m/s: below it slips are measured against this speed
// How far (in slip, see Wheel.h) the wheels together may carry one wheel's slip past zero in a
// sub-step before their impulses are scaled back: a wheel with next to no slip that the others
// drag across zero must not take the grip away from all of them.
constexpr float slipTolerance = 0.01f;

float signOf(float x) {
    return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
}

// Inverse of the body's effective mass for a push along `dir` at lever `r`.
float inverseMassAlong(float invMass, const btMatrix3x3& iinv, const btVector3& r, const btVector3& dir,
                       const btVector3& lf, const btVector3& af) {
    const btVector3 rxd = r.cross(dir);
    return invMass * (dir * lf).dot(dir) + rxd.dot((iinv * rxd) * af);
}

float spinInertia(const Wheel& w) {
    return std::max(0.5f * w.mass() * w.radius() * w.radius(), 1e-4f);
}

// The wheel's spin after one sub-step of length h: motor, the tyre's reaction to the impulse
// `tyreImpulse` (N·s along its forward axis), damping, then the brake, which never reverses it.
float spinAfter(const Wheel& w, float spin, float tyreImpulse, float h) {
    const WheelInputs& in = w.inputs();
    const float inertia = spinInertia(w);
    spin += (in.motorTorque * h - tyreImpulse * w.radius()) / inertia;
    spin /= 1.0f + in.wheelDampingRate * h / inertia;
    const float brake = in.brakeTorque * h / inertia;
    return std::fabs(spin) <= brake ? 0.0f : spin - signOf(spin) * brake;
}

// The largest share (0..1) of the impulses that keeps a slip from being carried past zero by
// more than `tolerance`, given the slip before and the change the impulses would make to it.
float shareBeforeOvershoot(float slip, float change, float tolerance) {
    if (slip * change >= 0 || std::fabs(change) <= std::fabs(slip) + tolerance) return 1;
    return (std::fabs(slip) + tolerance) / std::fabs(change);
}

} // namespace

void PhysicsWorld::Impl::simulateWheels(detail::BodyState& b, float dt) {
    if (b.wheels.empty()) return;
    btRigidBody& rb = *b.rb;
    RigidBody& B = *b.body;

    wheelScratch.resize(b.wheels.size());
    VehicleSubsteps sub{0, 1, 1};
    for (std::size_t i = 0; i < b.wheels.size(); ++i) {
        Wheel& w = *b.wheels[i]->wheel;
        WheelWork& k = wheelScratch[i];
        k = WheelWork{};
        k.wheel = &w;
        if (w.scripted() || !w.isActiveAndEnabled()) continue;
        k.active = true;
        sub.speedThreshold = std::max(sub.speedThreshold, w.substeps_.speedThreshold);
        sub.stepsBelow = std::max(sub.stepsBelow, w.substeps_.stepsBelow);
        sub.stepsAbove = std::max(sub.stepsAbove, w.substeps_.stepsAbove);
        const Transform& t = w.transform();
        const Quat q = t.rotation();
        k.mount = t.position();
        k.up = q * Vec3::up();
        k.forward = q * (Quat::angleAxis(w.in_.steerAngle, Vec3::up()) * Vec3::forward());
        k.spin = w.spin_;
        const float reach = w.suspensionDistance_ + w.radius_;
        RaySpec spec;
        spec.layers = cfg().collisionMask(w.entity().layer());
        spec.hitTriggers = false;
        spec.excludeBody = &b;
        spec.excludeRoot = &B.entity(); // parts with bodies of their own below the vehicle too
        RawHit hit;
        if (rayClosest(toBt(k.mount), toBt(k.mount - k.up * reach), spec, hit)) {
            k.grounded = true;
            k.distance = hit.fraction * reach;
            k.point = hit.point;
            k.normal = hit.normal.fuzzyZero() ? toBt(k.up) : hit.normal.normalized();
            k.ground = hit.collider;
        }
    }

    const float invMass = rb.getInvMass();
    const btMatrix3x3& iinv = rb.getInvInertiaTensorWorld();
    const btVector3 lf = rb.getLinearFactor();
    const btVector3 af = rb.getAngularFactor();
    const btVector3 com = rb.getCenterOfMassPosition();
    const btVector3 g = B.useGravity_ ? toBt(cfg().gravity) * lf : btVector3(0, 0, 0);
    btVector3 v = rb.getLinearVelocity();
    btVector3 w = rb.getAngularVelocity();
    const int n = v.length() < sub.speedThreshold ? sub.stepsBelow : sub.stepsAbove;
    const float h = dt / static_cast<float>(n);

    int grounded = 0;
    for (auto& k : wheelScratch)
        grounded += k.active && k.grounded;

    // Velocity of the ground under a wheel at its contact (zero on static ground).
    const auto groundVelocity = [](const WheelWork& k) {
        const detail::BodyState* gb = k.ground ? k.ground->body : nullptr;
        if (!gb || !gb->rb) return btVector3(0, 0, 0);
        return gb->rb->getVelocityInLocalPoint(k.bottom - gb->rb->getCenterOfMassPosition());
    };
    const auto pushesGround = [](const WheelWork& k) {
        const detail::BodyState* gb = k.ground ? k.ground->body : nullptr;
        return gb && gb->rb && !gb->body->isKinematic();
    };

    for (int s = 0; s < n; ++s) {
        // Every wheel of the sub-step reads the body (and the ground) as it was at the sub-step's
        // start, and the impulses are applied together at its end: a wheel that went first
        // would otherwise move the body before its twin on the other side looked at it, and a
        // symmetric car would pull to one side. Gravity acts over the whole step in the solver,
        // so its share up to here is added to what the wheels see (and not passed on).
        const btVector3 v0 = v + g * (h * static_cast<float>(s));
        const btVector3 w0 = w;
        btVector3 dv(0, 0, 0), dw(0, 0, 0);

        // Suspension.
        for (auto& k : wheelScratch) {
            if (!k.active) continue;
            k.groundImpulse.setZero();
            k.jx = k.jy = 0;
            if (!k.grounded) continue;
            Wheel& wh = *k.wheel;
            const float r = wh.radius_;
            const float S = wh.suspensionDistance_;
            const btVector3 up = toBt(k.up);
            k.extension = std::clamp(k.distance - r, 0.0f, S);
            k.bottom = toBt(k.mount) - up * (k.extension + r);
            k.app = k.bottom + up * wh.forceAppPointDistance_;
            const btVector3 vrel = v0 + w0.cross(k.bottom - com) - groundVelocity(k);
            const float cosUp = std::max(up.dot(k.normal), 0.1f);
            k.distanceRate = vrel.dot(k.normal) / cosUp; // > 0 while the mount rises
            const SuspensionSpring& sp = wh.spring_;
            k.load = std::max(sp.spring * (sp.targetPosition * S - k.extension) - sp.damper * k.distanceRate,
                              0.0f);
            const btVector3 impulse = up * (k.load * h);
            dv += impulse * invMass * lf;
            dw += (iinv * (k.app - com).cross(impulse)) * af;
            k.groundImpulse -= impulse;
            k.distance += k.distanceRate * h;
        }

        // Tyres: each wheel's impulse from its own slip against the snapshot, never more than
        // what would stop that slip on its own.
        btVector3 tyreDv(0, 0, 0), tyreDw(0, 0, 0);
        for (auto& k : wheelScratch) {
            if (!k.active || !k.grounded) continue;
            Wheel& wh = *k.wheel;
            const WheelInputs& in = wh.in_;
            const float r = wh.radius_;
            const float inertia = spinInertia(wh);
            const btVector3& nrm = k.normal;
            const float load = k.load;
            const btVector3 rel = k.app - com;
            const btVector3 vrel = v0 + w0.cross(k.bottom - com) - groundVelocity(k);
            btVector3 f = toBt(k.forward);
            f = (f - nrm * f.dot(nrm));
            if (f.length2() < 1e-8f) f = nrm.cross(toBt(wh.transform().right()));
            f.normalize();
            const btVector3 side = nrm.cross(f);
            const float vf = vrel.dot(f);
            const float vs = vrel.dot(side);
            const float u = k.spin * r;
            const float fwdSlip = (u - vf) / std::max({std::fabs(u), std::fabs(vf), minSlipSpeed});
            const float sideSlip = std::atan2(vs, std::max(std::fabs(vf), minSlipSpeed));
            const FrictionCurve& cf = in.forwardFriction;
            const FrictionCurve& cs = in.sidewaysFriction;
            float fx = cf.evaluate(fwdSlip) * cf.stiffness * load * signOf(fwdSlip);
            float fy = -cs.evaluate(sideSlip) * cs.stiffness * load * signOf(sideSlip);
            const float fxMax = std::fabs(cf.extremumValue * cf.stiffness * load);
            const float fyMax = std::fabs(cs.extremumValue * cs.stiffness * load);
            if (fxMax > 0 && fyMax > 0) {
                const float e = (fx / fxMax) * (fx / fxMax) + (fy / fyMax) * (fy / fyMax);
                if (e > 1) {
                    const float scale = 1.0f / std::sqrt(e);
                    fx *= scale;
                    fy *= scale;
                }
            }
            // The body is shared by all grounded wheels, and they all push at once, so each may
            // take back only its share of the sideways slip.
            const float kSide =
                inverseMassAlong(invMass, iinv, rel, side, lf, af) * static_cast<float>(grounded);
            const float kFwd = inverseMassAlong(invMass, iinv, rel, f, lf, af) + r * r / inertia;
            float jy = fy * h;
            if (kSide > 0) jy = std::clamp(jy, -std::fabs(vs) / kSide, std::fabs(vs) / kSide);
            float jx = fx * h;
            if (kFwd > 0) jx = std::clamp(jx, -std::fabs(u - vf) / kFwd, std::fabs(u - vf) / kFwd);
            k.forwardDir = f;
            k.sideDir = side;
            k.jx = jx;
            k.jy = jy;
            k.treadSlip = u - vf;
            k.sideSlip = vs;
            k.forwardSpeed = vf;
            const btVector3 impulse = f * jx + side * jy;
            tyreDv += impulse * invMass * lf;
            tyreDw += (iinv * rel.cross(impulse)) * af;

            WheelHit& hit = k.hit;
            hit.point = fromBt(k.point);
            hit.normal = fromBt(nrm);
            hit.forwardDir = fromBt(f);
            hit.sidewaysDir = fromBt(side);
            hit.collider = k.ground ? k.ground->collider : nullptr;
            hit.material = k.ground ? k.ground->collider->sharedMaterial() : nullptr;
            hit.forwardSlip = fwdSlip;
            hit.sidewaysSlip = sideSlip;
            hit.force = load;
        }

        // Together the wheels may still carry one of them past zero slip, through the body's
        // shared motion. Then every tyre impulse is scaled by one factor, so that twins stay
        // twins. Like the rule above, this looks at what the impulses do, not the motor or brake.
        float scale = 1;
        for (const auto& k : wheelScratch) {
            if (!k.active || !k.grounded) continue;
            const float r = k.wheel->radius_;
            const btVector3 dvAt = tyreDv + tyreDw.cross(k.bottom - com);
            const float treadChange = -dvAt.dot(k.forwardDir) - k.jx * r * r / spinInertia(*k.wheel);
            const float fwdTolerance =
                slipTolerance * std::max({std::fabs(k.spin * r), std::fabs(k.forwardSpeed), minSlipSpeed});
            const float sideTolerance = slipTolerance * std::max(std::fabs(k.forwardSpeed), minSlipSpeed);
            scale = std::min({scale, shareBeforeOvershoot(k.treadSlip, treadChange, fwdTolerance),
                              shareBeforeOvershoot(k.sideSlip, dvAt.dot(k.sideDir), sideTolerance)});
        }
        v += dv + tyreDv * scale;
        w += dw + tyreDw * scale;

        for (auto& k : wheelScratch) {
            if (!k.active) continue;
            k.jx *= scale;
            k.jy *= scale;
            if (k.grounded && pushesGround(k)) {
                const btVector3 impulse = k.groundImpulse - (k.forwardDir * k.jx + k.sideDir * k.jy);
                btRigidBody& grb = *k.ground->body->rb;
                grb.applyImpulse(impulse, k.app - grb.getCenterOfMassPosition());
            }
            k.spin = spinAfter(*k.wheel, k.spin, k.jx, h);
        }
    }

    for (auto& k : wheelScratch) {
        if (!k.active) continue;
        Wheel& wh = *k.wheel;
        if (!k.grounded) k.extension = wh.suspensionDistance_;
        wh.setReadouts(k.spin, k.grounded, k.hit, k.extension);
    }
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
}

} // namespace vl
