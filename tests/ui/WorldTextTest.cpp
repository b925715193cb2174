// The world-space text label.
#include "engine/ui/WorldText.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>
#include <limits>

namespace vl {
namespace {

// Builds a label on a child of a car entity and checks what it shows, when it is drawn and how it
// is copied. Drawing needs visible text left after markup, an alpha above zero and an active
// parent, so the test breaks one condition at a time and restores it before the next.
TEST(WorldText, ShowsPlainTextAndIsDrawnOnlyWithSomethingToShow) {
    test::TestWorld w;
    auto& car = w.world.createEntity("car");
    auto& label = w.world.createEntity("Drav_NicknameText3D", &car).add<ui::WorldText>();
    EXPECT_FALSE(label.isDrawn()); // empty
    label.text = "<color=#FF0000>Racer</color>#042";
    EXPECT_EQ(label.plainText(), "Racer#042");
    ASSERT_EQ(label.runs().size(), 2u);
    EXPECT_EQ(label.runs()[0].color, Color::red());
    EXPECT_TRUE(label.isDrawn());
    label.markup = false;
    EXPECT_EQ(label.plainText(), label.text);

    label.text = "<b></b>"; // markup only: nothing to show
    label.markup = true;
    EXPECT_FALSE(label.isDrawn());
    label.text = "Racer";
    label.setAlpha(0.25f);
    EXPECT_FLOAT_EQ(label.alpha(), 0.25f);
    // NaN is ignored and the earlier 0.25 stays, while an out-of-range number is clamped, as 3
    // becoming 1 shows.
    label.setAlpha(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(label.alpha(), 0.25f);
    label.setAlpha(3);
    EXPECT_EQ(label.alpha(), 1);
    label.setAlpha(-1);
    EXPECT_FALSE(label.isDrawn()); // invisible
    label.setAlpha(1);
    car.setActive(false);
    EXPECT_FALSE(label.isDrawn());
    car.setActive(true);

    // a copied car carries its own label
    label.fontSize = 48;
    auto& copy = w.world.copy(car);
    auto* copied = copy.findInChildren<ui::WorldText>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied, &label);
    EXPECT_EQ(copied->text, "Racer");
    EXPECT_EQ(copied->fontSize, 48);
    // Writing to the copy must leave the source alone, which shows that the two labels do not
    // share their text.
    copied->text = "Other";
    EXPECT_EQ(label.text, "Racer");
}

} // namespace
} // namespace vl
