/*
 * Box operations that work on the min and max corners, derived from centre and extents at each
 * call; encapsulating rebuilds the box from the widened corners.
 */
#include "engine/math/Bounds.h"

namespace vl {

void Bounds::encapsulate(Vec3 point) {
    *this = fromMinMax(vl::min(min(), point), vl::max(max(), point));
}

void Bounds::encapsulate(const Bounds& other) {
    *this = fromMinMax(vl::min(min(), other.min()), vl::max(max(), other.max()));
}

bool Bounds::contains(Vec3 point) const {
    const Vec3 lo = min(), hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::intersects(const Bounds& other) const {
    const Vec3 lo = min(), hi = max(), olo = other.min(), ohi = other.max();
    return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

Vec3 Bounds::closestPoint(Vec3 point) const {
    // Clamps each axis: with a box from 0 to 2, x = 5 gives 2 and x = 1 stays 1.
    return vl::max(min(), vl::min(point, max()));
}

float Bounds::sqrDistance(Vec3 point) const {
    return (closestPoint(point) - point).lengthSquared();
}

void Bounds::expand(float amount) {
    // Half goes on each side: amount 2 moves every face out by 1.
    extents += Vec3::one() * (amount * 0.5f);
}

void Bounds::expand(Vec3 amount) {
    extents += amount * 0.5f;
}

} // namespace vl
