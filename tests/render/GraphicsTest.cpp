/*
 * Checks the render settings and scene state that belong to a world: quality levels, screenshots
 * from a headless backend, ambient lighting, lights and decals. The tests build their own
 * TestWorld, so a setting changed in one does not reach the next. State is fetched through
 * of(world) or of(scene), and fetching it again has to show what was written before. The
 * screenshot test needs a tick between request and result; the others read their results straight
 * after the calls.
 */
#include "engine/render/Graphics.h"
#include "engine/render/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "tests/core/TestWorld.h"
#include "tests/store/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace vl {
namespace {

TEST(GraphicsSettings, QualityLevelsAreClampedAndNamed) {
    test::TestWorld w;
    auto& g = Graphics::of(w.world);
    EXPECT_EQ(g.qualityNames().size(), 4u);
    // With four names the valid levels are 0 to 3, so 7 becomes 3 and -2 below becomes 0, "Low".
    g.setQualityLevel(7);
    EXPECT_EQ(g.qualityLevel(), 3);
    EXPECT_EQ(g.qualityName(), "Ultra");
    g.setQualityLevel(-2);
    EXPECT_EQ(g.qualityName(), "Low");
    g.targetFrameRate = 30;
    EXPECT_EQ(Graphics::of(w.world).targetFrameRate, 30);
}

TEST(GraphicsSettings, HeadlessBackendWritesRequestedScreenshots) {
    test::TempDir dir;
    test::TestWorld w;
    // A 4 by 2 screen with a screenshot factor of 2 gives the "8 4" size line read back from the
    // file.
    Screen::of(w.world) = Screen{4, 2};
    auto& backend = static_cast<HeadlessRenderBackend&>(Render::of(w.world).backend());
    auto& cam = w.world.createEntity("Cam").add<Camera>();
    cam.entity().setTag("MainCamera");
    cam.background = Color::red();
    auto& g = Graphics::of(w.world);
    g.requestScreenshot(dir.path() / "shots" / "a.ppm", 2);
    // This path needs a folder whose name the next line gives to a plain file, so the save has to
    // fail. That file must exist before tick(), after which both outcomes are checked.
    g.requestScreenshot(dir.path() / "missing-dir-is-a-file" / "b.ppm");
    { std::ofstream(dir.path() / "missing-dir-is-a-file") << "x"; }
    w.tick();
    EXPECT_EQ(backend.framesPresented(), 1);
    ASSERT_TRUE(g.screenshots()[0].done);
    std::ifstream in(dir.path() / "shots" / "a.ppm", std::ios::binary);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "P6");
    std::getline(in, header);
    EXPECT_EQ(header, "8 4");
    EXPECT_TRUE(g.screenshots()[1].failed);
    EXPECT_TRUE(w.world.log().contains("screenshot not saved", LogLevel::Error));
}

TEST(SceneLightingState, LivesWithItsScene) {
    test::TestWorld w;
    auto& lighting = SceneLighting::of(w.world.activeScene());
    lighting.skyMaterial = std::make_shared<Material>("Sunset", "sky");
    lighting.refreshAmbient();
    EXPECT_EQ(SceneLighting::of(w.world.activeScene()).ambientRefreshes(), 1);
    EXPECT_EQ(SceneLighting::of(w.world.activeScene()).skyMaterial->shader(), "sky");
}

TEST(Lights, StateWithAnOptionalFlare) {
    test::TestWorld w;
    auto& lamp = w.world.createEntity("Headlight").add<Light>();
    lamp.type = LightType::Spot;
    lamp.spotAngle = 70;
    lamp.flare = LightFlare{0.5f, 2, Color::yellow()};
    EXPECT_TRUE(lamp.isLit());
    lamp.intensity = 0;
    EXPECT_FALSE(lamp.isLit());
    // Brings the intensity back, so that the inactive entity is the one reason left for isLit() to
    // be false.
    lamp.intensity = 1;
    lamp.entity().setActive(false);
    EXPECT_FALSE(lamp.isLit());
    auto& decal = w.world.createEntity("Sticker").add<DecalProjector>();
    decal.setFadeFactor(3);
    EXPECT_EQ(decal.fadeFactor, 1);
}

} // namespace
} // namespace vl
