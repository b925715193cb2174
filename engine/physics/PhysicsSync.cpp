// Keeping Bullet's objects in line with the components: shapes, compounds, mass properties,
// static scenery, joints and poses written by the game.
#include "engine/physics/PhysicsImpl.h"

#include "engine/core/Entity.h"
#include "engine/base/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

constexpr float pi = 3.14159265358979f;

// Largest scale on any axis; a sphere cannot be stretched, so its radius follows this one.
float maxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Sizes must stay positive under a mirroring (negative) scale. Positions and vertices use mul()
// instead, which keeps the sign.
Vec3 absScale(Vec3 a, Vec3 s) {
    return {a.x * std::fabs(s.x), a.y * std::fabs(s.y), a.z * std::fabs(s.z)};
}

Vec3 mul(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// sqrt keeps Bullet's product combination equal to the value for two like surfaces.
float surfaceValue(float v) {
    // Bullet multiplies the two stored values: 0.4 and 0.9 give sqrt(0.4) * sqrt(0.9) = 0.6, their
    // geometric mean. Negative input counts as 0, as its root would be NaN.
    return std::sqrt(std::max(v, 0.0f));
}

} // namespace

// Bullet places a body by its centre of mass, so the rotated com offset is added to the entity
// position. postStep() takes the same offset off again.
btTransform PhysicsWorld::Impl::bodyTransform(const detail::BodyState& b) const {
    const Transform& t = b.body->transform();
    const Quat q = t.rotation();
    return btTransform(toBt(q), toBt(t.position() + q * b.com));
}

btTransform PhysicsWorld::Impl::colliderTransform(const detail::ColliderState& c) const {
    const Transform& t = c.collider->transform();
    const Quat q = t.rotation();
    // Bullet centres a heightfield on its own extent, so it is placed by the offset worked out
    // with the shape; the transform's scale plays no part.
    if (c.collider->kind() == ShapeKind::Heightfield)
        return btTransform(toBt(q), toBt(t.position() + q * c.shapeOffset));
    return btTransform(toBt(q), toBt(t.position() + q * mul(c.collider->center(), t.lossyScale())));
}

// Builds the Bullet shape with the entity's scale baked in, plus the volume that rebuildBody()
// uses to share out mass. Unusable data is logged and leaves shape null, which
// resolveAttachments() checks before going on.
void PhysicsWorld::Impl::buildColliderShape(detail::ColliderState& c) {
    // The shape goes first because it may point into the triangle or height data released next.
    c.shape.reset();
    c.triangles.reset();
    c.heights.clear();
    c.volume = 0;
    Collider& col = *c.collider;
    const Vec3 scale = col.transform().lossyScale();
    Log& log = owner.world().log();
    switch (col.kind()) {
    case ShapeKind::Box: {
        const Vec3 half = absScale(static_cast<BoxShape&>(col).size() * 0.5f, scale);
        c.shape = std::make_unique<btBoxShape>(toBt(half));
        c.volume = 8 * half.x * half.y * half.z;
        break;
    }
    case ShapeKind::Sphere: {
        const float r = static_cast<SphereShape&>(col).radius() * maxAbs(scale);
        c.shape = std::make_unique<btSphereShape>(r);
        c.volume = 4.0f / 3.0f * pi * r * r * r;
        break;
    }
    case ShapeKind::Capsule: {
        auto& cap = static_cast<CapsuleShape&>(col);
        const int axis = static_cast<int>(cap.axis());
        float across = 0;
        // The radius grows with the larger of the two scales across the axis. A Y capsule of
        // radius 0.5 and height 2 under scale (2, 3, 1) gets radius 1 and full height 6.
        for (int i = 0; i < 3; ++i)
            if (i != axis) across = std::max(across, std::fabs(scale[i]));
        const float r = cap.radius() * across;
        // Bullet's capsule height leaves out the two round caps, so full height 6 with radius 1
        // passes 4. A capsule shorter than its diameter becomes a sphere.
        const float h = std::max(cap.height() * std::fabs(scale[axis]) - 2 * r, 0.0f);
        if (axis == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 2)
            c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
            c.shape = std::make_unique<btCapsuleShape>(r, h);
        c.volume = pi * r * r * h + 4.0f / 3.0f * pi * r * r * r;
        break;
    }
    case ShapeKind::ConvexMesh: {
        auto& mc = static_cast<MeshShape&>(col);
        std::string why;
        if (!mc.mesh() || !mc.mesh()->valid(&why)) {
            log.error("Convex mesh collider on " + col.entity().name() +
                      " skipped: " + (mc.mesh() ? why : "no mesh"));
            return;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which is then done once for all the points.
        for (auto& v : mc.mesh()->vertices)
            hull->addPoint(toBt(mul(v, scale)), false);
        hull->recalcLocalAabb();
        const Bounds b = mc.mesh()->bounds();
        const Vec3 s = absScale(b.size(), scale);
        // The scaled bounding box stands in for the hull's volume, so a hull weighs as much as a
        // box around it when mass is shared. The floor keeps a flat mesh above zero.
        c.volume = std::max(s.x * s.y * s.z, 1e-9f);
        c.shape = std::move(hull);
        break;
    }
    case ShapeKind::TriangleMesh: {
        auto& mc = static_cast<MeshShape&>(col);
        std::string why;
        // Indices are optional for a convex hull but needed here. In that case valid() succeeds
        // and why stays empty, which is how the message below tells the two failures apart.
        if (!mc.mesh() || !mc.mesh()->valid(&why) || mc.mesh()->indices.empty()) {
            log.error("Triangle mesh collider on " + col.entity().name() + " skipped: " +
                      (!mc.mesh()    ? std::string("no mesh")
                       : why.empty() ? std::string("no triangles")
                                     : why));
            return;
        }
        c.triangles = std::make_unique<btTriangleMesh>();
        const auto& m = *mc.mesh();
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
            c.triangles->addTriangle(toBt(mul(m.vertices[m.indices[i]], scale)),
                                     toBt(mul(m.vertices[m.indices[i + 1]], scale)),
                                     toBt(mul(m.vertices[m.indices[i + 2]], scale)), true);
        // The shape keeps a pointer to the triangle mesh instead of copying it, so c.triangles has
        // to live as long as the shape.
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.triangles.get(), true);
        break;
    }
    case ShapeKind::Heightfield: {
        auto& hc = static_cast<HeightfieldCollider&>(col);
        const TerrainMapPtr& d = hc.data();
        if (!d) {
            log.error("Heightfield collider on " + col.entity().name() + " skipped: no terrain data");
            return;
        }
        const Vec3 size = d->size();
        float lo = 1e30f, hi = -1e30f;
        c.heights.resize(d->heights().size());
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            // Stored samples are multiplied by the vertical size here, so the shape's local
            // scaling leaves the Y axis at 1.
            c.heights[i] = d->heights()[i] * size.y;
            lo = std::min(lo, c.heights[i]);
            hi = std::max(hi, c.heights[i]);
        }
        // Perfectly flat terrain would give a height range of zero, so it gets a thin one.
        if (hi - lo < 1e-3f) hi = lo + 1e-3f;
        // Bullet reads the heights straight from this buffer, so c.heights must not be resized or
        // freed while the shape exists.
        auto shape = std::make_unique<btHeightfieldTerrainShape>(d->resolutionX(), d->resolutionZ(),
                                                                 c.heights.data(), lo, hi, 1, false);
        // Bullet spaces samples one unit apart. With 129 samples across 256 units there are 128
        // gaps, so X is scaled by 2.
        shape->setLocalScaling(
            btVector3(size.x / (d->resolutionX() - 1), 1.0f, size.z / (d->resolutionZ() - 1)));
        // Moves the terrain's corner onto the entity's position: size 100 by 100 with heights from
        // 0 to 20 gives the offset (50, 10, 50).
        c.shapeOffset = {size.x * 0.5f, (lo + hi) * 0.5f, size.z * 0.5f};
        // syncPoses() compares this with the terrain's version to notice edits and ask for a new
        // shape.
        c.dataVersion = d->version();
        c.shape = std::move(shape);
        break;
    }
    }
}

void PhysicsWorld::Impl::addObject(btCollisionObject& o) {
    // This group and mask let every pair through, so the layer matrix is not expressed in Bullet's
    // filter bits.
    dynamics->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::Impl::removeOwnObject(detail::ColliderState& c) {
    if (!c.object) return;
    // The world holds a raw pointer to the object, so it must be taken out before the object is
    // destroyed.
    dynamics->removeCollisionObject(c.object.get());
    c.object.reset();
}

// Takes the collider out of both lists, as it may be a solid child or a trigger, and marks the
// body so that its compound and mass are worked out again without it.
void PhysicsWorld::Impl::detachFromBody(detail::ColliderState& c) {
    if (!c.body) return;
    std::erase(c.body->children, &c);
    std::erase(c.body->attachedTriggers, &c);
    c.body->dirty = true;
    c.body = nullptr;
    c.childIndex = -1;
    structureDirty = true;
}

// Own objects: static scenery and triggers (a trigger on a body follows its entity).
void PhysicsWorld::Impl::rebuildStatic(detail::ColliderState& c) {
    removeOwnObject(c);
    if (!c.shape) return;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    // The index tells which state type the user pointer refers to: a collider here, a body in
    // rebuildBody().
    c.object->setUserIndex(detail::ColliderObject);
    c.object->setUserPointer(&c);
    const auto& m = c.collider->sharedMaterial();
    c.object->setFriction(surfaceValue(m ? m->dynamicFriction : cfg().defaultFriction));
    c.object->setRestitution(surfaceValue(m ? m->bounciness : cfg().defaultBounciness));
    int flags = c.object->getCollisionFlags();
    if (c.collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A trigger attached to a body changes pose with its entity, so it is kinematic; anything
    // without a body is static.
    if (c.body)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    c.object->setCollisionFlags(flags);
    // Bullet skips pairs in which both objects are inactive. Keeping triggers awake means that a
    // body sleeping inside one is still tested against it.
    c.object->forceActivationState(c.body || c.collider->isTrigger() ? DISABLE_DEACTIVATION
                                                                     : ISLAND_SLEEPING);
    c.object->setWorldTransform(colliderTransform(c));
    c.layer = c.collider->entity().layer();
    c.poseVersion = c.collider->transform().version();
    addObject(*c.object);
}

// Recomputes compound, centre of mass, inertia and flags from the current children. The
// btRigidBody is created once and reused, and its velocity and sleep state are put back from the
// component.
void PhysicsWorld::Impl::rebuildBody(detail::BodyState& b) {
    RigidBody& body = *b.body;
    if (b.inBullet) {
        // Shape, mass and kinematic state must not change while the body is registered, because
        // Bullet files it by those when it is added.
        dynamics->removeRigidBody(b.rb.get());
        b.inBullet = false;
    }
    // Serial order makes the result independent of the order of attachment. It also decides which
    // collider is first and so gives the body its material.
    std::sort(b.children.begin(), b.children.end(), [](auto* x, auto* y) { return x->serial < y->serial; });
    const Transform& bt = body.transform();
    const Vec3 bodyPos = bt.position();
    const Quat bodyInv = bt.rotation().inverse();

    // Child poses in the body frame, the volume centroid and the mass split.
    struct Child {
        Vec3 pos;
        Quat rot;
    };
    std::vector<Child> poses;
    poses.reserve(b.children.size());
    float totalVolume = 0;
    Vec3 centroid;
    for (auto* c : b.children) {
        const Transform& ct = c->collider->transform();
        const Quat rel = bodyInv * ct.rotation();
        // The collider's centre in the body's frame, measured from the entity's origin and not yet
        // from the centre of mass.
        const Vec3 pos =
            bodyInv * (ct.position() - bodyPos) + rel * mul(c->collider->center(), ct.lossyScale());
        poses.push_back({pos, rel});
        c->relPos = pos;
        c->relRot = rel;
        // The floor gives a collider of zero volume a tiny share and keeps totalVolume above zero
        // for the divisions below.
        const float v = std::max(c->volume, 1e-9f);
        totalVolume += v;
        centroid += pos * v;
    }
    // Volume-weighted mean: volume 3 at x = 0 and volume 1 at x = 4 put the centre at x = 1. It is
    // stored even when an override is used instead.
    body.autoCom_ = totalVolume > 0 ? centroid / totalVolume : Vec3::zero();
    b.com = body.comOverride_ ? *body.comOverride_ : body.autoCom_;

    const float mass = body.mass_;
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = nullptr;
    // Bullet's bounding tree inside the compound is switched on only above eight children; fewer
    // are tested one by one.
    b.compound =
        std::make_unique<btCompoundShape>(b.children.size() > 8, static_cast<int>(b.children.size()));
    if (b.children.empty()) {
        // Bullet needs a shape even for a body without colliders, so a tiny sphere fills in, with
        // inertia set directly: mass 50 gives 5 on each axis.
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.01f);
        shape = b.placeholder.get();
        const float i = 0.1f * mass;
        inertia = btVector3(i, i, i);
    } else {
        btMatrix3x3 tensor;
        tensor.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            auto* c = b.children[i];
            c->childIndex = static_cast<int>(i);
            // Children are placed relative to the centre of mass, since that is the origin of the
            // Bullet body.
            const Vec3 d = poses[i].pos - b.com;
            b.compound->addChildShape(btTransform(toBt(poses[i].rot), toBt(d)), c->shape.get());
            // Mass is split by volume: a body of mass 8 with volumes 3 and 1 gives its children 6
            // and 2.
            const float m = mass * std::max(c->volume, 1e-9f) / totalVolume;
            btVector3 local;
            c->shape->calculateLocalInertia(m, local);
            const btMatrix3x3 r(toBt(poses[i].rot));
            btMatrix3x3 diag;
            diag.setValue(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
            // Turns the child's own diagonal inertia into the body's axes before it is summed.
            const btMatrix3x3 rotated = r * diag * r.transpose();
            const btVector3 dv = toBt(d);
            btMatrix3x3 shift;
            const float dd = dv.length2();
            // Parallel axis theorem: a child away from the centre of mass adds its mass times this
            // matrix. Mass 2 at offset (0, 3, 0) adds 18 about X and Z and nothing about Y.
            shift.setValue(dd - dv.x() * dv.x(), -dv.x() * dv.y(), -dv.x() * dv.z(), -dv.y() * dv.x(),
                           dd - dv.y() * dv.y(), -dv.y() * dv.z(), -dv.z() * dv.x(), -dv.z() * dv.y(),
                           dd - dv.z() * dv.z());
            for (int row = 0; row < 3; ++row)
                tensor[row] += rotated[row] + shift[row] * m;
        }
        // Bullet stores inertia as a diagonal in the body's frame, so only the diagonal of the
        // tensor is passed on. The floor keeps the inverse finite.
        inertia = btVector3(std::max(tensor[0][0], 1e-7f), std::max(tensor[1][1], 1e-7f),
                            std::max(tensor[2][2], 1e-7f));
        shape = b.compound.get();
    }
    body.inertia_ = fromBt(inertia);

    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserIndex(detail::BodyObject);
        b.rb->setUserPointer(&b);
    } else {
        b.rb->setCollisionShape(shape);
    }
    btRigidBody& rb = *b.rb;
    // applyBodyInputs() applies drag itself, so Bullet's damping stays off to avoid slowing the
    // body twice.
    rb.setDamping(0, 0);
    rb.setSleepingThresholds(cfg().sleepLinearThreshold, cfg().sleepAngularThreshold);
    // Stops Bullet from putting the world's gravity on the body, which would override the per-body
    // useGravity_ choice.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A body has a single friction and restitution in Bullet, so the first child's material speaks
    // for the whole compound.
    const auto& mat = b.children.empty() ? nullptr : b.children.front()->collider->sharedMaterial();
    rb.setFriction(surfaceValue(mat ? mat->dynamicFriction : cfg().defaultFriction));
    rb.setRestitution(surfaceValue(mat ? mat->bounciness : cfg().defaultBounciness));
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.kinematic_) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Has to follow setMassProps(), which marks a body of zero mass as static; writing the
        // prepared flags leaves it kinematic only.
        rb.setCollisionFlags(flags);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(flags);
        // The forced form is needed because a plain state change is ignored while deactivation is
        // disabled, as it is on a body that was kinematic before.
        rb.forceActivationState(body.sleeping_ ? ISLAND_SLEEPING : ACTIVE_TAG);
        rb.setDeactivationTime(0);
    }
    const btTransform xf = bodyTransform(b);
    rb.setWorldTransform(xf);
    rb.setInterpolationWorldTransform(xf);
    rb.setLinearVelocity(toBt(body.velocity_));
    rb.setAngularVelocity(toBt(body.angularVelocity_));
    rb.updateInertiaTensor();
    b.layer = body.entity().layer();
    // One mask for the whole body: a layer excluded by any child is excluded for all of them.
    b.exclude = 0;
    for (auto* c : b.children)
        b.exclude |= c->collider->excludeLayers();
    b.writtenVersion = bt.version();
    dynamics->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rb.setGravity(body.useGravity_ ? toBt(cfg().gravity) : btVector3(0, 0, 0));
    b.inBullet = true;
    b.dirty = false;
    // Joint frames are measured from the centre of mass, which may just have moved.
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) j->dirty = true;
}

void PhysicsWorld::Impl::removeJointConstraint(detail::JointState& j) {
    if (!j.constraint) return;
    dynamics->removeConstraint(j.constraint.get());
    j.constraint.reset();
}

// Builds the constraint anew from the joint's settings. It may leave none, when the joint is
// broken or a body is not yet in Bullet; sync() tries again on its next structural pass.
void PhysicsWorld::Impl::rebuildJoint(detail::JointState& j) {
    removeJointConstraint(j);
    j.dirty = false;
    SixAxisJoint& joint = *j.joint;
    if (joint.broken_) return;
    RigidBody* own = joint.get<RigidBody>();
    // A body counts only if it is registered with this very physics world.
    j.a = own && own->link_.state && own->link_.world.lock().get() == &owner ? own->link_.state : nullptr;
    RigidBody* other = joint.connectedBody();
    j.b = other && other->link_.state && other->link_.world.lock().get() == &owner ? other->link_.state
                                                                                   : nullptr;
    if (!j.a || !j.a->rb || !j.a->inBullet) return;
    // A connected body that is not ready must stop the build here; otherwise a null j.b would tie
    // the joint to the world instead.
    if (other && (!j.b || !j.b->rb || !j.b->inBullet)) return;

    // Joint frame in A's Bullet frame (centred on the centre of mass).
    Vec3 x = joint.axis().normalized();
    if (x == Vec3::zero()) x = Vec3::right();
    // Removes the part of the secondary axis that lies along x, leaving a right angle between
    // them.
    Vec3 y = joint.secondaryAxis() - x * dot(joint.secondaryAxis(), x);
    y = y.normalized();
    // With no usable secondary axis, up is projected instead. Near |x.y| = 1 that projection would
    // almost vanish, so forward takes over from 0.9.
    if (y == Vec3::zero()) y = std::fabs(x.y) < 0.9f ? (Vec3::up() - x * x.y).normalized() : Vec3::forward();
    const Vec3 z = cross(x, y);
    // The constructor takes rows, so x, y and z end up as the columns.
    btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    const btTransform frameA(basis, toBt(joint.anchor() - j.a->com));
    const btTransform aWorld = j.a->rb->getWorldTransform() * frameA;
    // The rest frame is captured on the first build only. Taking it again on each rebuild would
    // make the current pose the new zero for the limits.
    if (!j.haveFrame) {
        j.frameB = j.b ? j.b->rb->getWorldTransform().inverse() * aWorld : aWorld;
        j.haveFrame = true;
    }
    // This body is Bullet's "B" side, so that the angles read as this body relative to the
    // connected body (or the world) in the joint frame.
    if (j.b) {
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*j.b->rb, *j.a->rb, j.frameB, frameA);
    } else {
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(*j.a->rb, frameA);
        j.constraint->setFrames(j.frameB, frameA); // the world frame where the joint was built
    }

    btVector3 linLo, linHi, angLo, angHi;
    // Bullet reads equal limits as a locked axis and a lower limit above the upper one as a free
    // axis, hence the 1 and -1 below.
    const float l = joint.linearLimit();
    for (int i = 0; i < 3; ++i) {
        switch (joint.motion(static_cast<SixAxisJoint::Axis>(i))) {
        case JointMotion::Locked:
            linLo[i] = linHi[i] = 0;
            break;
        case JointMotion::Limited:
            linLo[i] = -l, linHi[i] = l;
            break;
        case JointMotion::Free:
            linLo[i] = 1, linHi[i] = -1;
            break;
        }
    }
    const float deg = pi / 180.0f;
    // X has separate low and high limits, while Y and Z are symmetric. Values are in degrees and
    // converted below: 30 becomes about 0.524 rad.
    const float lo[3] = {joint.lowAngularXLimit(), -joint.angularYLimit(), -joint.angularZLimit()};
    const float hi[3] = {joint.highAngularXLimit(), joint.angularYLimit(), joint.angularZLimit()};
    for (int i = 0; i < 3; ++i) {
        switch (joint.motion(static_cast<SixAxisJoint::Axis>(i + 3))) {
        case JointMotion::Locked:
            angLo[i] = angHi[i] = 0;
            break;
        case JointMotion::Limited:
            angLo[i] = lo[i] * deg, angHi[i] = hi[i] * deg;
            break;
        case JointMotion::Free:
            angLo[i] = 1, angHi[i] = -1;
            break;
        }
    }
    j.constraint->setLinearLowerLimit(linLo);
    j.constraint->setLinearUpperLimit(linHi);
    j.constraint->setAngularLowerLimit(angLo);
    j.constraint->setAngularUpperLimit(angHi);
    // Firm stops: the default error correction lets a swinging load drift off its anchor.
    for (int axis = 0; axis < 6; ++axis)
        j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
    // Bullet has one threshold per constraint, so the smaller limit counts for both. It is an
    // impulse: a limit of 1000 at dt 0.02 becomes 20. With both limits infinite the joint does not
    // break.
    const float breakLimit = std::min(joint.breakForce(), joint.breakTorque());
    if (std::isfinite(breakLimit)) j.constraint->setBreakingImpulseThreshold(breakLimit * lastDt);
    // The true argument turns off collisions between the two linked bodies.
    dynamics->addConstraint(j.constraint.get(), true);
    j.a->rb->activate(true);
    if (j.b) j.b->rb->activate(true);
}

// Taking objects out and adding them back drops their cached pairs, so overlaps found under the
// old layer matrix are decided afresh.
void PhysicsWorld::Impl::refreshAllProxies() {
    for (auto& b : bodies)
        if (b->inBullet) {
            dynamics->removeRigidBody(b->rb.get());
            dynamics->addRigidBody(b->rb.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
        }
    for (auto& c : colliders)
        if (c->object) {
            dynamics->removeCollisionObject(c->object.get());
            addObject(*c->object);
        }
}

// Matches each collider and wheel to the body it now belongs to. Solid colliders on a body join
// its compound; triggers and scenery get a collision object of their own. Bodies are only marked
// here, and sync() rebuilds them afterwards.
void PhysicsWorld::Impl::resolveAttachments() {
    for (auto& cp : colliders) {
        detail::ColliderState& c = *cp;
        RigidBody* rb = c.collider->attachedBody();
        // Null when there is no body or it is not in this world; the collider is then treated as
        // scenery.
        detail::BodyState* target =
            rb && rb->link_.state && rb->link_.world.lock().get() == &owner ? rb->link_.state : nullptr;
        if (target == c.body && !c.dirty) continue;
        forgetPairs(c.serial);
        detachFromBody(c);
        // The collision object points at the shape, so it has to go before buildColliderShape()
        // frees that shape.
        removeOwnObject(c);
        buildColliderShape(c);
        c.dirty = false;
        if (!c.shape) continue;
        const bool concave =
            c.collider->kind() == ShapeKind::TriangleMesh || c.collider->kind() == ShapeKind::Heightfield;
        if (target && concave) {
            owner.world().log().error(
                "Collider on " + c.collider->entity().name() +
                " is a triangle mesh or heightfield and cannot move with a body; it is skipped");
            continue;
        }
        c.body = target;
        // Contact response is switched off per Bullet object, so a trigger cannot be part of the
        // solid compound.
        if (target && !c.collider->isTrigger()) {
            target->children.push_back(&c);
            target->dirty = true;
        } else {
            if (target) target->attachedTriggers.push_back(&c);
            rebuildStatic(c);
        }
    }
    for (auto& wp : wheels) {
        detail::WheelState& w = *wp;
        RigidBody* rb = w.wheel->attachedBody();
        detail::BodyState* target =
            rb && rb->link_.state && rb->link_.world.lock().get() == &owner ? rb->link_.state : nullptr;
        if (target == w.body && !w.dirty) continue;
        if (w.body) std::erase(w.body->wheels, &w);
        w.body = target;
        w.dirty = false;
        if (target) {
            // Kept in serial order, so the wheels of a body are visited in the same order however
            // they were attached.
            target->wheels.push_back(&w);
            std::sort(target->wheels.begin(), target->wheels.end(),
                      [](auto* a, auto* b) { return a->serial < b->serial; });
        }
    }
}

// Brings Bullet up to date in a fixed order: poses, settings, attachments, bodies, joints. With
// poses false, transforms written by the game are not read.
void PhysicsWorld::Impl::sync(bool poses) {
    if (poses) syncPoses(); // may find bodies to reshape
    if (settingsVersion != cfg().version()) {
        settingsVersion = cfg().version();
        refreshAllProxies();
    }
    dynamics->setGravity(toBt(cfg().gravity));
    dynamics->getSolverInfo().m_numIterations = cfg().solverIterations;
    if (structureDirty) {
        // Cleared before the work, so that a change flagged during the pass is kept for the next
        // sync.
        structureDirty = false;
        resolveAttachments();
        // Bodies come before joints: a constraint needs both bodies in Bullet, and rebuildBody()
        // marks the joints that it affects.
        for (auto& b : bodies)
            if (b->dirty || !b->inBullet) rebuildBody(*b);
        for (auto& j : joints)
            if (j->dirty || !j->constraint) rebuildJoint(*j);
        orderBodies();
        if (poses) syncPoses(); // new objects and teleports of this step
    }
}

void PhysicsWorld::Impl::syncPoses() {
    for (auto& bp : bodies) {
        detail::BodyState& b = *bp;
        if (!b.inBullet) continue;
        if (b.body->entity().layer() != b.layer) {
            b.layer = b.body->entity().layer();
            // Adding the body again drops pairs that were accepted under its old layer.
            dynamics->removeRigidBody(b.rb.get());
            dynamics->addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter);
            b.rb->setGravity(b.body->useGravity_ ? toBt(cfg().gravity) : btVector3(0, 0, 0));
        }
        // A collider moved relative to its body (a part pushed out of place) reshapes it.
        const Transform& bt = b.body->transform();
        for (auto* c : b.children) {
            const Transform& ct = c->collider->transform();
            if (&ct == &bt) continue;
            const Quat inv = bt.rotation().inverse();
            const Quat rel = inv * ct.rotation();
            const Vec3 pos =
                inv * (ct.position() - bt.position()) + rel * mul(c->collider->center(), ct.lossyScale());
            // The first limit is a squared length, so shifts up to 0.001 units pass as rounding
            // noise. Comparison is with the pose at the last rebuild, so slow drift adds up until
            // it counts.
            if ((pos - c->relPos).lengthSquared() > 1e-6f || angle(rel, c->relRot) > 0.05f) {
                b.dirty = true;
                structureDirty = true;
            }
        }
        const unsigned v = bt.version();
        // Equal versions mean that physics made the last write. Any other value is a change by the
        // game, which moves the body and wakes it.
        if (v == b.writtenVersion) continue;
        const btTransform xf = bodyTransform(b);
        b.rb->setWorldTransform(xf);
        // Setting both transforms alike makes this a jump, with no velocity derived from the
        // distance covered.
        b.rb->setInterpolationWorldTransform(xf);
        b.rb->updateInertiaTensor();
        b.rb->activate(true);
        dynamics->updateSingleAabb(b.rb.get());
        b.writtenVersion = v;
    }
    for (auto& cp : colliders) {
        detail::ColliderState& c = *cp;
        if (!c.object) continue;
        if (c.collider->entity().layer() != c.layer) {
            c.layer = c.collider->entity().layer();
            dynamics->removeCollisionObject(c.object.get());
            addObject(*c.object);
        }
        if (c.collider->kind() == ShapeKind::Heightfield) {
            auto& hc = static_cast<HeightfieldCollider&>(*c.collider);
            // Edited terrain needs a new shape; marking the collider dirty makes
            // resolveAttachments() build it.
            if (hc.data() && hc.data()->version() != c.dataVersion) {
                c.dirty = true;
                structureDirty = true;
            }
        }
        // Own objects are moved only when their transform has changed, so resting scenery costs
        // one comparison.
        const unsigned v = c.collider->transform().version();
        if (v == c.poseVersion) continue;
        c.poseVersion = v;
        c.object->setWorldTransform(colliderTransform(c));
        dynamics->updateSingleAabb(c.object.get());
    }
}

} // namespace vl
