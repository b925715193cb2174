/*
 * Checks how rects turn anchors, pivots and sizes into corners on screen, how groups pass opacity
 * and interaction down the tree, how a world canvas is seen through a camera, and how text markup
 * is split into runs. The layout tests start from the fixture's 800x600 canvas, and their expected
 * corners are worked out in its pixels.
 */
#include "tests/ui/UiFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vl {
namespace {

using Layout = test::UiFixture;

TEST_F(Layout, ScreenCanvasSpansTheScreenInPixels) {
    auto* rect = canvasEntity->get<ui::Rect>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->size(), (Vec2{800, 600}));
    // Corner 0 is the bottom-left one and corner 2 the top-right one, which together fix an
    // unrotated rect.
    const auto c = rect->worldCorners();
    EXPECT_TRUE(test::near(c[0], {0, 0, 0}));
    EXPECT_TRUE(test::near(c[2], {800, 600, 0}));

    // a scaled canvas keeps covering the screen with fewer units
    canvasEntity->get<ui::Canvas>()->setScaleFactor(2);
    // Size is in canvas units, 800 / 2 = 400, while the corners stay in screen pixels. This shows
    // without a tick, unlike the change of screen size below.
    EXPECT_EQ(rect->size(), (Vec2{400, 300}));
    EXPECT_TRUE(test::near(rect->worldCorners()[2], {800, 600, 0}));

    // the screen changes size: the UI system refits the canvas
    Screen::of(w.world).width = 1000;
    w.tick();
    EXPECT_TRUE(test::near(rect->worldCorners()[2], {1000, 600, 0}));
}

TEST_F(Layout, AnchorsPivotAndSizeGiveTheCorners) {
    // stretched across the top quarter, 10 px in from each side
    auto& e = w.world.createEntity("Bar", canvasEntity);
    auto& bar = e.add<ui::Rect>();
    bar.setAnchors({0, 0.75f}, {1, 1});
    bar.setSizeDelta({-20, -20});
    bar.setPivot({0.5f, 0.5f});
    // The anchors span 800 by 150, a quarter of 600, and the size delta is added to that: 780 by
    // 130.
    EXPECT_EQ(bar.size(), (Vec2{780, 130}));
    auto c = bar.worldCorners();
    // The rect is centred in its anchor area, which runs from y = 450 to 600, so each edge moves
    // in by 10.
    EXPECT_TRUE(test::near(c[0], {10, 460, 0}));
    EXPECT_TRUE(test::near(c[2], {790, 590, 0}));

    // a child pinned to its parent's top-right corner by its own top-right pivot
    auto& ce = w.world.createEntity("Badge", &e);
    auto& badge = ce.add<ui::Rect>();
    badge.setAnchors({1, 1}, {1, 1});
    badge.setPivot({1, 1});
    badge.setSizeDelta({40, 20});
    badge.setAnchoredPosition({-5, -5});
    c = badge.worldCorners();
    // The parent's corner (790, 590) plus the offset (-5, -5) puts the pivot at (785, 585). The
    // rect extends left and down from there by its 40 by 20 size.
    EXPECT_TRUE(test::near(c[2], {785, 585, 0}));
    EXPECT_TRUE(test::near(c[0], {745, 565, 0}));

    // the parent grows: the child follows
    bar.setSizeDelta({-20, 0});
    // The bar is now the full 150 high, its top at 600, so the badge's corner moves up to 595.
    EXPECT_TRUE(test::near(badge.worldCorners()[2], {785, 595, 0}));

    // turning the child about its pivot moves the other corners around it
    badge.setLocalRotationZ(90);
    c = badge.worldCorners();
    // Corner 2 lies on the pivot and so must not move.
    EXPECT_TRUE(test::near(c[2], {785, 595, 0}, 1e-3f));
    EXPECT_NEAR(badge.localRotationZ(), 90, 1e-3f);
}

TEST_F(Layout, GroupsClampAlphaAndCombineDownTheTree) {
    auto& panel = w.world.createEntity("Panel", canvasEntity);
    auto& g = panel.add<ui::Group>();
    g.setAlpha(1.5f);
    EXPECT_EQ(g.alpha(), 1);
    g.setAlpha(-1);
    EXPECT_EQ(g.alpha(), 0);
    g.setAlpha(0.5f);
    g.setAlpha(std::nanf("")); // garbage keeps the value
    EXPECT_EQ(g.alpha(), 0.5f);
    auto& child = w.world.createEntity("Child", &panel);
    auto& inner = child.add<ui::Group>();
    inner.setAlpha(0.5f);
    auto& img = child.add<ui::Image>();
    img.color = Color::white().withAlpha(0.8f);
    // Nested groups multiply, 0.5 * 0.5 = 0.25, and the image's own alpha of 0.8 then brings it to
    // 0.2.
    EXPECT_FLOAT_EQ(ui::effectiveAlpha(child), 0.25f);
    EXPECT_FLOAT_EQ(img.drawnColor().a, 0.2f);
    inner.ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(ui::effectiveAlpha(child), 0.5f);
    g.interactable = false;
    inner.ignoreParentGroups = false;
    // The inner group still allows interaction itself; the refusal comes from the panel, which
    // counts again now.
    EXPECT_FALSE(ui::groupsAllowInteraction(child));
}

TEST_F(Layout, WorldCanvasProjectsThroughItsCamera) {
    auto& camE = w.world.createEntity("Camera");
    camE.setTag("MainCamera");
    camE.add<Camera>();
    auto& tag = w.world.createEntity("NameTag");
    tag.transform().setPosition({0, 0, 10});
    tag.add<ui::Canvas>(ui::CanvasMode::WorldSpace);
    // getOrAdd is used because an entity with a canvas can already have a rect, as the fixture's
    // canvas does.
    auto& r = *tag.getOrAdd<ui::Rect>();
    r.setSizeDelta({2, 1});
    tag.add<ui::Image>();
    w.tick();
    // the centre of the screen looks straight at the tag
    EXPECT_NE(router.hitTest({400, 300}), nullptr);
    EXPECT_EQ(router.hitTest({10, 10}), nullptr);
    const Vec3 s = ui::worldToScreen(*Camera::main(w.world), {0, 0, 10});
    EXPECT_NEAR(s.x, 400, 1e-3f);
    EXPECT_NEAR(s.y, 300, 1e-3f);
    // z carries the distance in front of the camera, here the tag's 10 units.
    EXPECT_NEAR(s.z, 10, 1e-4f);
    const Ray ray = ui::screenPointToRay(*Camera::main(w.world), {400, 300});
    EXPECT_TRUE(test::near(ray.direction, {0, 0, 1}, 1e-5f));
}

TEST(Markup, ColourRunsAndPlainText) {
    const auto runs = ui::parseMarkup("Score <color=#FF0000>12</color> <b>pts</b> <size=3>x");
    // The runs are "Score ", "12", the space, "pts" and the rest. An unknown tag is plain text, so
    // it stays in one run with the space before it.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Score ");
    EXPECT_FALSE(runs[0].color);
    EXPECT_EQ(runs[1].text, "12");
    EXPECT_EQ(*runs[1].color, Color::red());
    EXPECT_EQ(runs[3].text, "pts");
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[4].text, " <size=3>x");
    // A colour tag whose value cannot be parsed is kept as text too.
    EXPECT_EQ(ui::stripMarkup("a<color=red>b</color>c<color=#zz>d"), "abc<color=#zz>d");
    EXPECT_EQ(ui::stripMarkup("<size=3>x"), "<size=3>x");
    EXPECT_EQ(ui::parseColor("#00FF0080")->a, 128.0f / 255.0f);
    EXPECT_FALSE(ui::parseColor("#12345"));
}

} // namespace
} // namespace vl
