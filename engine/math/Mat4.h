#pragma once
// 4x4 float matrix, column-major (m[col * 4 + row]), for column vectors: M * v.
// Projections are left-handed with the view looking down +z and clip-space depth -1..1.
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace vl {

struct Mat4 {
    float m[16] = {};

    static constexpr Mat4 identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
    static constexpr Mat4 zero() { return {}; }
    // Translation * rotation * scale: scales first, then rotates, then moves.
    static Mat4 trs(Vec3 pos, Quat rot, Vec3 scale);
    static Mat4 translation(Vec3 pos) { return trs(pos, Quat::identity(), Vec3::one()); }
    static Mat4 rotation(Quat rot) { return trs(Vec3::zero(), rot, Vec3::one()); }
    static Mat4 scaling(Vec3 scale) { return trs(Vec3::zero(), Quat::identity(), scale); }
    // Vertical field of view in degrees; maps z = near to depth -1 and z = far to +1.
    static Mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
    static Mat4 ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // World-to-view matrix for a camera at eye looking at target: in view space the camera
    // sits at the origin looking along +z with up along +y. If up is parallel to the view
    // direction another up is chosen so the matrix stays a rotation.
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::up());

    constexpr float& at(int row, int col) { return m[col * 4 + row]; }
    constexpr float at(int row, int col) const { return m[col * 4 + row]; }
    constexpr Vec4 column(int col) const { return {at(0, col), at(1, col), at(2, col), at(3, col)}; }
    constexpr Vec4 row(int r) const { return {at(r, 0), at(r, 1), at(r, 2), at(r, 3)}; }

    // Full transform with the perspective divide (skipped when w is 0).
    Vec3 multiplyPoint(Vec3 p) const;
    // Affine transform: ignores the bottom row (faster, for non-projective matrices).
    constexpr Vec3 multiplyPoint3x4(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // Directions: the upper 3x3 only, no translation.
    constexpr Vec3 multiplyVector(Vec3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }

    float determinant() const;
    // The inverse, or the zero matrix when this one is singular (determinant ~ 0).
    Mat4 inverse() const;
    Mat4 transpose() const;
};

Mat4 operator*(const Mat4& a, const Mat4& b);
Vec4 operator*(const Mat4& a, Vec4 v);
bool operator==(const Mat4& a, const Mat4& b);
inline bool operator!=(const Mat4& a, const Mat4& b) {
    return !(a == b);
}

} // namespace vl
