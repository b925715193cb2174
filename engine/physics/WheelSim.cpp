// The ray-cast wheels of one body: suspension, tyre forces and wheel spin, sub-stepped, then
// the static hold, all applied to the body as one velocity change before the solver runs (see
// Wheel.h). Within a sub-step the wheels are independent of one another: each reads the same
// snapshot of the body.
#include "engine/physics/PhysicsImpl.h"

#include "engine/core/Entity.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

using WheelWork = PhysicsWorld::Impl::WheelWork;

constexpr float minSlipSpeed = 0.5f; // m/s: below it slips are measured against this speed
// How far (in slip, see Wheel.h) the wheels together may carry one wheel's slip past zero in a
// sub-step before their impulses are scaled back: a wheel with next to no slip that the others
// drag across zero must not take the grip away from all of them.
constexpr float slipTolerance = 0.01f;
// Below this speed of its contact patch and of its tread, a tyre holds like static friction.
constexpr float holdSpeed = 0.2f; // m/s
// Sweeps of the static hold over the wheels (alternating in direction, so that no wheel of a
// symmetric pair is favoured).
constexpr int holdSweeps = 8;
// Share of a tyre's reach into the ground that the end stop pushes back out per step.
constexpr float sinkRecovery = 0.2f;

float signOf(float x) {
    return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
}

// The body as its wheels see it during one step: mass properties, and what a push does.
struct BodyResponse {
    float invMass = 0;
    btMatrix3x3 invInertia;
    btVector3 linearFactor, angularFactor, com;

    btVector3 linear(const btVector3& impulse) const { return impulse * invMass * linearFactor; }
    btVector3 angular(const btVector3& at, const btVector3& impulse) const {
        return (invInertia * (at - com).cross(impulse)) * angularFactor;
    }
    // Velocity change along `dir` at `measured` per unit impulse along `dir` at `applied`.
    float inverseMassAlong(const btVector3& applied, const btVector3& measured, const btVector3& dir) const {
        const btVector3 ra = (applied - com).cross(dir);
        const btVector3 rm = (measured - com).cross(dir);
        return invMass * (dir * linearFactor).dot(dir) + rm.dot((invInertia * ra) * angularFactor);
    }
    // The same, measured where the impulse is applied.
    float inverseMassAt(const btVector3& at, const btVector3& dir) const {
        const btVector3 r = (at - com).cross(dir);
        return invMass * (dir * linearFactor).dot(dir) + r.dot((invInertia * r) * angularFactor);
    }
};

// The velocity of the body at `point`, minus the ground's under the wheel.
btVector3 contactVelocity(const WheelWork& k, const BodyResponse& body, const btVector3& v,
                          const btVector3& w, const btVector3& point) {
    btVector3 rel = v + w.cross(point - body.com);
    if (const btRigidBody* gb = k.groundBody)
        rel -= gb->getVelocityInLocalPoint(point - gb->getCenterOfMassPosition());
    return rel;
}

float spinInertia(const Wheel& w) {
    return std::max(0.5f * w.mass() * w.radius() * w.radius(), 1e-4f);
}

// The wheel's spin after one sub-step of length h: motor, the tyre's reaction to the impulse
// `tyreImpulse` (N·s along its forward axis), damping, then the brake, which never reverses it.
float spinAfter(const WheelWork& k, float spin, float tyreImpulse, float h) {
    const WheelInputs& in = k.wheel->inputs();
    const float inertia = k.inertia;
    spin += (in.motorTorque * h - tyreImpulse * k.radius) / inertia;
    spin /= 1.0f + in.wheelDampingRate * h / inertia;
    const float brake = in.brakeTorque * h / inertia;
    return std::fabs(spin) <= brake ? 0.0f : spin - signOf(spin) * brake;
}

// The bump stop's force (N) at extension e (m below the mount).
float bumpStopForce(const BumpStop& stop, float e) {
    if (stop.length <= 0 || e >= stop.length) return 0;
    const float d = stop.length - e;
    const float progression = 1.0f + d / stop.length;
    return stop.stiffness * d * progression * progression;
}

// The largest share (0..1) of the impulses that keeps a slip from being carried past zero by
// more than `tolerance`, given the slip before and the change the impulses would make to it.
float shareBeforeOvershoot(float slip, float change, float tolerance) {
    if (slip * change >= 0 || std::fabs(change) <= std::fabs(slip) + tolerance) return 1;
    return (std::fabs(slip) + tolerance) / std::fabs(change);
}

// Spring, damper and bump stop of one grounded wheel for one sub-step: sets the wheel's load
// and returns the impulse on the body (along the contact normal).
btVector3 suspensionImpulse(WheelWork& k, const BodyResponse& body, const btVector3& v0, const btVector3& w0,
                            float h) {
    const WheelSetup& setup = k.wheel->setup();
    const btVector3 up = toBt(k.up);
    const float raw = k.distance - setup.radius;
    k.extension = std::clamp(raw, 0.0f, setup.suspensionDistance);
    k.penetration = std::max(k.penetration, -raw);
    k.bottom = toBt(k.mount) - up * (k.extension + setup.radius);
    k.app = k.bottom + up * setup.forceAppPointDistance;
    k.bottomVelocity = contactVelocity(k, body, v0, w0, k.bottom);
    const float cosUp = std::max(up.dot(k.normal), 0.1f);
    k.distanceRate = k.bottomVelocity.dot(k.normal) / cosUp;
    const SuspensionSpring& sp = setup.spring;
    const float spring = sp.spring * (sp.targetPosition * setup.suspensionDistance - k.extension);
    k.load = std::max(spring - sp.damper * k.distanceRate + bumpStopForce(setup.bumpStop, k.extension), 0.0f);
    return k.normal * (k.load * h);
}

// One grounded wheel's tyre impulse for one sub-step from its slips against the sub-step's
// snapshot (the contact velocity its suspension measured), never more than what would stop
// that slip on its own.
void tyreImpulse(WheelWork& k, const BodyResponse& body, float h, int groundedWheels) {
    const WheelInputs& in = k.wheel->inputs();
    const float radius = k.radius;
    const float inertia = k.inertia;
    const btVector3& vrel = k.bottomVelocity;
    const btVector3& f = k.forwardDir;
    const btVector3& side = k.sideDir;
    const float vf = vrel.dot(f);
    const float vs = vrel.dot(side);
    const float u = k.spin * radius;
    const float fwdSlip = (u - vf) / std::max({std::fabs(u), std::fabs(vf), minSlipSpeed});
    const float sideSlip = std::atan2(vs, std::max(std::fabs(vf), minSlipSpeed));
    const FrictionCurve& cf = in.forwardFriction;
    const FrictionCurve& cs = in.sidewaysFriction;
    float fx = cf.evaluate(fwdSlip) * cf.stiffness * k.load * signOf(fwdSlip);
    float fy = -cs.evaluate(sideSlip) * cs.stiffness * k.load * signOf(sideSlip);
    const float fxMax = std::fabs(cf.extremumValue * cf.stiffness * k.load);
    const float fyMax = std::fabs(cs.extremumValue * cs.stiffness * k.load);
    if (fxMax > 0 && fyMax > 0) {
        const float e = (fx / fxMax) * (fx / fxMax) + (fy / fyMax) * (fy / fyMax);
        if (e > 1) {
            const float scale = 1.0f / std::sqrt(e);
            fx *= scale;
            fy *= scale;
        }
    }
    // The body is shared by all grounded wheels, and they all push at once, so each may take
    // back only its share of the sideways slip.
    const float kSide = body.inverseMassAt(k.app, side) * static_cast<float>(groundedWheels);
    const float kFwd = body.inverseMassAt(k.app, f) + radius * radius / inertia;
    float jy = fy * h;
    if (kSide > 0) jy = std::clamp(jy, -std::fabs(vs) / kSide, std::fabs(vs) / kSide);
    float jx = fx * h;
    if (kFwd > 0) jx = std::clamp(jx, -std::fabs(u - vf) / kFwd, std::fabs(u - vf) / kFwd);
    k.jx = jx;
    k.jy = jy;
    k.treadSlip = u - vf;
    k.sideSlip = vs;
    k.forwardSpeed = vf;
    k.forwardSlip = fwdSlip;
    k.sidewaysSlip = sideSlip;
}

// The ground hit a wheel reports: the ray's contact with the last sub-step's slips and load.
void fillHit(WheelWork& k) {
    WheelHit& hit = k.hit;
    hit.point = fromBt(k.point);
    hit.normal = fromBt(k.normal);
    hit.forwardDir = fromBt(k.forwardDir);
    hit.sidewaysDir = fromBt(k.sideDir);
    hit.collider = k.ground ? k.ground->collider : nullptr;
    hit.material = k.ground ? k.ground->collider->sharedMaterial() : nullptr;
    hit.forwardSlip = k.forwardSlip;
    hit.sidewaysSlip = k.sidewaysSlip;
    hit.force = k.load;
}

// Together the wheels may still carry one of them past zero slip, through the body's shared
// motion: the one factor (0..1) for every tyre impulse that prevents it, so that twins stay
// twins. Like the per-wheel rule, this looks at what the impulses do, not the motor or brake.
float commonTyreScale(const std::vector<WheelWork>& wheels, const BodyResponse& body, const btVector3& tyreDv,
                      const btVector3& tyreDw) {
    float scale = 1;
    for (const auto& k : wheels) {
        if (!k.active || !k.grounded) continue;
        const float r = k.radius;
        const btVector3 dvAt = tyreDv + tyreDw.cross(k.bottom - body.com);
        const float treadChange = -dvAt.dot(k.forwardDir) - k.jx * r * r / k.inertia;
        const float fwdTolerance =
            slipTolerance * std::max({std::fabs(k.spin * r), std::fabs(k.forwardSpeed), minSlipSpeed});
        const float sideTolerance = slipTolerance * std::max(std::fabs(k.forwardSpeed), minSlipSpeed);
        scale = std::min({scale, shareBeforeOvershoot(k.treadSlip, treadChange, fwdTolerance),
                          shareBeforeOvershoot(k.sideSlip, dvAt.dot(k.sideDir), sideTolerance)});
    }
    return scale;
}

// Wheels past full compression are rigid: each takes away its share of the closing speed at
// its contact (after the sub-step's spring impulses dv, dw) and pushes the sunk part back out.
// The impulse counts as load, for the tyre.
void endStops(std::vector<WheelWork>& wheels, const BodyResponse& body, const btVector3& v,
              const btVector3& w, float h, float dt, btVector3& dv, btVector3& dw) {
    int stopped = 0;
    for (const auto& k : wheels)
        stopped += k.active && k.grounded && k.distance - k.radius < 0;
    if (stopped == 0) return;
    for (auto& k : wheels) {
        if (!k.active || !k.grounded) continue;
        const float sink = k.radius - k.distance;
        if (sink <= 0) continue;
        const float closing = contactVelocity(k, body, v + dv, w + dw, k.bottom).dot(k.normal);
        const float wanted = sink * sinkRecovery / dt;
        const float response = body.inverseMassAlong(k.app, k.bottom, k.normal) * static_cast<float>(stopped);
        if (closing >= wanted || response <= 0) continue;
        const float j = (wanted - closing) / response;
        const btVector3 impulse = k.normal * j;
        dv += body.linear(impulse);
        dw += body.angular(k.app, impulse);
        k.groundImpulse -= impulse;
        k.load += j / h;
    }
}

// The static hold (see Wheel.h) for one sub-step of length h: stops the slow contact patches in
// the ground plane, each within its friction ellipse over the sub-step's load, forwards only
// where the brake can lock the wheel. v and w are the body's velocities as the solver will see
// them at the end of the sub-step, gravity included. It runs in every sub-step, in step with
// the springs: held once per step, a body resting on stiff bump stops would rock.
// The hold works on the body's motion in the ground plane only: its slide and its turn about
// the normal. The pitch and roll that the springs carry are left to them; stopping their sway at
// the contacts as well would make the hold and stiff springs (a car on its bump stops) rock each
// other.
btVector3 yawOf(const btVector3& w, const btVector3& normal) {
    return normal * w.dot(normal);
}

float inPlaneInverseMass(const BodyResponse& body, const btVector3& at, const btVector3& normal,
                         const btVector3& dir) {
    const btVector3 dw = yawOf(body.angular(at, dir), normal);
    return body.invMass * (dir * body.linearFactor).dot(dir) + dw.cross(at - body.com).dot(dir);
}

void holdAtRest(std::vector<WheelWork>& wheels, const BodyResponse& body, btVector3& v, btVector3& w,
                float h) {
    struct Hold {
        WheelWork* k;
        float capF, capS;     // N·s: friction over the sub-step's load
        float lowF, highF;    // N·s: what the brake can hold against the motor (locked wheels)
        bool locked;          // the forward direction is held
        float kF, kS;         // inverse effective masses along the forward and side axes
        float jf = 0, js = 0; // accumulated hold impulses
    };
    Hold holds[16];
    int count = 0;
    for (auto& k : wheels) {
        if (count == 16) break;
        if (!k.active || !k.grounded || k.load <= 0) continue;
        const float r = k.radius;
        // The tread first: it costs nothing to look at, and a car under way fails it.
        if (std::fabs(k.spin * r) > holdSpeed) continue;
        const btVector3 c = contactVelocity(k, body, v, yawOf(w, k.normal), k.app);
        if (std::fabs(c.dot(k.forwardDir)) > holdSpeed || std::fabs(c.dot(k.sideDir)) > holdSpeed) continue;
        const WheelInputs& in = k.wheel->inputs();
        Hold hold{&k,
                  in.forwardFriction.extremumValue * in.forwardFriction.stiffness * k.load * h,
                  in.sidewaysFriction.extremumValue * in.sidewaysFriction.stiffness * k.load * h,
                  (in.motorTorque - in.brakeTorque) * h / r,
                  (in.motorTorque + in.brakeTorque) * h / r,
                  in.brakeTorque > std::fabs(in.motorTorque) &&
                      in.forwardFriction.extremumValue * in.forwardFriction.stiffness > 0,
                  inPlaneInverseMass(body, k.app, k.normal, k.forwardDir),
                  inPlaneInverseMass(body, k.app, k.normal, k.sideDir)};
        if (hold.capS <= 0 || hold.kS <= 0) continue;
        holds[count++] = hold;
    }
    if (count == 0) return;
    for (int sweep = 0; sweep < holdSweeps; ++sweep)
        for (int i = 0; i < count; ++i) {
            Hold& hold = holds[sweep % 2 == 0 ? i : count - 1 - i];
            WheelWork& k = *hold.k;
            // Measured where it pushes: a symmetric response, so the sweeps only take energy out.
            const btVector3 c = contactVelocity(k, body, v, yawOf(w, k.normal), k.app);
            float js = hold.js - c.dot(k.sideDir) / hold.kS;
            float jf = hold.jf;
            if (hold.locked && hold.kF > 0)
                jf = std::clamp(hold.jf - c.dot(k.forwardDir) / hold.kF, hold.lowF, hold.highF);
            const float capF = hold.locked ? hold.capF : 1.0f;
            const float e = (jf / capF) * (jf / capF) + (js / hold.capS) * (js / hold.capS);
            if (e > 1) {
                const float scale = 1.0f / std::sqrt(e);
                jf *= scale;
                js *= scale;
            }
            const btVector3 impulse = k.forwardDir * (jf - hold.jf) + k.sideDir * (js - hold.js);
            v += body.linear(impulse);
            w += yawOf(body.angular(k.app, impulse), k.normal);
            hold.jf = jf;
            hold.js = js;
        }
    for (int i = 0; i < count; ++i) {
        const Hold& hold = holds[i];
        WheelWork& k = *hold.k;
        if (k.pushesGround) {
            btRigidBody& ground = *k.groundBody;
            ground.applyImpulse(-(k.forwardDir * hold.jf + k.sideDir * hold.js),
                                k.app - ground.getCenterOfMassPosition());
        }
        // A wheel whose brake held what was asked of it stands still.
        const float margin = 1e-6f + 1e-3f * (hold.highF - hold.lowF);
        if (hold.locked && hold.jf > hold.lowF + margin && hold.jf < hold.highF - margin) k.spin = 0;
    }
}

} // namespace

VehicleSubsteps PhysicsWorld::Impl::castWheels(detail::BodyState& b) {
    wheelScratch.resize(b.wheels.size());
    VehicleSubsteps sub{0, 1, 1};
    for (std::size_t i = 0; i < b.wheels.size(); ++i) {
        Wheel& wheel = *b.wheels[i]->wheel;
        WheelWork& k = wheelScratch[i];
        k = WheelWork{};
        k.wheel = &wheel;
        if (wheel.scripted() || !wheel.isActiveAndEnabled()) continue;
        k.active = true;
        const WheelSetup& setup = wheel.setup();
        sub.speedThreshold = std::max(sub.speedThreshold, setup.substeps.speedThreshold);
        sub.stepsBelow = std::max(sub.stepsBelow, setup.substeps.stepsBelow);
        sub.stepsAbove = std::max(sub.stepsAbove, setup.substeps.stepsAbove);
        const Transform& t = wheel.transform();
        const Quat q = t.rotation();
        k.mount = t.position();
        k.up = q * Vec3::up();
        k.forward = q * (Quat::angleAxis(wheel.steerAngle(), Vec3::up()) * Vec3::forward());
        k.spin = wheel.angularSpeed();
        k.inertia = spinInertia(wheel);
        k.radius = wheel.radius();
        const float reach = setup.suspensionDistance + setup.radius;
        RaySpec spec;
        spec.layers = cfg().collisionMask(wheel.entity().layer());
        spec.hitTriggers = false;
        spec.excludeBody = &b;
        spec.excludeRoot = &b.body->entity(); // parts with bodies of their own below the vehicle too
        RawHit hit;
        if (rayClosest(toBt(k.mount), toBt(k.mount - k.up * reach), spec, hit)) {
            k.grounded = true;
            k.distance = hit.fraction * reach;
            k.point = hit.point;
            k.normal = hit.normal.fuzzyZero() ? toBt(k.up) : hit.normal.normalized();
            k.ground = hit.collider;
            const detail::BodyState* gb = hit.collider ? hit.collider->body : nullptr;
            k.groundBody = gb ? gb->rb.get() : nullptr;
            k.pushesGround = k.groundBody && !gb->body->isKinematic();
            const btVector3& nrm = k.normal;
            btVector3 f = toBt(k.forward);
            f = (f - nrm * f.dot(nrm));
            if (f.length2() < 1e-8f) f = nrm.cross(toBt(wheel.transform().right()));
            f.normalize();
            k.forwardDir = f;
            k.sideDir = nrm.cross(f);
        }
    }
    return sub;
}

void PhysicsWorld::Impl::simulateWheels(detail::BodyState& b, float dt) {
    if (b.wheels.empty()) return;
    const VehicleSubsteps sub = castWheels(b);
    btRigidBody& rb = *b.rb;
    const BodyResponse body{rb.getInvMass(), rb.getInvInertiaTensorWorld(), rb.getLinearFactor(),
                            rb.getAngularFactor(), rb.getCenterOfMassPosition()};
    const btVector3 g = b.body->useGravity_ ? toBt(cfg().gravity) * body.linearFactor : btVector3(0, 0, 0);
    btVector3 v = rb.getLinearVelocity();
    btVector3 w = rb.getAngularVelocity();
    const int n = v.length() < sub.speedThreshold ? sub.stepsBelow : sub.stepsAbove;
    const float h = dt / static_cast<float>(n);

    int grounded = 0;
    for (auto& k : wheelScratch)
        grounded += k.active && k.grounded;

    for (int s = 0; s < n; ++s) {
        // Every wheel of the sub-step reads the body (and the ground) as it was at the sub-step's
        // start, and the impulses are applied together at its end: a wheel that went first
        // would otherwise move the body before its twin on the other side looked at it, and a
        // symmetric car would pull to one side. Gravity acts over the whole step in the solver,
        // so its share up to here is added to what the wheels see (and not passed on).
        const btVector3 v0 = v + g * (h * static_cast<float>(s));
        const btVector3 w0 = w;
        btVector3 dv(0, 0, 0), dw(0, 0, 0);
        for (auto& k : wheelScratch) {
            k.groundImpulse.setZero();
            k.jx = k.jy = 0;
            if (!k.active || !k.grounded) continue;
            const btVector3 impulse = suspensionImpulse(k, body, v0, w0, h);
            dv += body.linear(impulse);
            dw += body.angular(k.app, impulse);
            k.groundImpulse -= impulse;
            k.distance += k.distanceRate * h;
        }
        endStops(wheelScratch, body, v0, w0, h, dt, dv, dw);

        btVector3 tyreDv(0, 0, 0), tyreDw(0, 0, 0);
        for (auto& k : wheelScratch) {
            if (!k.active || !k.grounded) continue;
            tyreImpulse(k, body, h, grounded);
            const btVector3 impulse = k.forwardDir * k.jx + k.sideDir * k.jy;
            tyreDv += body.linear(impulse);
            tyreDw += body.angular(k.app, impulse);
        }
        const float scale = commonTyreScale(wheelScratch, body, tyreDv, tyreDw);
        v += dv + tyreDv * scale;
        w += dw + tyreDw * scale;

        for (auto& k : wheelScratch) {
            if (!k.active) continue;
            k.jx *= scale;
            k.jy *= scale;
            if (k.grounded && k.pushesGround) {
                const btVector3 impulse = k.groundImpulse - (k.forwardDir * k.jx + k.sideDir * k.jy);
                btRigidBody& grb = *k.groundBody;
                grb.applyImpulse(impulse, k.app - grb.getCenterOfMassPosition());
            }
            k.spin = spinAfter(k, k.spin, k.jx, h);
        }
        // The solver adds the gravity of the whole step afterwards: the hold stops what the body
        // will have by the sub-step's end.
        const btVector3 fall = g * (h * static_cast<float>(s + 1));
        btVector3 ve = v + fall;
        holdAtRest(wheelScratch, body, ve, w, h);
        v = ve - fall;
    }

    for (auto& k : wheelScratch) {
        if (!k.active) continue;
        Wheel& wheel = *k.wheel;
        if (k.grounded)
            fillHit(k);
        else
            k.extension = wheel.suspensionDistance();
        wheel.setReadouts(k.spin, k.grounded, k.hit, k.extension, k.penetration);
    }
    rb.setLinearVelocity(v);
    rb.setAngularVelocity(w);
}

} // namespace vl
