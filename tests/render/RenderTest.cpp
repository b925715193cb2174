/*
 * Checks materials, meshes, renderers, cameras and particle systems through their public calls.
 * Several tests turn on the difference between shared objects, where a change shows on every user,
 * and copies that belong to one renderer or slot. The mesh test needs no world, while the others
 * place components on entities in a TestWorld. Particle results depend on game time, so those
 * tests step a set number of frames and compare counts worked out from rate, duration and time
 * scale.
 */
#include "engine/render/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/FrameSettings.h"
#include "engine/render/Light.h"
#include "engine/render/Particles.h"
#include "engine/render/Renderer.h"
#include "tests/core/TestWorld.h"
#include "tests/math/Near.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(Materials, InstanceMaterialsLeaveTheSharedOnesUntouched) {
    test::TestWorld w;
    auto paint = std::make_shared<Material>("Paint");
    paint->setColor(Color::red());
    auto glass = std::make_shared<Material>("Glass");
    auto& carA = w.world.createEntity("A").add<Renderer>();
    auto& carB = w.world.createEntity("B").add<Renderer>();
    carA.setSharedMaterials({paint, glass});
    carB.setSharedMaterials({paint, glass});

    // The first material() call moves carA from the shared materials to copies of its own. From
    // then on drawnMaterials() gives the copies, while sharedMaterials() still gives the
    // originals.
    auto mine = carA.material();
    ASSERT_NE(mine, paint);
    mine->setColor(Color::blue());
    mine->setFloat("metallic", 0.9f);
    mine->enableKeyword("EMISSION");
    EXPECT_EQ(paint->color(), Color::red());
    EXPECT_FALSE(paint->hasProperty("metallic"));
    EXPECT_FALSE(paint->isKeywordEnabled("EMISSION"));
    EXPECT_EQ(carB.drawnMaterials()[0], paint);

    // every slot got its own copy, once
    const auto& all = carA.materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], mine);
    EXPECT_NE(all[1], glass);
    EXPECT_EQ(all[1]->name(), "Glass (Instance)");
    EXPECT_EQ(carA.material(), mine);
    EXPECT_EQ(carA.sharedMaterials()[0], paint);

    // the shared material changing shows on the renderer still using it
    paint->setColor(Color::green());
    EXPECT_EQ(carB.drawnMaterials()[0]->color(), Color::green());
    EXPECT_EQ(carA.drawnMaterials()[0]->color(), Color::blue());
    // Reading a missing property is no error: a float gives 0 and a colour gives white. Use
    // hasProperty() to tell a missing value from a stored one.
    EXPECT_EQ(paint->getFloat("missing"), 0);
    EXPECT_EQ(paint->getColor("missing"), Color::white());
}

TEST(Meshes, RebuiltArraysReadBackWhateverTheOrderTheyWereSetIn) {
    Mesh m;
    // triangles first, then the vertices they name
    m.setTriangles({0, 1, 2, 2, 1, 3});
    EXPECT_FALSE(m.consistent());
    m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}});
    EXPECT_EQ(m.problem(), "");
    // A per-vertex array must be empty or have one entry per vertex, so one uv for four vertices
    // is reported.
    m.setUv({{0, 0}});
    EXPECT_EQ(m.problem(), "uv: 1 entries for 4 vertices");
    m.setUv({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    m.setColors(std::vector<Color>(4, Color::white()));
    m.recalculateNormals();
    m.recalculateBounds();
    ASSERT_EQ(m.normals().size(), 4u);
    // For the first triangle the edges from vertex 0 are (0,0,1) and (1,0,0); their cross product
    // is (0,1,0), which is up.
    for (auto n : m.normals())
        EXPECT_TRUE(test::near(n, {0, 1, 0})) << "clockwise from above faces up";
    EXPECT_TRUE(test::near(m.bounds().center, {0.5f, 0, 0.5f}));
    EXPECT_TRUE(test::near(m.bounds().extents, {0.5f, 0, 0.5f}));
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 2, 1, 3}));
    EXPECT_TRUE(m.consistent());

    // a rebuild with fewer vertices: the old triangles no longer fit until replaced
    m.setVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    EXPECT_EQ(m.problem(), "normals: 4 entries for 3 vertices");
    m.setNormals({});
    m.setUv({});
    m.setColors({});
    EXPECT_EQ(m.problem(), "triangles: index 3 has no vertex");
    m.recalculateNormals(); // skips the triangle that names a missing vertex
    EXPECT_TRUE(test::near(m.normals()[0], {0, 1, 0}));
    // Both indices name existing vertices, so it is the count, not a multiple of three, that is
    // reported.
    m.setTriangles({0, 1});
    EXPECT_EQ(m.problem(), "triangles: 2 indices is not whole triangles");
    m.clear();
    EXPECT_EQ(m.vertexCount(), 0u);
    EXPECT_TRUE(m.consistent());
    m.markDynamic();
    EXPECT_TRUE(m.dynamic());
}

TEST(Renderers, WorldBoundsFollowTheTransformAndFilterCopiesOnRequest) {
    test::TestWorld w;
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices({{-1, -1, -1}, {1, 1, 1}});
    mesh->recalculateBounds();
    auto& e = w.world.createEntity("Box");
    e.transform().setPosition({10, 0, 0});
    e.transform().setLocalScale({2, 2, 2});
    e.add<MeshSlot>().setSharedMesh(mesh);
    auto& r = e.add<Renderer>();
    // The local box runs from -1 to 1, so scale 2 doubles its extents to 2 and the position moves
    // its centre to x = 10.
    EXPECT_TRUE(test::near(r.bounds().center, {10, 0, 0}));
    EXPECT_TRUE(test::near(r.bounds().extents, {2, 2, 2}));
    // mesh() gives the slot its own copy, as material() does for renderers, so clearing it leaves
    // the shared mesh with its two vertices.
    auto own = e.get<MeshSlot>()->mesh();
    EXPECT_NE(own, mesh);
    own->clear();
    EXPECT_EQ(mesh->vertexCount(), 2u);
    EXPECT_TRUE(r.isMeshKind());
    EXPECT_FALSE(e.add<Trail>().isMeshKind());
    r.setEnabled(false);
    EXPECT_FALSE(r.isDrawn());
}

TEST(Cameras, ScreenPointsAndRaysAgree) {
    test::TestWorld w;
    Display::of(w.world) = Display{800, 600};
    auto& e = w.world.createEntity("Cam");
    e.setTag("MainCamera");
    auto& cam = e.add<Camera>();
    e.transform().setPosition({0, 2, -10});
    EXPECT_EQ(Camera::main(w.world), &cam);
    for (Vec3 p : {Vec3{0, 2, 0}, Vec3{3, 1, 5}, Vec3{-2, 4, 20}}) {
        const Vec3 s = cam.worldToScreen(p);
        EXPECT_TRUE(test::near(cam.screenToWorld(s), p, 1e-3f));
        const Ray ray = cam.rayThrough({s.x, s.y});
        // The distance along the ray to the point nearest p. It equals the length to pass to at()
        // only because the direction has length 1.
        const float d = dot(p - ray.origin, ray.direction);
        EXPECT_TRUE(test::near(ray.at(d), p, 1e-3f));
    }
    // A point straight ahead lands in the middle of the 800 by 600 display. The third value is the
    // depth: from z = -10 to 0 is 10.
    EXPECT_TRUE(test::near(cam.worldToScreen({0, 2, 0}), {400, 300, 10}, 1e-3f));
    cam.orthographic = true;
    // The size is half the height of the view: 5 above the camera's y of 2 is 7, which lands on
    // the top edge at 600.
    cam.orthographicSize = 5;
    EXPECT_TRUE(test::near(cam.worldToScreen({0, 7, 0}), {400, 600, 10}, 1e-3f));
    e.setTag("Untagged");
    EXPECT_EQ(Camera::main(w.world), nullptr);
}

TEST(ParticleSystems, PlayAndStopOverGameTime) {
    test::TestWorld w;
    auto& root = w.world.createEntity("Smoke");
    auto& smoke = root.add<Particles>();
    EXPECT_TRUE(smoke.isPlaying()); // it plays from its creation by default
    smoke.stop();
    smoke.rateOverTime = 10;
    smoke.startLifetime = 1;
    smoke.looping = false;
    smoke.duration = 0.5f;
    auto& child = w.world.createEntity("Sparks", &root);
    auto& sparks = child.add<Particles>();
    sparks.stop();
    EXPECT_FALSE(smoke.isPlaying());

    smoke.play(); // with children
    EXPECT_TRUE(sparks.isPlaying());
    w.frames(10, 0.05f); // 0.5 s: the one-shot has emitted its 5
    EXPECT_EQ(smoke.particleCount(), 5);
    EXPECT_FALSE(smoke.isEmitting());
    EXPECT_TRUE(smoke.isPlaying(false)); // its particles still live
    // Another 1.05 s is longer than the lifetime of 1, so even the last particle emitted has
    // expired.
    w.frames(21, 0.05f);
    EXPECT_EQ(smoke.particleCount(), 0);
    EXPECT_FALSE(smoke.isPlaying(false));
    EXPECT_TRUE(smoke.isPlaying(true)); // the looping child still plays

    // the time scale slows it down with the game
    w.world.clock().setTimeScale(0.5f);
    // Leaves children alone and removes the live particles. Sparks has been emitting since the
    // first play(), so without the clearing the count below would not start from 0.
    sparks.stop(false, true);
    sparks.rateOverTime = 10;
    sparks.rateMultiplier = 2;
    sparks.play(false);
    // 10 frames of 0.05 s at half speed are 0.25 s, and rate 10 times multiplier 2 is 20 per
    // second, which makes 5.
    w.frames(10, 0.05f); // 0.25 s of game time at 20 per second
    EXPECT_EQ(sparks.particleCount(), 5);
    sparks.emissionEnabled = false;
    w.frames(10, 0.05f);
    EXPECT_EQ(sparks.particleCount(), 5);
    // emit() adds its particles even while emission is switched off; the switch stops only the
    // emission over time.
    sparks.emit(3);
    EXPECT_EQ(sparks.particleCount(), 8);
}

TEST(ParticleSystems, AHandleToAStoppedEmptySystemStaysSetUntilItIsDestroyed) {
    test::TestWorld w;
    auto& e = w.world.createEntity("Sparks");
    auto& sparks = e.add<Particles>();
    sparks.stop(true, true);
    ASSERT_FALSE(sparks.hasLiveParticles());
    const Ref<Particles> handle = refTo(&sparks);
    // The handle converts to one of the base type, and both must follow the same component through
    // its destruction.
    const Ref<Component> asComponent = handle;
    w.frames(3);
    EXPECT_EQ(handle.get(), &sparks) << "no particles is not a destroyed component";
    EXPECT_EQ(asComponent.get(), &sparks);
    w.world.destroy(sparks);
    w.frames(1);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(asComponent.get(), nullptr);
}

} // namespace
} // namespace vl
