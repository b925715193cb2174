/*
 * Defines the vector operations that need a square root, an arctangent or a division guard, plus
 * the 3-D damped spring. Each shared algorithm is written once as a template over the vector type,
 * and the public overloads only forward to it, so a change to a template reaches every dimension
 * that uses it. The templates need length, lengthSquared, dot and the arithmetic operators from
 * the vector type. Degenerate input is tested before each division by a length.
 */
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {
// Below this length a vector has no usable direction.
constexpr float kMinNormalizeLength = 1e-5f;

template <class V> V normalizedOf(V v) {
    const float len = v.length();
    return len < kMinNormalizeLength ? V{} : v / len;
}

template <class V> V moveTowardsOf(V current, V target, float maxDelta) {
    const V diff = target - current;
    const float dist = diff.length();
    // The zero test matters when maxDelta is negative: the first test then fails even at distance
    // 0, and the division below would produce NaN.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + diff * (maxDelta / dist);
}

template <class V> V clampLengthOf(V v, float maxLength) {
    maxLength = std::max(0.0f, maxLength);
    const float sq = v.lengthSquared();
    // Comparing squares avoids a root for short vectors. A zero vector also leaves here, so the
    // divisor below is positive. For (3, 4) and a limit of 2, 25 exceeds 4 and the factor is 2 /
    // 5.
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}

template <class V> V projectOf(V v, V onNormal) {
    const float sq = dot(onNormal, onNormal);
    if (sq < 1e-15f) return V{};
    // Dividing by the squared length means onNormal need not be unit: (3, 4, 0) onto (2, 0, 0)
    // gives 6 / 4 = 1.5 times onNormal, or (3, 0, 0).
    return onNormal * (dot(v, onNormal) / sq);
}
} // namespace

Vec2 Vec2::normalized() const {
    return normalizedOf(*this);
}
Vec3 Vec3::normalized() const {
    return normalizedOf(*this);
}
Vec4 Vec4::normalized() const {
    return normalizedOf(*this);
}

Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta) {
    return moveTowardsOf(current, target, maxDelta);
}
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    return moveTowardsOf(current, target, maxDelta);
}
Vec4 moveTowards(Vec4 current, Vec4 target, float maxDelta) {
    return moveTowardsOf(current, target, maxDelta);
}

Vec2 clampLength(Vec2 v, float maxLength) {
    return clampLengthOf(v, maxLength);
}
Vec3 clampLength(Vec3 v, float maxLength) {
    return clampLengthOf(v, maxLength);
}

Vec3 project(Vec3 v, Vec3 onNormal) {
    return projectOf(v, onNormal);
}
Vec4 project(Vec4 v, Vec4 onNormal) {
    return projectOf(v, onNormal);
}
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) {
    // A near-zero normal projects to zero, so v comes back unchanged.
    return v - project(v, planeNormal);
}

// atan2 of |cross| and dot stays accurate for tiny and near-180 angles, where acos does not.
float angle(Vec2 a, Vec2 b) {
    if (a.lengthSquared() == 0.0f || b.lengthSquared() == 0.0f) return 0.0f;
    return std::atan2(std::fabs(cross(a, b)), dot(a, b)) * math::rad2deg;
}

float signedAngle(Vec2 from, Vec2 to) {
    // sign maps 0 to 1, so exactly opposite vectors give 180 rather than 0.
    return angle(from, to) * math::sign(cross(from, to));
}

float angle(Vec3 a, Vec3 b) {
    if (a.lengthSquared() == 0.0f || b.lengthSquared() == 0.0f) return 0.0f;
    return std::atan2(cross(a, b).length(), dot(a, b)) * math::rad2deg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    // The axis only picks the sign and does not affect the size of the angle; an axis
    // perpendicular to the cross product gives a positive result.
    return angle(from, to) * math::sign(dot(axis, cross(from, to)));
}

} // namespace vl

namespace vl::math {

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 originalTarget = target;
    // Limiting the length of the whole offset, rather than each component, keeps the pull pointing
    // straight at the target.
    const Vec3 change = clampLength(current - target, std::max(0.0f, maxSpeed) * smoothTime);
    // The spring works towards this possibly nearer point, which is why the real target was saved
    // for the overshoot test.
    target = current - change;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    // temp has to be computed from the old velocity before this line overwrites it, since the
    // position below uses it too.
    velocity = (velocity - omega * temp) * decay;
    Vec3 output = target + (change + temp) * decay;
    // Passed the real target along the direction of travel: stop on it instead.
    if (dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = Vec3::zero();
    }
    return output;
}

} // namespace vl::math
