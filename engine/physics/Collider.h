#pragma once
// Colliders: the shapes of bodies, of static scenery and of triggers.
//
// A collider belongs to the first enabled RigidBody found on its entity or a parent; colliders
// of one body (on the body's entity and on its children) form one compound shape. A collider
// without a body is static scenery. Shapes are set in the collider's entity frame (offset by
// `center`); the entity's scale multiplies box sizes and, by its largest axis, radii.
// Disabling the component (or its entity) takes the collider out of the world.
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Bounds.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/PhysicsLink.h"
#include "engine/physics/PhysicsMaterial.h"

namespace vl {

class RigidBody;
class PhysicsWorld;

enum class ShapeKind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh, Heightfield };

class Collider : public Component {
public:
    ShapeKind kind() const { return kind_; }

    // A trigger reports enter/stay/exit and pushes nothing.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);

    // Shared material, compared by identity (null = the world's default friction 0.6).
    const PhysicsMaterialPtr& sharedMaterial() const { return material_; }
    void setSharedMaterial(PhysicsMaterialPtr material);

    // Offset of the shape in the entity frame (metres).
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);

    // Layers this collider never touches, on top of the layer collision matrix.
    LayerMask excludeLayers() const { return excludeLayers_; }
    void setExcludeLayers(LayerMask mask);

    // The body this collider moves with (searched through the parents), or null for static.
    RigidBody* attachedBody() const;
    // World-space axis-aligned bounds of the shape as simulated (an approximation from the
    // current pose when the collider is not in a world).
    Bounds bounds() const;
    // Closest point of the collider's bounds to `point` (the point itself inside).
    Vec3 nearestPointOnBounds(Vec3 point) const { return bounds().closestPoint(point); }

    // True while the collider is part of a physics world.
    bool inWorld() const { return link_.state != nullptr && !link_.world.expired(); }

protected:
    explicit Collider(ShapeKind kind) : kind_(kind) {}
    Collider(const Collider&) = default;
    // Shape changed: rebuilt before the next step or query.
    void markShapeDirty();
    void setKind(ShapeKind k) { kind_ = k; }
    // Local bounds of the shape (entity frame, unscaled, without the centre offset).
    virtual Bounds localShapeBounds() const = 0;

    void onEnabled() override;
    void onDisabled() override;

private:
    friend class PhysicsWorld;
    ShapeKind kind_;
    bool trigger_ = false;
    PhysicsMaterialPtr material_;
    Vec3 center_;
    LayerMask excludeLayers_ = 0;
    PhysicsLink<detail::ColliderState> link_;
};

class BoxShape : public Copyable<BoxShape, Collider> {
public:
    BoxShape() : Copyable(ShapeKind::Box) {}
    explicit BoxShape(Vec3 size) : Copyable(ShapeKind::Box), size_(size) {}
    Vec3 size() const { return size_; } // full edge lengths, metres
    void setSize(Vec3 s);

protected:
    Bounds localShapeBounds() const override { return {Vec3::zero(), size_ * 0.5f}; }

private:
    Vec3 size_ = Vec3::one();
};

class SphereShape : public Copyable<SphereShape, Collider> {
public:
    SphereShape() : Copyable(ShapeKind::Sphere) {}
    explicit SphereShape(float radius) : Copyable(ShapeKind::Sphere), radius_(radius) {}
    float radius() const { return radius_; }
    void setRadius(float r);

protected:
    Bounds localShapeBounds() const override { return {Vec3::zero(), Vec3::one() * radius_}; }

private:
    float radius_ = 0.5f;
};

// A capsule: `height` is the full length end to end (at least 2 × radius), along `axis`.
class CapsuleShape : public Copyable<CapsuleShape, Collider> {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };
    CapsuleShape() : Copyable(ShapeKind::Capsule) {}
    CapsuleShape(float radius, float height, Axis axis = Axis::Y)
        : Copyable(ShapeKind::Capsule), radius_(radius), height_(height), axis_(axis) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    Axis axis() const { return axis_; }
    void setRadius(float r);
    void setHeight(float h);
    void setAxis(Axis a);

protected:
    Bounds localShapeBounds() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis axis_ = Axis::Y;
};

// A mesh: convex (the hull of the vertices; may move with a body) or a triangle mesh
// (static scenery only: on a dynamic body it is skipped with an error in the log).
class MeshShape : public Copyable<MeshShape, Collider> {
public:
    MeshShape() : Copyable(ShapeKind::TriangleMesh) {}
    MeshShape(CollisionMeshPtr mesh, bool convex)
        : Copyable(convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh), mesh_(std::move(mesh)) {}
    const CollisionMeshPtr& mesh() const { return mesh_; }
    void setMesh(CollisionMeshPtr mesh);
    bool convex() const { return kind() == ShapeKind::ConvexMesh; }
    void setConvex(bool convex);

protected:
    Bounds localShapeBounds() const override;

private:
    CollisionMeshPtr mesh_;
};

} // namespace vl
