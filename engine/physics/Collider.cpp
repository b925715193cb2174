/*
 * Gives colliders their settings, their membership in a physics world and their world-space
 * bounds. Setters store a value and end in markShapeDirty(), which flags the collider in the world
 * it is linked to and does nothing without one. Enabling joins the entity's world, and disabling
 * leaves it and clears the link. bounds() needs no world: it is worked out from the transform and
 * the subclass's localShapeBounds().
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace vl {

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    markShapeDirty();
}

void Collider::setSharedMaterial(PhysicsMaterialPtr material) {
    material_ = std::move(material);
    markShapeDirty();
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    markShapeDirty();
}

void Collider::setExcludeLayers(LayerMask mask) {
    excludeLayers_ = mask;
    markShapeDirty();
}

void Collider::markShapeDirty() {
    if (auto w = link_.world.lock()) w->markDirty(*this);
}

// Nothing is cached: each call walks from the own entity upwards, passing over disabled bodies, so
// the result can change when an entity is reparented or a body is toggled.
RigidBody* Collider::attachedBody() const {
    for (const Entity* e = &entity(); e; e = e->parent())
        for (auto* b : e->getAll<RigidBody>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const Vec3 s = t.lossyScale();
    if (kind_ == ShapeKind::Sphere) {
        // Radius 0.5 under scale (1, -3, 2) gives 1.5, since the sign is dropped and the largest
        // axis wins.
        const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        const float r = localShapeBounds().extents.x * scale;
        return {t.transformPoint(center_), Vec3::one() * r};
    }
    const Bounds local = localShapeBounds();
    // Starts as a point at the shape's centre, so only the corners decide the final size.
    Bounds out{t.transformPoint(center_ + local.center), Vec3::zero()};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs: i = 5 gives +x, -y, +z.
        const Vec3 corner{(i & 1) ? local.extents.x : -local.extents.x,
                          (i & 2) ? local.extents.y : -local.extents.y,
                          (i & 4) ? local.extents.z : -local.extents.z};
        out.encapsulate(t.transformPoint(center_ + local.center + corner));
    }
    return out;
}

void Collider::onEnabled() {
    if (auto* w = PhysicsWorld::of(entity())) w->add(*this);
}

void Collider::onDisabled() {
    if (auto w = link_.world.lock()) w->remove(*this);
    link_.reset();
}

void BoxCollider::setSize(Vec3 s) {
    size_ = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    markShapeDirty();
}

void SphereCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    markShapeDirty();
}

void CapsuleCollider::setRadius(float r) {
    radius_ = std::fabs(r);
    markShapeDirty();
}

void CapsuleCollider::setHeight(float h) {
    height_ = std::fabs(h);
    markShapeDirty();
}

void CapsuleCollider::setAxis(Axis a) {
    axis_ = a;
    markShapeDirty();
}

Bounds CapsuleCollider::localShapeBounds() const {
    Vec3 e = Vec3::one() * radius_;
    // Never below the radius: radius 0.5 with height 2 gives 1, but height 0.6 still gives 0.5, a
    // plain sphere.
    e[static_cast<int>(axis_)] = std::max(height_ * 0.5f, radius_);
    return {Vec3::zero(), e};
}

void MeshCollider::setMesh(CollisionMeshPtr mesh) {
    mesh_ = std::move(mesh);
    markShapeDirty();
}

void MeshCollider::setConvex(bool convex) {
    setKind(convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh);
    markShapeDirty();
}

Bounds MeshCollider::localShapeBounds() const {
    return mesh_ ? mesh_->bounds() : Bounds{};
}

} // namespace vl
