#pragma once
// Position, rotation and scale of an entity, relative to its parent; children are ordered.
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <vector>

namespace vl {

class Entity;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(Entity& owner) : entity_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& entity() const { return entity_; }

    // Hierarchy
    Transform* parent() const { return parent_; }
    // Keeping the world pose changes the local pose so the entity does not move.
    // Refuses (and returns false) to make an entity its own ancestor.
    bool setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t index) const {
        return index < children_.size() ? children_[index] : nullptr;
    }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    Transform& root();
    bool isChildOf(const Transform& ancestor) const; // true for itself too

    // Local pose
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }
    void setLocalPose(Vec3 p, Quat q);

    // World pose
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }

    // Conversions between this transform's space and world space.
    Vec3 transformPoint(Vec3 p) const { return localToWorld().multiplyPoint3x4(p); }
    Vec3 inverseTransformPoint(Vec3 p) const;
    // Directions ignore scale; vectors are scaled.
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Vec3 transformVector(Vec3 v) const { return localToWorld().multiplyVector(v); }
    Vec3 inverseTransformVector(Vec3 v) const;

    // Motion
    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    // Bumped on every change of this transform or an ancestor; lets callers cache poses.
    unsigned version() const;

private:
    friend class Entity;
    friend class World;
    void markDirty();
    void update() const;

    Entity& entity_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_ = Quat::identity();
    Vec3 localScale_ = Vec3::one();

    mutable bool dirty_ = true;
    mutable Vec3 position_{};
    mutable Quat rotation_ = Quat::identity();
    mutable Vec3 lossyScale_ = Vec3::one();
    mutable Mat4 localToWorld_ = Mat4::identity();
    unsigned version_ = 0;
};

} // namespace vl
