/*
 * Keeps each transform's local pose as the stored truth and derives the world pose from it on
 * demand. Setters write local values and call markDirty(), which flags the whole subtree; the
 * world getters call update(), which refreshes the ancestors first and then caches the result.
 * World-space setters convert through the parent and end in the same local fields. Code that
 * writes a local field directly must call markDirty() afterwards, or the getters keep returning
 * the old pose.
 */
#include "engine/core/Transform.h"

#include "engine/core/Entity.h"

#include <algorithm>

namespace vl {

bool Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return true;
    // isChildOf() counts the transform itself, so this also refuses to make a transform its own
    // parent.
    if (parent && parent->isChildOf(*this)) return false;
    // The world pose is read before relinking, since afterwards it would be computed through the
    // new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_->entity_.noteStructureChanged();
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->entity_.noteStructureChanged();
    }
    if (keepWorldPose) {
        if (parent_) {
            localPosition_ = parent_->inverseTransformPoint(worldPos);
            localRotation_ = (parent_->rotation().inverse() * worldRot).normalized();
            const Vec3 ps = parent_->lossyScale();
            // A parent axis scaled to 0 has no inverse, so the local scale there becomes 0 rather
            // than infinity. Otherwise a world scale of 6 under a parent scale of 2 is stored as
            // 3.
            auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local pose is kept, because the same local values give another world
    // pose under the new parent.
    markDirty();
    entity_.onParentChanged();
    return true;
}

int Transform::siblingIndex() const {
    if (!parent_) return entity_.rootIndex();
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) {
        entity_.setRootIndex(index);
        return;
    }
    auto& s = parent_->children_;
    // The index counts positions with this transform already taken out. Moving A to 1 in A, B, C
    // leaves B, C and then gives B, A, C; a huge index is clamped to 2 and puts it last.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    markDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}
void Transform::setLocalPose(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    markDirty();
}

// Relies on the rule that everything below a dirty transform is dirty too. update() keeps it by
// cleaning the parent before the child.
void Transform::markDirty() {
    ++version_;
    if (dirty_) {
        // Children of a dirty transform are dirty already; still bump their versions.
        for (auto* c : children_)
            c->markDirty();
        return;
    }
    dirty_ = true;
    for (auto* c : children_)
        c->markDirty();
}

unsigned Transform::version() const {
    return version_;
}

void Transform::update() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->update();
        rotation_ = (parent_->rotation_ * localRotation_).normalized();
        const Vec3 ps = parent_->lossyScale_;
        // World scale is multiplied per axis and leaves out the skew that a rotated child of an
        // unevenly scaled parent gets; localToWorld_ is the full matrix product and does carry it.
        lossyScale_ = {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
        localToWorld_ = parent_->localToWorld_ * Mat4::trs(localPosition_, localRotation_, localScale_);
        position_ = parent_->localToWorld_.multiplyPoint3x4(localPosition_);
    } else {
        rotation_ = localRotation_;
        lossyScale_ = localScale_;
        position_ = localPosition_;
        localToWorld_ = Mat4::trs(localPosition_, localRotation_, localScale_);
    }
    dirty_ = false;
}

Vec3 Transform::position() const {
    update();
    return position_;
}
Quat Transform::rotation() const {
    update();
    return rotation_;
}
Vec3 Transform::lossyScale() const {
    update();
    return lossyScale_;
}
const Mat4& Transform::localToWorld() const {
    update();
    return localToWorld_;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q);
}

// Both local fields are written before the single markDirty(), so the subtree is walked once and
// version_ rises by one, not two.
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    if (parent_) {
        localPosition_ = parent_->inverseTransformPoint(p);
        localRotation_ = (parent_->rotation().inverse() * q).normalized();
    } else {
        localPosition_ = p;
        localRotation_ = q.normalized();
    }
    markDirty();
}

// With position 10 and scale 2 on an unrotated axis, world 14 gives (14 - 10) / 2 = 2. An axis
// with scale 0 returns 0.
Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    // Undo translation, rotation and scale in turn: exact for the unskewed case.
    update();
    Vec3 local = rotation_.inverse() * (p - position_);
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(local.x, lossyScale_.x), div(local.y, lossyScale_.y), div(local.z, lossyScale_.z)};
}

Vec3 Transform::inverseTransformVector(Vec3 v) const {
    update();
    Vec3 local = rotation_.inverse() * v;
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(local.x, lossyScale_.x), div(local.y, lossyScale_.y), div(local.z, lossyScale_.z)};
}

void Transform::translate(Vec3 delta, Space space) {
    // Only the direction is rotated, so a delta of length 1 moves the entity 1 world unit whatever
    // its scale.
    if (space == Space::Self) delta = transformDirection(delta);
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    const Quat q = Quat::euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; the world branch
        // multiplies on the left to turn about the world's axes.
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * Quat::angleAxis(degrees, axis));
    } else {
        setRotation(Quat::angleAxis(degrees, axis) * rotation());
    }
}

// Swings the position about the point and turns the entity by the same angle. Half a turn about
// the y axis through the origin takes (1, 0, 0) to (-1, 0, 0).
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = Quat::angleAxis(degrees, axis);
    const Vec3 offset = position() - point;
    setPositionAndRotation(point + q * offset, q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (dir.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

} // namespace vl
