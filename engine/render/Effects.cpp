/*
 * Ages a trail's points once per late frame, drops the expired ones, then records the current
 * position if the entity has moved far enough.
 */
#include "engine/render/Effects.h"

#include "engine/core/World.h"

namespace vl {

void Trail::onLateFrame() {
    const float dt = world().clock().deltaTime();
    for (auto& a : ages_)
        a += dt;
    // Points are appended in time order, so the oldest is in front and the loop can stop at the
    // first one still young enough. Both lists shrink together to keep their indices matched.
    while (!ages_.empty() && ages_.front() > time) {
        ages_.erase(ages_.begin());
        points_.erase(points_.begin());
    }
    if (!emitting) {
        if (autodestruct && points_.empty()) world().destroy(entity());
        return;
    }
    const Vec3 p = transform().position();
    if (points_.empty() || distance(points_.back(), p) >= minVertexDistance) {
        points_.push_back(p);
        ages_.push_back(0);
    }
}

} // namespace vl
