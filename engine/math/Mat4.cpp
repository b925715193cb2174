/*
 * Builds, combines and inverts 4x4 transforms. Most code goes through at(row, col), which hides
 * the column-major storage, while trs() fills that storage directly, one column after another.
 * determinant() and inverse() share one set of 2x2 minors, so a change to their layout affects
 * both. Results are built in a separate matrix and the operands stay unchanged.
 */
#include "engine/math/Mat4.h"

#include <cmath>

namespace vl {

Mat4 Mat4::trs(Vec3 pos, Quat rot, Vec3 scale) {
    // Each column is where a unit axis lands after scaling and rotating; the position fills the
    // last column, so it is neither scaled nor rotated.
    const Vec3 r = rot * Vec3::right() * scale.x;
    const Vec3 u = rot * Vec3::up() * scale.y;
    const Vec3 f = rot * Vec3::forward() * scale.z;
    return {{r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, pos.x, pos.y, pos.z, 1}};
}

Mat4 Mat4::perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovDegrees * math::deg2rad * 0.5f);
    const float depth = farPlane - nearPlane;
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // With near 1 and far 3 the two depth entries are 2 and -3: z = 1 gives -1 / 1 = -1 and z = 3
    // gives 3 / 3 = 1 after the divide by w.
    p.at(2, 2) = (farPlane + nearPlane) / depth;
    p.at(2, 3) = -2.0f * farPlane * nearPlane / depth;
    p.at(3, 2) = 1.0f; // w = view z: left-handed, the camera looks down +z
    return p;
}

Mat4 Mat4::ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    Mat4 o = identity();
    o.at(0, 0) = 2.0f / (right - left);
    o.at(1, 1) = 2.0f / (top - bottom);
    o.at(2, 2) = 2.0f / (farPlane - nearPlane);
    // The offset recentres the range after scaling: left 0 and right 10 give scale 0.2 and offset
    // -1, so x = 10 maps to 1. Opposite planes must differ, as their distance is a divisor.
    o.at(0, 3) = -(right + left) / (right - left);
    o.at(1, 3) = -(top + bottom) / (top - bottom);
    o.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return o;
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = (target - eye).normalized();
    // When eye and target coincide there is no direction to normalise, so +z stands in.
    if (f == Vec3::zero()) f = Vec3::forward();
    Vec3 r = cross(up, f).normalized();
    // Reached when up is zero or parallel to f. World up serves unless f is nearly vertical, where
    // forward is used, so the second cross product cannot vanish.
    if (r == Vec3::zero()) r = cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::forward(), f).normalized();
    const Vec3 u = cross(f, r);
    // The rows are the camera axes, so this is the inverse of the camera's rotation and position.
    Mat4 v = identity();
    const Vec3 axes[3] = {r, u, f};
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        v.at(row, 3) = -dot(axes[row], eye);
    }
    return v;
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
    const Vec4 r = *this * Vec4::fromVec3(p, 1.0f);
    if (r.w == 0.0f) return r.xyz();
    return r.xyz() / r.w;
}

namespace {
// The 2x2 minors of the top row pair (s) and the bottom row pair (c): the determinant and the
// inverse are both built from them (Laplace expansion).
struct Minors {
    float s0, s1, s2, s3, s4, s5;
    float c0, c1, c2, c3, c4, c5;
    // Each minor pairs with the one over the other two columns: s0 (columns 0, 1) goes with c5
    // (columns 2, 3).
    float determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

Minors minorsOf(const Mat4& m) {
    const auto a = [&m](int r, int c) { return m.at(r, c); };
    Minors n;
    n.s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    n.s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    n.s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    n.s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    n.s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    n.s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    n.c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    n.c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    n.c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    n.c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    n.c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    n.c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    return n;
}
} // namespace

float Mat4::determinant() const {
    return minorsOf(*this).determinant();
}

Mat4 Mat4::inverse() const {
    const auto a = [this](int r, int c) { return at(r, c); };
    const Minors n = minorsOf(*this);
    const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = n;
    const float det = n.determinant();
    // Relative test so that small but well-conditioned matrices (tiny scales) still invert. The
    // translation column is left out of the scale: moving a matrix far from the origin (a camera
    // kilometres out) does not change how invertible it is.
    float largest = 0.0f;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (c < 3 || r == 3) largest = std::fmax(largest, std::fabs(at(r, c)));
    // Negated so that a NaN determinant also returns zero. A uniform scale of 0.001 has
    // determinant 1e-9 and largest 1 from the corner element, so it clears the 1e-12 limit.
    if (!(std::fabs(det) > 1e-12f * largest * largest * largest * largest)) return zero();
    const float k = 1.0f / det;

    Mat4 r;
    // Adjugate over determinant: result columns 0 and 1 combine elements of the top rows with the
    // c minors, columns 2 and 3 the bottom rows with the s minors.
    r.at(0, 0) = (a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3) * k;
    r.at(0, 1) = (-a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3) * k;
    r.at(0, 2) = (a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3) * k;
    r.at(0, 3) = (-a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3) * k;
    r.at(1, 0) = (-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1) * k;
    r.at(1, 1) = (a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1) * k;
    r.at(1, 2) = (-a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1) * k;
    r.at(1, 3) = (a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1) * k;
    r.at(2, 0) = (a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0) * k;
    r.at(2, 1) = (-a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0) * k;
    r.at(2, 2) = (a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0) * k;
    r.at(2, 3) = (-a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0) * k;
    r.at(3, 0) = (-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0) * k;
    r.at(3, 1) = (a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0) * k;
    r.at(3, 2) = (-a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0) * k;
    r.at(3, 3) = (a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0) * k;
    return r;
}

Mat4 Mat4::transpose() const {
    Mat4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.at(r, c) = at(c, r);
    return t;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Column c of the result is a applied to column c of b, so a * b applies b first.
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.at(r, k) * b.at(k, c);
            out.at(r, c) = sum;
        }
    return out;
}

Vec4 operator*(const Mat4& a, Vec4 v) {
    Vec4 out;
    for (int r = 0; r < 4; ++r)
        out[r] = a.at(r, 0) * v.x + a.at(r, 1) * v.y + a.at(r, 2) * v.z + a.at(r, 3) * v.w;
    return out;
}

bool operator==(const Mat4& a, const Mat4& b) {
    // Exact comparison: rounding differences count, and a NaN element makes a matrix unequal to
    // itself.
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

} // namespace vl
