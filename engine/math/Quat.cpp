#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {
constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Wraps degrees into [0, 360); rounding of a tiny negative angle would otherwise give 360.
float wrapDegrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    const float f = static_cast<float>(r);
    return f >= 360.0f ? 0.0f : f;
}

// Quaternion from an orthonormal basis (the columns of a rotation matrix).
Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Matrix element (row, col): column 0 is r, 1 is u, 2 is f.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Pick the largest diagonal term to divide by, for accuracy near 180 degrees.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat negated(Quat q) {
    return {-q.x, -q.y, -q.z, -q.w};
}
} // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.normalized();
    if (n == Vec3::zero()) return identity();
    const double half = degrees * kDeg2Rad * 0.5;
    const float s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

Quat Quat::euler(float x, float y, float z) {
    return angleAxis(y, Vec3::up()) * angleAxis(x, Vec3::right()) * angleAxis(z, Vec3::forward());
}

Vec3 Quat::eulerAngles() const {
    // Work in double from the rotation matrix R = Ry * Rx * Rz, whose entries are
    // R12 = -sin x, R10 = cos x sin z, R11 = cos x cos z, R02 = sin y cos x, R22 = cos y cos x.
    const Quat q = normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double r12 = 2 * (qy * qz - qw * qx);
    const double r10 = 2 * (qx * qy + qw * qz);
    const double r11 = 1 - 2 * (qx * qx + qz * qz);
    const double r02 = 2 * (qx * qz + qw * qy);
    const double r22 = 1 - 2 * (qx * qx + qy * qy);
    const double cosX = std::sqrt(r10 * r10 + r11 * r11);
    const double pitch = std::atan2(-r12, cosX);
    double yaw = 0, roll = 0;
    // Float input carries ~1e-7 noise, so below ~sqrt(noise) the split between yaw and roll
    // is meaningless: fold the roll into the yaw (R = Ry(y - z) Rx(+-90)).
    if (cosX > 3e-4) {
        yaw = std::atan2(r02, r22);
        roll = std::atan2(r10, r11);
    } else {
        const double r00 = 1 - 2 * (qy * qy + qz * qz);
        const double r20 = 2 * (qx * qz - qw * qy);
        yaw = std::atan2(-r20, r00);
    }
    return {wrapDegrees(pitch * kRad2Deg), wrapDegrees(yaw * kRad2Deg), wrapDegrees(roll * kRad2Deg)};
}

void Quat::toAngleAxis(float& degrees, Vec3& axis) const {
    const Quat q = normalized();
    const double sinHalf = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    if (sinHalf < 1e-7) {
        degrees = 0.0f;
        axis = Vec3::right();
        return;
    }
    degrees = static_cast<float>(2.0 * std::atan2(sinHalf, double(q.w)) * kRad2Deg);
    axis = Vec3{static_cast<float>(q.x / sinHalf), static_cast<float>(q.y / sinHalf),
                static_cast<float>(q.z / sinHalf)};
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    const Vec3 f = from.normalized();
    const Vec3 t = to.normalized();
    if (f == Vec3::zero() || t == Vec3::zero()) return identity();
    const float d = dot(f, t);
    if (d < -0.999999f) {
        // Opposite directions: any axis perpendicular to `from` works; prefer one about up.
        Vec3 axis = cross(Vec3::up(), f);
        if (axis.lengthSquared() < 1e-6f) axis = cross(Vec3::right(), f);
        return angleAxis(180.0f, axis);
    }
    const Vec3 c = cross(f, t);
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return identity();
    const Vec3 r = cross(up, f).normalized();
    if (r == Vec3::zero()) return fromToRotation(Vec3::forward(), f);
    return fromBasis(r, cross(f, r), f);
}

Quat Quat::inverse() const {
    const float n = dot(*this, *this);
    if (n < 1e-30f) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quat Quat::normalized() const {
    const float n = std::sqrt(dot(*this, *this));
    if (!(n > 1e-12f)) return identity();
    return {x / n, y / n, z / n, w / n};
}

bool approxEqual(Quat a, Quat b, float eps) {
    auto close = [eps](Quat p, Quat q) {
        return std::fabs(p.x - q.x) <= eps && std::fabs(p.y - q.y) <= eps && std::fabs(p.z - q.z) <= eps &&
               std::fabs(p.w - q.w) <= eps;
    };
    return close(a, b) || close(a, negated(b));
}

float angle(Quat a, Quat b) {
    // The relative rotation's half angle from atan2 keeps small angles accurate.
    const Quat r = a.normalized().inverse() * b.normalized();
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * math::rad2deg;
}

Quat nlerp(Quat a, Quat b, float t) {
    t = math::clamp01(t);
    if (dot(a, b) < 0.0f) b = negated(b);
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

Quat lerp(Quat a, Quat b, float t) {
    return nlerp(a, b, t);
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
    a = a.normalized();
    b = b.normalized();
    double d = dot(a, b);
    if (d < 0) {
        b = negated(b);
        d = -d;
    }
    double wa = 1.0 - t, wb = t;
    // Nearly the same rotation: the sine weights lose precision, and a line is exact enough.
    if (d < 0.9999) {
        const double theta = std::acos(std::min(d, 1.0));
        const double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    const auto fa = static_cast<float>(wa), fb = static_cast<float>(wb);
    return Quat{a.x * fa + b.x * fb, a.y * fa + b.y * fb, a.z * fa + b.z * fb, a.w * fa + b.w * fb}
        .normalized();
}

Quat slerp(Quat a, Quat b, float t) {
    return slerpUnclamped(a, b, math::clamp01(t));
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float total = angle(from, to);
    if (total == 0.0f || maxDegrees >= total) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

} // namespace vl
