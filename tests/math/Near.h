/*
 * Prints vectors and quaternions and compares them within a tolerance. The comparisons return a
 * GoogleTest assertion result, so a failed EXPECT_TRUE shows both values and the tolerance instead
 * of just false. The stream operators sit in the same namespace as the math types, so
 * argument-dependent lookup finds them from inside GoogleTest as well.
 */
#pragma once
// Tolerance comparisons for the math tests, printing the whole value on failure.
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace vl {
inline std::ostream& operator<<(std::ostream& os, Vec2 v) {
    return os << "(" << v.x << ", " << v.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quat q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
} // namespace vl

namespace vl::test {

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float eps = 1e-5f) {
    // The limit applies to each component, not to the distance, and a difference equal to eps
    // passes. A NaN fails the comparison, so it is reported as a mismatch.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (eps " << eps << ")";
}

inline ::testing::AssertionResult near(Vec2 a, Vec2 b, float eps = 1e-5f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (eps " << eps << ")";
}

// Same rotation (q and -q agree).
inline ::testing::AssertionResult sameRotation(Quat a, Quat b, float eps = 1e-5f) {
    if (approxEqual(a, b, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (eps " << eps << ")";
}

} // namespace vl::test
