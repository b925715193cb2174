#pragma once
// Unit quaternion rotation in the left-handed world (x right, y up, z forward).
// A positive angle about an axis turns clockwise when seen from the axis' positive end
// looking toward the origin: angleAxis(90, up) * forward == right. `a * b` applies b first.
#include "engine/math/Vec3.h"

namespace vl {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // Euler angles in degrees, applied z first, then x, then y:
    // euler(x, y, z) == angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward).
    static Quat euler(float x, float y, float z);
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Rotation of `degrees` about axis (normalised here); identity for a zero axis.
    static Quat angleAxis(float degrees, Vec3 axis);
    // Shortest rotation taking direction `from` to direction `to`; identity if either is zero.
    static Quat fromToRotation(Vec3 from, Vec3 to);
    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    // Identity for a zero forward; when up is parallel to forward, the shortest turn from
    // the world forward is used instead.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // The euler angles (see euler()) read back, each in [0, 360). At +-90 degrees pitch the
    // roll is folded into the yaw and read as 0.
    Vec3 eulerAngles() const;
    // Angle in [0, 360] degrees and unit axis; a near-identity rotation gives 0 about right().
    void toAngleAxis(float& degrees, Vec3& axis) const;
    Quat inverse() const;
    // Unit length, or identity when the length is too small to normalise.
    Quat normalized() const;
    void normalize() { *this = normalized(); }
};

constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by q (q is expected to be unit length).
constexpr Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}
// Exact component comparison; use approxEqual to compare rotations.
constexpr bool operator==(Quat a, Quat b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quat a, Quat b) {
    return !(a == b);
}
// Same rotation within eps per component, treating q and -q as the same rotation.
bool approxEqual(Quat a, Quat b, float eps = 1e-5f);

constexpr float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// Angle in degrees (0..180) of the rotation that takes a to b.
float angle(Quat a, Quat b);
// Component blend along the shortest path, t clamped to 0..1, result normalised.
Quat lerp(Quat a, Quat b, float t);
Quat nlerp(Quat a, Quat b, float t);
// Constant angular speed along the shortest path; t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
// As slerp, but t may leave 0..1 to extrapolate.
Quat slerpUnclamped(Quat a, Quat b, float t);
// Turns from toward to by at most maxDegrees, never past it (negative turns away).
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

} // namespace vl
