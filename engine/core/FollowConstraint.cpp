/*
 * Records the entity's pose relative to each source in activate(); apply() then carries those
 * offsets along with the sources and blends the results by weight.
 */
#include "engine/core/FollowConstraint.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace vl {

void FollowConstraint::addSource(Entity& source, float weight) {
    sources_.push_back({source.ref(), weight, Vec3::zero(), Quat::identity()});
}

void FollowConstraint::activate() {
    const Transform& self = transform();
    for (auto& s : sources_) {
        if (Entity* e = s.entity.get()) {
            const Transform& t = e->transform();
            s.positionOffset = t.inverseTransformPoint(self.position());
            s.rotationOffset = t.rotation().inverse() * self.rotation();
        }
    }
    active_ = true;
}

void FollowConstraint::apply() {
    if (!active_) return;
    float total = 0;
    Vec3 position = Vec3::zero();
    Quat rotation = Quat::identity();
    for (const auto& s : sources_) {
        Entity* e = s.entity.get();
        // Written as a negation so that a NaN weight is skipped as well.
        if (!e || !(s.weight > 0)) continue;
        const Transform& t = e->transform();
        total += s.weight;
        position += t.transformPoint(s.positionOffset) * s.weight;
        // Blend the rotations in order, each by its share of the weight seen so far.
        rotation = slerp(rotation, t.rotation() * s.rotationOffset, s.weight / total);
    }
    if (total <= 0) return;
    transform().setPositionAndRotation(position / total, rotation);
}

} // namespace vl
