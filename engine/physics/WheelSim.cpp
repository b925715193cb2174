// The ray-cast wheels of one body: suspension, tyre forces and wheel spin, sub-stepped, all
// applied to the body as one velocity change before the solver runs (see Wheel.h).
#include "engine/physics/PhysicsImpl.h"

#include "engine/core/Entity.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr float minSlipSpeed = 0.5f; // m/s: below it slips are measured against this speed

float signOf(float x) {
    return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
}

// Inverse of the body's effective mass for a push along `dir` at lever `r`.
float inverseMassAlong(float invMass, const btMatrix3x3& iinv, const btVector3& r, const btVector3& dir,
                       const btVector3& lf, const btVector3& af) {
    const btVector3 rxd = r.cross(dir);
    return invMass * (dir * lf).dot(dir) + rxd.dot((iinv * rxd) * af);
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

    for (int s = 0; s < n; ++s) {
        // The body's velocity at the start of this sub-step: gravity acts over the whole step
        // in the solver, so its share up to here is added (and not passed on).
        const btVector3 gv = g * (h * static_cast<float>(s));

        // Suspension first, all wheels from the same body state and applied together: one
        // wheel's push must not roll the body before the next wheel has looked at it.
        btVector3 dv(0, 0, 0), dw(0, 0, 0);
        for (auto& k : wheelScratch) {
            if (!k.active || !k.grounded) continue;
            Wheel& wh = *k.wheel;
            const float r = wh.radius_;
            const float S = wh.suspensionDistance_;
            const btVector3 up = toBt(k.up);
            k.extension = std::clamp(k.distance - r, 0.0f, S);
            k.bottom = toBt(k.mount) - up * (k.extension + r);
            k.app = k.bottom + up * wh.forceAppPointDistance_;
            btVector3 vrel = v + gv + w.cross(k.bottom - com);
            detail::BodyState* groundBody = k.ground ? k.ground->body : nullptr;
            if (groundBody && groundBody->rb)
                vrel -= groundBody->rb->getVelocityInLocalPoint(k.bottom -
                                                                groundBody->rb->getCenterOfMassPosition());
            const float cosUp = std::max(up.dot(k.normal), 0.1f);
            k.distanceRate = vrel.dot(k.normal) / cosUp; // > 0 while the mount rises
            const SuspensionSpring& sp = wh.spring_;
            k.load = std::max(sp.spring * (sp.targetPosition * S - k.extension) - sp.damper * k.distanceRate,
                              0.0f);
            const btVector3 impulse = up * (k.load * h);
            dv += impulse * invMass * lf;
            dw += (iinv * (k.app - com).cross(impulse)) * af;
            if (groundBody && groundBody->rb && !groundBody->body->isKinematic())
                groundBody->rb->applyImpulse(-impulse, k.app - groundBody->rb->getCenterOfMassPosition());
            k.distance += k.distanceRate * h;
        }
        v += dv;
        w += dw;

        // Then the tyres, one after the other, each seeing what the others did.
        for (auto& k : wheelScratch) {
            if (!k.active) continue;
            Wheel& wh = *k.wheel;
            const WheelInputs& in = wh.in_;
            const float r = wh.radius_;
            const float inertia = std::max(0.5f * wh.mass_ * r * r, 1e-4f);
            float reactionTorqueImpulse = 0;
            if (k.grounded) {
                const btVector3& nrm = k.normal;
                const float load = k.load;
                const btVector3 rel = k.app - com;
                btVector3 vrel = v + gv + w.cross(k.bottom - com);
                detail::BodyState* groundBody = k.ground ? k.ground->body : nullptr;
                if (groundBody && groundBody->rb)
                    vrel -= groundBody->rb->getVelocityInLocalPoint(
                        k.bottom - groundBody->rb->getCenterOfMassPosition());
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
                // Never more than what stops the slip this sub-step. The body is shared by all
                // grounded wheels, so each may take back only its share of the sideways slip:
                // otherwise the wheels overshoot one another through the body's roll and yaw.
                const float kSide =
                    inverseMassAlong(invMass, iinv, rel, side, lf, af) * static_cast<float>(grounded);
                const float kFwd = inverseMassAlong(invMass, iinv, rel, f, lf, af) + r * r / inertia;
                float jy = fy * h;
                if (kSide > 0) jy = std::clamp(jy, -std::fabs(vs) / kSide, std::fabs(vs) / kSide);
                float jx = fx * h;
                if (kFwd > 0) jx = std::clamp(jx, -std::fabs(u - vf) / kFwd, std::fabs(u - vf) / kFwd);
                const btVector3 impulse = f * jx + side * jy;
                reactionTorqueImpulse = jx * r;
                v += impulse * invMass * lf;
                w += (iinv * rel.cross(impulse)) * af;
                if (groundBody && groundBody->rb && !groundBody->body->isKinematic())
                    groundBody->rb->applyImpulse(-impulse, k.app - groundBody->rb->getCenterOfMassPosition());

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
            // Spin: motor, tyre reaction, damping, then the brake (which never reverses it).
            float spin = k.spin + (in.motorTorque * h - reactionTorqueImpulse) / inertia;
            spin /= 1.0f + in.wheelDampingRate * h / inertia;
            const float brake = in.brakeTorque * h / inertia;
            spin = std::fabs(spin) <= brake ? 0.0f : spin - signOf(spin) * brake;
            k.spin = spin;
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
