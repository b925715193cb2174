/*
 * Builds the Bullet simulation behind a scene, keeps the records that tie components to it, and
 * decides which object pairs may meet. Adding a body, collider, wheel or joint allocates a state
 * with a serial, links component and state both ways and flags the structure dirty, leaving the
 * Bullet side to a later sync. Bullet objects carry a user index and pointer, through which
 * sideOf, bodyOf and colliderOf find the way back to those states. States refer to each other by
 * raw pointer, so each removal cuts those links before it frees the state.
 */
#include "engine/physics/PhysicsImpl.h"

#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>

namespace vl {

namespace {

// Which Bullet objects may touch: layers, the matrix, excluded layers, one body's own parts,
// and no static-with-static pairs (a trigger on a body still sees static scenery).
struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(PhysicsWorld::Impl& impl) : impl(impl) {}
    PhysicsWorld::Impl& impl;

    // Once installed, this replaces Bullet's own group and mask test. Bullet asks when a pair
    // enters its cache, so a layer change alone does not re-judge a pair already cached.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return impl.canTouch(impl.sideOf(o0), impl.sideOf(o1));
    }
};

} // namespace

// Reduces a Bullet object to the facts canTouch needs. A collider with its own object and no body
// counts as not dynamic, and an object with neither known user index is marked empty, so it
// touches nothing.
detail::FilterSide PhysicsWorld::Impl::sideOf(const btCollisionObject* o) const {
    detail::FilterSide s;
    if (o->getUserIndex() == detail::BodyObject) {
        auto* b = static_cast<detail::BodyState*>(o->getUserPointer());
        s.body = b;
        s.dynamic = !b->body->isKinematic();
        s.layer = b->layer;
        s.exclude = b->exclude;
        // A body without child colliders has no shape worth testing, and canTouch rejects it
        // first.
        s.empty = b->children.empty();
    } else if (o->getUserIndex() == detail::ColliderObject) {
        auto* c = static_cast<detail::ColliderState*>(o->getUserPointer());
        s.body = c->body;
        s.dynamic = c->body && !c->body->body->isKinematic();
        s.trigger = c->collider->isTrigger();
        s.layer = c->layer;
        s.exclude = c->collider->excludeLayers();
    } else {
        s.empty = true;
    }
    return s;
}

// The checks treat both sides alike, so the order in which Bullet passes a pair does not matter.
bool PhysicsWorld::Impl::canTouch(const detail::FilterSide& s0, const detail::FilterSide& s1) const {
    if (s0.empty || s1.empty) return false;
    // The null test matters: two colliders without a body both hold null and must not pass for
    // parts of one body.
    if (s0.body && s0.body == s1.body) return false;
    if (!s0.dynamic && !s1.dynamic) {
        // Kinematic or static on both sides: only a trigger with a body involved reports.
        const bool bodyInvolved = s0.body || s1.body;
        // A trigger on a kinematic body against a static wall goes on to the layer checks; two
        // bodiless triggers stop here.
        if (!((s0.trigger || s1.trigger) && bodyInvolved)) return false;
    }
    const PhysicsSettings& c = settings ? *settings : ownSettings;
    if (!c.layersCollide(s0.layer, s1.layer)) return false;
    // Either side can veto. If s0 excludes layer 3 and s1 is on layer 3, the pair is refused even
    // when the matrix allows it.
    if ((s0.exclude & Layers::bit(s1.layer)) || (s1.exclude & Layers::bit(s0.layer))) return false;
    return true;
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // Null when the world has no PhysicsSettings yet; canTouch then reads ownSettings.
    settings = o.world().services().get<PhysicsSettings>();
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    // Bullet keeps these raw pointers without owning them, so the parts are built first and must
    // outlive the dynamics world. The same holds for the filter set below.
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get());
    filter = std::make_unique<LayerFilter>(*this);
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    dynamics->setGravity(toBt(cfg().gravity));
    dynamics->getSolverInfo().m_numIterations = cfg().solverIterations;
    settingsVersion = cfg().version();
}

// Joints go first because a Bullet constraint refers to its rigid bodies. Everything is taken out
// of the dynamics world while the objects it points to still exist.
PhysicsWorld::Impl::~Impl() {
    for (auto& j : joints)
        removeJointConstraint(*j);
    for (auto& c : colliders)
        removeOwnObject(*c);
    for (auto& b : bodies)
        if (b->inBullet) dynamics->removeRigidBody(b->rb.get());
}

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

namespace {
// Marks a world whose missing physics system has been reported, so the error shows once.
struct MissingPhysicsReported {};
} // namespace

PhysicsWorld& PhysicsWorld::of(Scene& scene) {
    if (auto* w = scene.services().get<PhysicsWorld>()) return *w;
    World& world = scene.world();
    if (!physics::installed(world) && !world.services().get<MissingPhysicsReported>()) {
        world.services().put(std::make_shared<MissingPhysicsReported>());
        world.log().error("Physics is not installed in world \"" + world.name() +
                          "\": bodies and colliders will not move or collide. Call "
                          "vl::physics::install(world) before building the scene.");
    }
    // It must be owned by a shared_ptr: the add methods call weak_from_this, which otherwise gives
    // an expired link and defeats their check for repeated registration.
    auto w = std::make_shared<PhysicsWorld>(scene.world());
    scene.services().put<PhysicsWorld>(w);
    return *w;
}

PhysicsWorld* PhysicsWorld::of(const Entity& entity) {
    return entity.scene() ? &of(*entity.scene()) : nullptr;
}

PhysicsStats PhysicsWorld::stats() const {
    PhysicsStats s;
    s.bodies = static_cast<int>(impl_->bodies.size());
    s.colliders = static_cast<int>(impl_->colliders.size());
    s.wheels = static_cast<int>(impl_->wheels.size());
    s.joints = static_cast<int>(impl_->joints.size());
    // Comes from the stored pairs, so removing a collider can lower the count before another step
    // runs.
    s.contactPairs = static_cast<int>(impl_->previousPairs.size());
    s.steps = impl_->steps;
    return s;
}

void PhysicsWorld::refresh() {
    impl_->sync(false);
}

// --- registration

template <class Vec, class T> static auto findState(Vec& v, T* component) {
    // The state types name their component field differently, so the field is chosen at compile
    // time. Any type other than the first three falls to the joint branch. The search is linear
    // and compares addresses.
    return std::find_if(v.begin(), v.end(), [&](auto& s) {
        if constexpr (std::is_same_v<T, RigidBody>)
            return s->body == component;
        else if constexpr (std::is_same_v<T, Collider>)
            return s->collider == component;
        else if constexpr (std::is_same_v<T, Wheel>)
            return s->wheel == component;
        else
            return s->joint == component;
    });
}

void PhysicsWorld::add(RigidBody& body) {
    // A link counts only while its world is alive. After that world is gone the state pointer
    // dangles, so the expired check lets the component register again.
    if (body.link_.state && !body.link_.world.expired()) return;
    auto s = std::make_unique<detail::BodyState>();
    s->body = &body;
    // One counter serves bodies, colliders, wheels and joints, so serials are unique across kinds
    // and rise in registration order.
    s->serial = impl_->nextSerial++;
    body.link_.world = weak_from_this();
    // The state lives on the heap behind a unique_ptr, so this pointer stays valid when the vector
    // grows.
    body.link_.state = s.get();
    impl_->bodies.push_back(std::move(s));
    impl_->structureDirty = true;
    // Colliders and wheels below may now belong to this body.
    for (auto& c : impl_->colliders)
        c->dirty = true;
    for (auto& w : impl_->wheels)
        w->dirty = true;
}

// Detaches everything that points at the body, then frees its state. Joints, colliders and wheels
// stay registered with null links and a dirty flag. A body not found here is ignored.
void PhysicsWorld::remove(RigidBody& body) {
    auto it = findState(impl_->bodies, &body);
    if (it == impl_->bodies.end()) return;
    detail::BodyState* b = it->get();
    for (auto& j : impl_->joints)
        if (j->a == b || j->b == b) {
            // The constraint must leave Bullet before the rigid body it refers to. Both ends are
            // cleared, even if only one was this body.
            impl_->removeJointConstraint(*j);
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    for (auto* c : b->children) {
        // Contacts of these colliders were made through the body that is going away, so their
        // stored pairs are dropped.
        impl_->forgetPairs(c->serial);
        c->body = nullptr;
        c->childIndex = -1;
        c->dirty = true;
    }
    for (auto* c : b->attachedTriggers) {
        c->body = nullptr;
        c->dirty = true;
    }
    for (auto* w : b->wheels)
        w->body = nullptr, w->dirty = true;
    for (auto& c : impl_->colliders)
        if (c->body == b) c->body = nullptr, c->dirty = true;
    if (b->inBullet) impl_->dynamics->removeRigidBody(b->rb.get());
    // writeOrder holds raw pointers, so the entry has to go before the erase below frees the
    // state.
    std::erase(impl_->writeOrder, b);
    body.link_.state = nullptr;
    impl_->bodies.erase(it);
    impl_->structureDirty = true;
}

void PhysicsWorld::add(Collider& collider) {
    if (collider.link_.state && !collider.link_.world.expired()) return;
    auto s = std::make_unique<detail::ColliderState>();
    s->collider = &collider;
    s->serial = impl_->nextSerial++;
    collider.link_.world = weak_from_this();
    collider.link_.state = s.get();
    impl_->colliders.push_back(std::move(s));
    impl_->structureDirty = true;
}

// The serial is read and the body and Bullet links are cut while the state still exists; the erase
// frees it.
void PhysicsWorld::remove(Collider& collider) {
    auto it = findState(impl_->colliders, &collider);
    if (it == impl_->colliders.end()) return;
    detail::ColliderState* c = it->get();
    impl_->forgetPairs(c->serial);
    impl_->detachFromBody(*c);
    impl_->removeOwnObject(*c);
    collider.link_.state = nullptr;
    impl_->colliders.erase(it);
    impl_->structureDirty = true;
}

void PhysicsWorld::add(Wheel& wheel) {
    if (wheel.link_.state && !wheel.link_.world.expired()) return;
    auto s = std::make_unique<detail::WheelState>();
    s->wheel = &wheel;
    s->serial = impl_->nextSerial++;
    wheel.link_.world = weak_from_this();
    wheel.link_.state = s.get();
    impl_->wheels.push_back(std::move(s));
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(Wheel& wheel) {
    auto it = findState(impl_->wheels, &wheel);
    if (it == impl_->wheels.end()) return;
    // The body lists its wheels by raw pointer, so this one is taken out before its state is
    // freed.
    if (auto* b = (*it)->body) std::erase(b->wheels, it->get());
    wheel.link_.state = nullptr;
    impl_->wheels.erase(it);
}

void PhysicsWorld::add(SixAxisJoint& joint) {
    if (joint.link_.state && !joint.link_.world.expired()) return;
    auto s = std::make_unique<detail::JointState>();
    s->joint = &joint;
    s->serial = impl_->nextSerial++;
    joint.link_.world = weak_from_this();
    joint.link_.state = s.get();
    impl_->joints.push_back(std::move(s));
    impl_->structureDirty = true;
}

void PhysicsWorld::remove(SixAxisJoint& joint) {
    auto it = findState(impl_->joints, &joint);
    if (it == impl_->joints.end()) return;
    impl_->removeJointConstraint(**it);
    joint.link_.state = nullptr;
    impl_->joints.erase(it);
}

void PhysicsWorld::add(Terrain& terrain) {
    // Registering the same terrain twice keeps one entry. Only the address is stored, so a terrain
    // must be removed before it is destroyed.
    if (std::find(terrains_.begin(), terrains_.end(), &terrain) == terrains_.end())
        terrains_.push_back(&terrain);
}

void PhysicsWorld::remove(Terrain& terrain) {
    std::erase(terrains_, &terrain);
}

void PhysicsWorld::markDirty(Collider& collider) {
    // An unregistered collider has no state to mark, but the structure is still flagged.
    if (auto* s = collider.link_.state) s->dirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::markDirty(RigidBody& body) {
    if (auto* s = body.link_.state) s->dirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::markDirty(SixAxisJoint& joint) {
    if (auto* s = joint.link_.state) s->dirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::teleport(RigidBody& body) {
    if (auto* s = body.link_.state) s->writtenVersion = ~0u;
}

void PhysicsWorld::bodyChanged(RigidBody&) {}

// Works on whole Bullet objects. A collider without its own object stands for its body's rigid
// body, so if body B has colliders hub and chassis, ignoring hub against a wall makes all of B
// ignore that wall.
void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    // Pending changes go in first, since a collider just added may not have a Bullet object yet.
    impl_->sync(false);
    auto objectOf = [&](Collider& c) -> btCollisionObject* {
        auto* s = c.link_.state;
        if (!s) return nullptr;
        if (s->object) return s->object.get();
        return s->body ? s->body->rb.get() : nullptr;
    };
    btCollisionObject* oa = objectOf(a);
    btCollisionObject* ob = objectOf(b);
    // Two colliders sharing one rigid body give the same object, and there is nothing to set.
    if (!oa || !ob || oa == ob) return;
    // Bullet keeps the ignore list per object, so both sides are written.
    oa->setIgnoreCollisionCheck(ob, ignore);
    ob->setIgnoreCollisionCheck(oa, ignore);
}

void PhysicsWorld::Impl::forgetPairs(std::uint64_t serial) {
    for (auto it = previousPairs.begin(); it != previousPairs.end();)
        if (it->first.a == serial || it->first.b == serial)
            it = previousPairs.erase(it);
        else
            ++it;
    // Recorded even when no stored pair used this serial.
    removedSerials.push_back(serial);
}

detail::BodyState* PhysicsWorld::Impl::bodyOf(const btCollisionObject* o) const {
    if (o->getUserIndex() == detail::BodyObject) return static_cast<detail::BodyState*>(o->getUserPointer());
    // Null for a collider that has its own object but no body.
    if (o->getUserIndex() == detail::ColliderObject)
        return static_cast<detail::ColliderState*>(o->getUserPointer())->body;
    return nullptr;
}

detail::ColliderState* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (o->getUserIndex() == detail::ColliderObject)
        return static_cast<detail::ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() != detail::BodyObject) return nullptr;
    auto* b = static_cast<detail::BodyState*>(o->getUserPointer());
    if (b->children.empty()) return nullptr;
    // The index must follow the order of b->children. With three children, 2 gives the third,
    // while -1 or 5 falls back to the first.
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) childIndex = 0;
    return b->children[childIndex];
}

} // namespace vl
