// Ray, line, sphere-sweep and overlap queries with layer masks, trigger choice and the
// exclusion of one hierarchy (or, for wheels, one body).
#include "engine/physics/PhysicsImpl.h"

#include "engine/core/Entity.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// For a compound shape Bullet can put the child's position in m_triangleIndex. Without shape info
// the result is -1, which colliderOf turns into the first child.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Keeps the nearest accepted hit. impl and spec are held by reference, so both must outlive the
// test.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay(PhysicsWorld::Impl& impl, const PhysicsWorld::Impl::RaySpec& spec) : impl(impl), spec(spec) {}
    PhysicsWorld::Impl& impl;
    const PhysicsWorld::Impl::RaySpec& spec;
    PhysicsWorld::Impl::RawHit best;

    // Overriding this drops Bullet's group and mask test; layers are judged in accepts instead.
    // The null check keeps colliders without a body in play when no body is excluded.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(spec.excludeBody && impl.bodyOf(o) == spec.excludeBody);
    }
    // The returned fraction tells Bullet how far it still has to look. A refused hit returns the
    // old limit, so it hides nothing behind it: with a refused trigger at 0.2 and a wall at 0.5,
    // the limit goes from 1 to 0.5 and the wall wins. On a tie the first hit reported stays.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        detail::ColliderState* c = impl.colliderOf(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        if (!c || !impl.accepts(*c, spec) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best.collider = c;
        best.fraction = r.m_hitFraction;
        // A normal given in the object's space is rotated into world space; translation does not
        // apply to a direction.
        best.normal = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(PhysicsWorld::Impl& impl, const PhysicsWorld::Impl::RaySpec& spec,
            std::vector<PhysicsWorld::Impl::RawHit>& out)
        : impl(impl), spec(spec), out(out) {}
    PhysicsWorld::Impl& impl;
    const PhysicsWorld::Impl::RaySpec& spec;
    std::vector<PhysicsWorld::Impl::RawHit>& out;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(spec.excludeBody && impl.bodyOf(o) == spec.excludeBody);
    }
    // Gathers hits without narrowing the ray: m_closestHitFraction keeps its starting value of 1,
    // so colliders behind the first one are still reported.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        detail::ColliderState* c = impl.colliderOf(r.m_collisionObject, childIndexOf(r.m_localShapeInfo));
        if (!c || !impl.accepts(*c, spec)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // One hit per collider: its nearest.
        for (auto& h : out)
            if (h.collider == c) {
                // If one collider reports 0.6 and then 0.4, its entry ends at 0.4 with the normal
                // of that nearer hit.
                if (r.m_hitFraction < h.fraction) h.fraction = r.m_hitFraction, h.normal = n;
                return m_closestHitFraction;
            }
        // The zero point is filled in by rayAll once the fractions are final.
        out.push_back({c, btVector3(0, 0, 0), n, r.m_hitFraction});
        return m_closestHitFraction;
    }
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    ClosestSweep(PhysicsWorld::Impl& impl, const PhysicsWorld::Impl::RaySpec& spec)
        : impl(impl), spec(spec) {}
    PhysicsWorld::Impl& impl;
    const PhysicsWorld::Impl::RaySpec& spec;
    PhysicsWorld::Impl::RawHit best;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(spec.excludeBody && impl.bodyOf(o) == spec.excludeBody);
    }
    // Same narrowing as in ClosestRay, for a moving shape.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        detail::ColliderState* c = impl.colliderOf(r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo));
        if (!c || !impl.accepts(*c, spec) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best.collider = c;
        best.fraction = r.m_hitFraction;
        // Bullet gives the contact point of a convex sweep in world space, despite the field's
        // name, so it is stored without a transform. It can't be found by lerp as for a ray,
        // because the fraction places the sphere's centre and not the point it touches.
        best.point = r.m_hitPointLocal;
        best.normal = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Collects each accepted collider once, although one touching pair can report several contact
// points.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(PhysicsWorld::Impl& impl, const PhysicsWorld::Impl::RaySpec& spec,
             const btCollisionObject& probe)
        : impl(impl), spec(spec), probe(probe) {}
    PhysicsWorld::Impl& impl;
    const PhysicsWorld::Impl::RaySpec& spec;
    const btCollisionObject& probe;
    std::vector<detail::ColliderState*> found;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes. Exactly touching, at 0, counts as
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe on either side, so the other object and its child index have
        // to be taken from the same side.
        const bool probeFirst = w0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        detail::ColliderState* c = impl.colliderOf(other, probeFirst ? index1 : index0);
        if (c && impl.accepts(*c, spec) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

} // namespace

// The common gate for every query kind, run per collider, so one child of a body can be refused
// while its siblings are hit.
bool PhysicsWorld::Impl::accepts(const detail::ColliderState& c, const RaySpec& spec) const {
    if (!spec.hitTriggers && c.collider->isTrigger()) return false;
    // Read from the entity itself and not from the layer stored in the state, which is what
    // contact filtering uses.
    const int layer = c.collider->entity().layer();
    if (layer == Layers::ignoreRaycastLayer || !(spec.layers & Layers::bit(layer))) return false;
    // Without the null check, a query that excludes no body would refuse every collider that has
    // none.
    if (spec.excludeBody && c.body == spec.excludeBody) return false;
    if (spec.excludeRoot && c.collider->transform().isChildOf(spec.excludeRoot->transform())) return false;
    return true;
}

// On a miss it returns false and leaves out untouched.
bool PhysicsWorld::Impl::rayClosest(const btVector3& from, const btVector3& to, const RaySpec& spec,
                                    RawHit& out) {
    ClosestRay cb(*this, spec);
    dynamics->rayTest(from, to, cb);
    if (!cb.best.collider) return false;
    out = cb.best;
    // From x = 0 to x = 10, a fraction of 0.25 puts the point at 2.5.
    out.point = from.lerp(to, out.fraction);
    return true;
}

// Expects out to start empty: entries already in it would be matched, given new points and sorted
// along with the new hits.
void PhysicsWorld::Impl::rayAll(const btVector3& from, const btVector3& to, const RaySpec& spec,
                                std::vector<RawHit>& out) {
    AllRays cb(*this, spec, out);
    dynamics->rayTest(from, to, cb);
    for (auto& h : out)
        h.point = from.lerp(to, h.fraction);
    std::stable_sort(out.begin(), out.end(), [](const RawHit& a, const RawHit& b) {
        // Equal fractions are ordered by serial, so ties come out in registration order and not in
        // Bullet's visiting order.
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.collider->serial < b.collider->serial;
    });
}

// Needs a hit with a collider, and the same length the ray was built with: a fraction of 0.25 over
// 200 gives a distance of 50.
RayHit PhysicsWorld::Impl::toHit(const RawHit& h, float length) const {
    RayHit r;
    r.collider = h.collider->collider;
    r.entity = &r.collider->entity();
    r.root = &r.collider->transform().root().entity();
    r.body = h.collider->body ? h.collider->body->body : nullptr;
    r.point = fromBt(h.point);
    // A near-zero normal is passed through as it is, since normalising it would divide by almost
    // nothing.
    r.normal = fromBt(h.normal.fuzzyZero() ? h.normal : h.normal.normalized());
    r.distance = h.fraction * length;
    return r;
}

namespace {
PhysicsWorld::Impl::RaySpec specOf(const QueryFilter& f) {
    PhysicsWorld::Impl::RaySpec s;
    s.layers = f.layers;
    s.hitTriggers = f.triggers == TriggerQuery::Hit;
    s.excludeRoot = f.excludeRoot;
    return s;
}

// Guards the casts before any work is done. The limit is on the squared length, so a direction of
// length 1e-7 gives 1e-14 and is refused. An infinite maxDistance passes here and is cut by the
// callers.
bool usable(Vec3 origin, Vec3 direction, float maxDistance) {
    const bool finite = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
                        std::isfinite(direction.x) && std::isfinite(direction.y) &&
                        std::isfinite(direction.z);
    return finite && direction.lengthSquared() > 1e-12f && maxDistance > 0 && !std::isnan(maxDistance);
}
} // namespace

std::optional<RayHit> PhysicsWorld::rayCast(Vec3 origin, Vec3 direction, float maxDistance,
                                            const QueryFilter& filter) {
    if (!usable(origin, direction, maxDistance)) return std::nullopt;
    // Pending structure changes are applied before the test, so it sees colliders added since the
    // last step.
    impl_->sync();
    // Keeps the end point finite when the caller passes infinity. The clamped value is also the
    // length toHit needs, so both uses must stay the same.
    maxDistance = std::min(maxDistance, 1e6f);
    const Vec3 to = origin + direction.normalized() * maxDistance;
    Impl::RawHit h;
    if (!impl_->rayClosest(toBt(origin), toBt(to), specOf(filter), h)) return std::nullopt;
    return impl_->toHit(h, maxDistance);
}

std::vector<RayHit> PhysicsWorld::rayCastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                             const QueryFilter& filter) {
    std::vector<RayHit> out;
    if (!usable(origin, direction, maxDistance)) return out;
    impl_->sync();
    maxDistance = std::min(maxDistance, 1e6f);
    const Vec3 to = origin + direction.normalized() * maxDistance;
    std::vector<Impl::RawHit> raw;
    // The temporary spec lives until this call returns, which is as long as the callback inside
    // refers to it.
    impl_->rayAll(toBt(origin), toBt(to), specOf(filter), raw);
    out.reserve(raw.size());
    for (auto& h : raw)
        out.push_back(impl_->toHit(h, maxDistance));
    return out;
}

std::optional<RayHit> PhysicsWorld::lineCast(Vec3 from, Vec3 to, const QueryFilter& filter) {
    const Vec3 d = to - from;
    // The length of d is the limit: from (0,0,0) to (3,4,0) nothing beyond 5 is hit. Equal end
    // points give a zero direction, which rayCast answers with no hit.
    return rayCast(from, d, d.length(), filter);
}

std::optional<RayHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                               const QueryFilter& filter) {
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!usable(origin, direction, maxDistance) || !(radius > 0)) return std::nullopt;
    impl_->sync();
    maxDistance = std::min(maxDistance, 1e6f);
    btSphereShape sphere(radius);
    const Vec3 to = origin + direction.normalized() * maxDistance;
    // A sphere looks the same in any rotation, so only the positions differ between start and end.
    const btTransform a(btQuaternion::getIdentity(), toBt(origin));
    const btTransform b(btQuaternion::getIdentity(), toBt(to));
    // Kept in a named variable because the callback stores a reference to it past the constructor
    // call.
    const auto spec = specOf(filter);
    ClosestSweep cb(*impl_, spec);
    impl_->dynamics->convexSweepTest(&sphere, a, b, cb);
    if (!cb.best.collider) return std::nullopt;
    // Distance is the centre's travel: a sphere of radius 1 swept 10 towards a wall 6 away stops
    // at 5, so the fraction is about 0.5 and the distance 5, while the point lies on the wall.
    return impl_->toHit(cb.best, maxDistance);
}

static std::vector<Collider*> overlapWith(PhysicsWorld::Impl& impl, btCollisionShape& shape,
                                          const btTransform& xf, const QueryFilter& filter) {
    impl.sync();
    // The probe is never added to the world; it exists for this one test, so it disturbs no
    // simulation state.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(xf);
    const auto spec = specOf(filter);
    Overlaps cb(impl, spec, probe);
    impl.dynamics->contactTest(&probe, cb);
    // Contacts arrive in Bullet's order; sorting by serial gives callers registration order.
    std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (auto* c : cb.found)
        out.push_back(c->collider);
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, const QueryFilter& filter) {
    // The negated test also catches NaN; infinity needs the separate check.
    if (!(radius > 0) || !std::isfinite(radius)) return {};
    btSphereShape sphere(radius);
    return overlapWith(*impl_, sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), filter);
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                                const QueryFilter& filter) {
    // All three extents must be positive, so a flat box finds nothing. They are half sizes:
    // (1,1,1) covers a cube with sides of 2.
    if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
    btBoxShape box(toBt(halfExtents));
    return overlapWith(*impl_, box, btTransform(toBt(rotation.normalized()), toBt(center)), filter);
}

} // namespace vl
