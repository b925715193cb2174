// The drive scene as drawn: sky above the horizon, the gridded ground below, the car where the
// main camera puts it.
#include "DesktopFixture.h"
#include "engine/render/Renderer.h"
#include "game/content/FlatTestScene.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

using namespace desktop_test;

TEST(SceneDrawing, DriveSceneShowsSkyGroundAndTheCar) {
    DesktopWorld t;
    VL_NEED_DISPLAY(t, 320, 180);
    auto* car = FlatTestScene::Load(t.world);
    ASSERT_NE(car, nullptr);
    t.frames(5);
    const auto img = t.frame();
    ASSERT_EQ(img.width, 320);
    auto* cam = vl::Camera::main(t.world);
    ASSERT_NE(cam, nullptr);
    const vl::Color sky = cam->background;
    const Rgb top = pixel(img, 160, 175);
    EXPECT_NEAR(top.r, sky.r * 255, 3);
    EXPECT_NEAR(top.g, sky.g * 255, 3);
    EXPECT_NEAR(top.b, sky.b * 255, 3);
    const Rgb ground = pixel(img, 20, 5);
    EXPECT_LT(std::abs(ground.r - ground.b), 40) << "the ground is grey";
    EXPECT_LT(ground.b, sky.b * 255 - 40) << "the ground is not sky";
    // the body's tail as the camera sees it (the camera rides behind the car)
    const vl::Vec3 body = car->transform().transformPoint({0, 0.85f, -2.25f});
    const vl::Vec3 s = cam->worldToScreen(body);
    ASSERT_GT(s.z, 0);
    const Rgb paint = pixel(img, static_cast<int>(s.x), static_cast<int>(s.y));
    EXPECT_GT(paint.r, paint.g + 40) << paint.r << "," << paint.g << "," << paint.b;
    EXPECT_GT(paint.r, paint.b + 40);
    EXPECT_GT(t.desk->renderer().lastFrame().drawCalls, 5);
}
