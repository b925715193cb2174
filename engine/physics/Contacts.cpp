// Contact and trigger reports: Bullet's manifolds after the step, per pair of colliders,
// compared with the last step's pairs to give begin/stay/end (enter/stay/exit).
#include "engine/physics/PhysicsImpl.h"

#include "engine/core/Component.h"
#include "engine/core/Entity.h"
#include "engine/physics/Contact.h"

#include <algorithm>

namespace vl {

namespace {

// Solid pairs count as touching up to this gap; triggers need an overlap.
constexpr float touchGap = 0.01f;

// Velocity of a point on the collider's body before the solver ran: linear plus angular × arm from
// the centre of mass. Spinning at (0, 2, 0) rad/s, a point 3 m along x moves at (0, 0, -6) m/s.
// Without a body or its Bullet object the collider counts as at rest.
Vec3 velocityAt(const detail::ColliderState& c, const btVector3& point) {
    if (!c.body || !c.body->rb) return Vec3::zero();
    const detail::BodyState& b = *c.body;
    return fromBt(b.preLinear + b.preAngular.cross(point - b.preCom));
}

// The entities whose components hear about a collider: its own and its body's.
template <class F> void forReceivers(Collider& c, F&& fn) {
    Entity& own = c.entity();
    fn(own);
    // The body is looked up after the own entity's hooks have run, so a hook that disables it
    // changes who is told next. A body on the own entity is skipped, or its components would hear
    // twice.
    if (RigidBody* b = c.attachedBody(); b && &b->entity() != &own) fn(b->entity());
}

template <class F> void forComponents(Entity& e, F&& fn) {
    const auto list = e.components(); // hooks may add components
    for (auto& comp : list)
        if (comp->isActiveAndEnabled()) fn(*comp);
}

} // namespace

// Adds the touching points of all manifolds to `out`, keyed by collider pair. Each point is
// resolved to its own colliders through its child indices, so one manifold between two compounds
// can feed several pairs, and several manifolds can feed one record.
void PhysicsWorld::Impl::collectContacts(std::map<detail::PairKey, detail::PairRecord>& out) {
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            detail::ColliderState* c0 = colliderOf(o0, pt.m_index0);
            detail::ColliderState* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->collider->isTrigger() || c1->collider->isTrigger();
            // A gap of 0.006 counts for a solid pair but not for a trigger; a trigger distance of
            // exactly 0 still passes.
            if (pt.getDistance() > (trigger ? 0.0f : touchGap)) continue;
            // The lower serial is side `a` whichever way round Bullet lists the objects: serials 7
            // and 3 give key {3, 7}. Without a fixed order the same pair could change its key
            // between steps and be reported as a false end and begin.
            const bool swap = c1->serial < c0->serial;
            detail::ColliderState* a = swap ? c1 : c0;
            detail::ColliderState* b = swap ? c0 : c1;
            auto& rec = out[{a->serial, b->serial}];
            // An empty `a` marks a record just created by the lookup, so the relative velocity is
            // taken at the pair's first accepted point and later points leave it alone.
            if (!rec.a) {
                rec.a = a->collider;
                rec.b = b->collider;
                rec.trigger = trigger;
                rec.relativeVelocity =
                    velocityAt(*a, pt.m_positionWorldOnB) - velocityAt(*b, pt.m_positionWorldOnB);
            }
            // Bullet's normal points from body1 toward body0; seen from `a` it points from b to a.
            const btVector3 n = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            ContactPoint cp;
            cp.point = fromBt((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
            cp.normal = fromBt(n);
            cp.separation = pt.getDistance();
            cp.thisCollider = a->collider;
            cp.otherCollider = b->collider;
            rec.points.push_back(cp);
            // Summed as vectors: 3 and 5 N·s along the same normal give 8, while opposed normals
            // cancel.
            rec.impulseOnA += fromBt(n * pt.getAppliedImpulse());
        }
    }
}

// Works out each pair's phase, sends begin and stay reports, then the ends, and finally keeps
// `now` for the next step's comparison. The caller's map is moved from and must not be relied on
// afterwards.
void PhysicsWorld::Impl::reportContacts(std::map<detail::PairKey, detail::PairRecord>& now) {
    auto removed = [&](const detail::PairKey& k) {
        return std::find_if(removedSerials.begin(), removedSerials.end(),
                            [&](std::uint64_t s) { return s == k.a || s == k.b; }) != removedSerials.end();
    };
    enum class Phase { Begin, Stay, End };
    auto dispatchPair = [&](const detail::PairKey& key, const detail::PairRecord& rec, Phase phase) {
        for (int side = 0; side < 2; ++side) {
            // Tested again for the second side, because a hook on the first may have taken either
            // collider out of the world, and such a pair must end silently.
            if (removed(key)) return;
            Collider& self = side == 0 ? *rec.a : *rec.b;
            Collider& other = side == 0 ? *rec.b : *rec.a;
            if (rec.trigger) {
                forReceivers(self, [&](Entity& e) {
                    forComponents(e, [&](Component& c) {
                        if (phase == Phase::Begin)
                            ComponentHooks::triggerEnter(c, other);
                        else if (phase == Phase::Stay)
                            ComponentHooks::triggerStay(c, other);
                        else
                            ComponentHooks::triggerExit(c, other);
                    });
                });
                continue;
            }
            Contact contact;
            contact.collider = &other;
            contact.entity = &other.entity();
            contact.body = other.attachedBody();
            contact.thisCollider = &self;
            if (phase != Phase::End) {
                contact.points = rec.points;
                contact.impulse = side == 0 ? rec.impulseOnA : -rec.impulseOnA;
                contact.relativeVelocity = side == 0 ? rec.relativeVelocity : -rec.relativeVelocity;
                // The record is kept from a's side, so b gets a copy with normals and collider
                // roles turned round; point and separation are the same from both sides.
                if (side == 1)
                    for (auto& p : contact.points) {
                        p.normal = -p.normal;
                        std::swap(p.thisCollider, p.otherCollider);
                    }
            } else {
                auto vel = [](Collider& c) {
                    RigidBody* b = c.attachedBody();
                    return b ? b->velocity() : Vec3::zero();
                };
                // An ended pair has no contact point, so this uses the bodies' velocities at
                // report time, not those from before the solver.
                contact.relativeVelocity = vel(self) - vel(other);
            }
            forReceivers(self, [&](Entity& e) {
                forComponents(e, [&](Component& c) {
                    if (phase == Phase::Begin)
                        ComponentHooks::contactBegin(c, contact);
                    else if (phase == Phase::Stay)
                        ComponentHooks::contactStay(c, contact);
                    else
                        ComponentHooks::contactEnd(c, contact);
                });
            });
        }
    };
    // Hooks may remove colliders (which edits previousPairs): decide every phase first.
    std::vector<std::pair<detail::PairKey, detail::PairRecord>> ended;
    // Records are copied, since a hook that removes a collider may erase the original from
    // previousPairs while the ends are still being sent.
    for (auto& [key, rec] : previousPairs)
        if (!now.count(key)) ended.emplace_back(key, rec);
    // Pointers to the keys stay valid because map nodes do not move and `now` is not edited until
    // all reports are out.
    std::vector<std::pair<const detail::PairKey*, Phase>> current;
    current.reserve(now.size());
    for (auto& [key, rec] : now)
        current.emplace_back(&key, previousPairs.count(key) ? Phase::Stay : Phase::Begin);
    for (auto& [key, phase] : current)
        dispatchPair(*key, now.at(*key), phase);
    for (auto& [key, rec] : ended)
        dispatchPair(key, rec, Phase::End);
    // Pairs of removed colliders must not become previous pairs, or the next step would find them
    // gone and report an end for them.
    for (auto it = now.begin(); it != now.end();)
        it = removed(it->first) ? now.erase(it) : std::next(it);
    previousPairs = std::move(now);
}

} // namespace vl
