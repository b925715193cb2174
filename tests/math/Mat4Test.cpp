/*
 * Checks 4x4 matrices by sending known points through them and comparing the results with values
 * worked out separately. One group builds matrices from position, rotation and scale, then tests
 * them against the same steps done with quaternions and vectors, and against their own inverses.
 * Another checks the projections at the edges of the volume they map, and the view matrix against
 * known world points and a camera transform. Tolerances widen where large coordinates or small
 * scales cost float precision.
 */
#include "engine/math/Mat4.h"
#include "tests/math/Near.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vl;
using vl::test::near;

namespace {

::testing::AssertionResult nearIdentity(const Mat4& m, float eps = 1e-5f) {
    // The failure message gives the first element out of tolerance by its flat index, which counts
    // down the columns: element 12 is row 0, column 3.
    const Mat4 id = Mat4::identity();
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m.m[i] - id.m[i]) > eps)
            return ::testing::AssertionFailure() << "element " << i << " is " << m.m[i];
    return ::testing::AssertionSuccess();
}

struct Transform {
    Vec3 pos;
    Quat rot;
    Vec3 scale;
};

// The rows go from no change, to rotation with translation, to uneven scale far from the origin,
// to a scale small enough to make the determinant only 0.000001.
const Transform kTransforms[] = {
    {{0, 0, 0}, Quat::identity(), {1, 1, 1}},
    {{1, 2, 3}, Quat::euler(30, 45, 60), {1, 1, 1}},
    {{-5, 0.5f, 100}, Quat::euler(10, 200, -30), {2, 3, 0.5f}},
    {{0.001f, 0, 0}, Quat::angleAxis(90, Vec3::up()), {0.01f, 0.01f, 0.01f}},
};

TEST(Mat4, LayoutIsColumnMajor) {
    const Mat4 t = Mat4::translation(Vec3{7, 8, 9});
    // The arguments are row, then column, and the flat index is column * 4 + row, so (0, 3) is
    // m[12].
    EXPECT_EQ(t.at(0, 3), 7.0f);
    EXPECT_EQ(t.m[12], 7.0f);
    EXPECT_EQ(t.m[13], 8.0f);
    EXPECT_EQ(t.m[14], 9.0f);
    EXPECT_EQ(t.column(3), (Vec4{7, 8, 9, 1}));
    EXPECT_EQ(t.row(0), (Vec4{1, 0, 0, 7}));
    EXPECT_EQ(t.transpose().at(3, 0), 7.0f);
    EXPECT_EQ(t.transpose().transpose(), t);
}

TEST(Mat4, TrsMatchesRotatingByHand) {
    const Vec3 p{0.5f, -1, 2};
    for (const Transform& tr : kTransforms) {
        const Mat4 m = Mat4::trs(tr.pos, tr.rot, tr.scale);
        // The order is scale, rotate, translate. With an uneven scale, rotating first would give a
        // different point.
        const Vec3 byHand = tr.rot * scale(p, tr.scale) + tr.pos;
        EXPECT_TRUE(near(m.multiplyPoint3x4(p), byHand, 1e-4f));
        EXPECT_TRUE(near(m.multiplyPoint(p), byHand, 1e-4f));
        // A direction has no position, so the translation must drop out while rotation and scale
        // still apply.
        EXPECT_TRUE(near(m.multiplyVector(p), tr.rot * scale(p, tr.scale), 1e-4f));
        // The same as composing the three parts.
        const Mat4 composed = Mat4::translation(tr.pos) * Mat4::rotation(tr.rot) * Mat4::scaling(tr.scale);
        EXPECT_TRUE(near(composed.multiplyPoint(p), byHand, 1e-4f));
    }
}

TEST(Mat4, TrsTimesInverseIsIdentity) {
    for (const Transform& tr : kTransforms) {
        const Mat4 m = Mat4::trs(tr.pos, tr.rot, tr.scale);
        EXPECT_TRUE(nearIdentity(m * m.inverse(), 1e-4f)) << tr.pos;
        EXPECT_TRUE(nearIdentity(m.inverse() * m, 1e-4f)) << tr.pos;
        const Vec3 p{3, -4, 5};
        EXPECT_TRUE(near(m.inverse().multiplyPoint(m.multiplyPoint(p)), p, 1e-3f));
    }
}

TEST(Mat4, InverseFarFromTheOrigin) {
    // a camera 4 km out on the test ground: the translation says nothing about invertibility
    const Mat4 m = Mat4::trs(Vec3{0, 2.6f, -3807.5f}, Quat::euler(12, 0, 0), Vec3::one());
    // The camera's own position must come back as the origin of its local space.
    EXPECT_TRUE(near(m.inverse().multiplyPoint3x4(Vec3{0, 2.6f, -3807.5f}), Vec3{}, 1e-3f));
    // The determinant is 0.01 cubed, about 0.000001, yet the matrix is invertible. A singularity
    // test with too coarse a threshold would reject it.
    const Mat4 tiny = Mat4::trs(Vec3{1e5f, 0, 0}, Quat::identity(), Vec3{0.01f, 0.01f, 0.01f});
    EXPECT_TRUE(nearIdentity(tiny * tiny.inverse(), 1e-3f));
}

TEST(Mat4, InverseOfProjectionAndSingular) {
    const Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.1f, 1000);
    EXPECT_TRUE(nearIdentity(p * p.inverse(), 1e-3f));
    // Flattening y loses information, so no inverse exists. The result is then exactly the zero
    // matrix, which a caller can test for.
    EXPECT_EQ(Mat4::scaling(Vec3{1, 0, 1}).inverse(), Mat4::zero());
    EXPECT_EQ(Mat4::zero().inverse(), Mat4::zero());
    EXPECT_NEAR(Mat4::scaling(Vec3{2, 3, 4}).determinant(), 24.0f, 1e-5f);
}

TEST(Mat4, ProductComposesRightFirst) {
    const Mat4 a = Mat4::trs(Vec3{1, 0, 0}, Quat::angleAxis(90, Vec3::up()), Vec3::one());
    const Mat4 b = Mat4::trs(Vec3{0, 0, 5}, Quat::identity(), Vec3{2, 2, 2});
    const Vec3 p{1, 1, 1};
    // b acts first: (1, 1, 1) is doubled and moved to (2, 2, 7). Then a turns it to (7, 2, -2) and
    // moves it to (8, 2, -2).
    EXPECT_TRUE(near((a * b).multiplyPoint(p), a.multiplyPoint(b.multiplyPoint(p)), 1e-5f));
    EXPECT_EQ(a * Mat4::identity(), a);
    // With w = 1 the origin picks up the translation column.
    EXPECT_EQ(a * Vec4::fromVec3(Vec3::zero(), 1), (Vec4{1, 0, 0, 1}));
}

TEST(Mat4, PerspectiveMapsFrustumToClipCube) {
    const float fov = 90, aspect = 2, n = 1, f = 101;
    const Mat4 p = Mat4::perspective(fov, aspect, n, f);
    // Depth after the divide by w runs from -1 at the near plane to 1 at the far plane, not from 0
    // to 1.
    EXPECT_TRUE(near(p.multiplyPoint(Vec3{0, 0, n}), Vec3{0, 0, -1}));
    EXPECT_TRUE(near(p.multiplyPoint(Vec3{0, 0, f}), Vec3{0, 0, 1}, 1e-4f));
    // With a 90 degree vertical fov the top edge at depth z is y = z; the side edge x = aspect * z.
    EXPECT_TRUE(near(p.multiplyPoint(Vec3{0, 10, 10}).xy(), Vec2{0, 1}));
    // At depth 10 the half height is 10, and aspect 2 makes the half width 20, so x = -20 lies on
    // the left edge.
    EXPECT_TRUE(near(p.multiplyPoint(Vec3{-20, 0, 10}).xy(), Vec2{-1, 0}));
    // Points in front have positive w (the view looks down +z).
    EXPECT_GT((p * Vec4{0, 0, 5, 1}).w, 0.0f);
}

TEST(Mat4, OrthoMapsBoxToClipCube) {
    const Mat4 o = Mat4::ortho(-4, 4, -2, 2, 0.5f, 10.5f);
    EXPECT_TRUE(near(o.multiplyPoint(Vec3{-4, -2, 0.5f}), Vec3{-1, -1, -1}));
    EXPECT_TRUE(near(o.multiplyPoint(Vec3{4, 2, 10.5f}), Vec3{1, 1, 1}));
    // The middle of the box, with depth (0.5 + 10.5) / 2 = 5.5, lands on the origin because the
    // mapping is linear.
    EXPECT_TRUE(near(o.multiplyPoint(Vec3{0, 0, 5.5f}), Vec3{0, 0, 0}));
}

TEST(Mat4, LookAtPutsTargetOnPlusZ) {
    struct Case {
        Vec3 eye, target, up, world, view;
    };
    const Case cases[] = {
        {{0, 0, -10}, {0, 0, 0}, Vec3::up(), {0, 0, 0}, {0, 0, 10}},
        {{0, 0, -10}, {0, 0, 0}, Vec3::up(), {1, 2, -10}, {1, 2, 0}},
        // Looking along -x, the camera's right is world +z.
        {{5, 0, 0}, {0, 0, 0}, Vec3::up(), {5, 0, 1}, {1, 0, 0}},
        {{5, 0, 0}, {0, 0, 0}, Vec3::up(), {0, 0, 0}, {0, 0, 5}},
        // Looking straight down still gives a proper rotation.
        {{0, 10, 0}, {0, 0, 0}, Vec3::up(), {0, 0, 0}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        const Mat4 v = Mat4::lookAt(c.eye, c.target, c.up);
        EXPECT_TRUE(near(v.multiplyPoint(c.world), c.view, 1e-5f)) << c.eye << " " << c.world;
        // A determinant of 1 rules out scaling and mirroring, which a single mapped point could
        // miss.
        EXPECT_NEAR(v.determinant(), 1.0f, 1e-5f);
    }
}

TEST(Mat4, LookAtIsTheInverseOfTheCameraTransform) {
    const Vec3 eye{3, 4, -7}, target{-1, 0, 2};
    const Mat4 camera = Mat4::trs(eye, Quat::lookRotation(target - eye), Vec3::one());
    // The camera matrix takes local to world and the view matrix takes world to local, so their
    // product must cancel. This also ties the up handling of lookAt to that of lookRotation.
    EXPECT_TRUE(nearIdentity(Mat4::lookAt(eye, target) * camera, 1e-5f));
}

} // namespace
