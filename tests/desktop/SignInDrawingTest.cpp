// The sign-in scene as drawn in a window: the sign-in choices' buttons carry their labels in
// the label colour over the button's own fill, inside the card, over the backdrop.
#include "DesktopFixture.h"
#include "GameServices.h"
#include "GameSetup.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

using namespace desktop_test;

namespace {

// A fresh folder for the game's data (settings aside: the test world keeps them in memory).
struct DataFolder {
    std::filesystem::path path;
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vl-signin-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

struct Box {
    int x0, y0, x1, y1;
};

Box boxOf(const vl::Entity& e) {
    const auto c = e.get<vl::ui::Rect>()->worldCorners();
    return {static_cast<int>(c[0].x) + 1, static_cast<int>(c[0].y) + 1, static_cast<int>(c[2].x) - 1,
            static_cast<int>(c[2].y) - 1};
}

// Pixels in the box within `tolerance` of a colour on every channel.
int near(const vl::ImagePixels& img, Box b, vl::Color c, int tolerance) {
    const int want[3] = {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                         static_cast<int>(c.b * 255)};
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const Rgb p = pixel(img, x, y);
            n += std::abs(p.r - want[0]) <= tolerance && std::abs(p.g - want[1]) <= tolerance &&
                 std::abs(p.b - want[2]) <= tolerance;
        }
    return n;
}

} // namespace

TEST(SignInDrawing, TheSignInChoicesShowTheirButtonLabels) {
    DesktopWorld t;
    VL_NEED_DISPLAY(t, 1280, 720);
    DataFolder data;
    auto setup = vl::app::OnlineSetup::fromEnvironment(data.path.string(), [](const char*) { return ""; });
    ASSERT_TRUE(setup);
    vl::app::installOnline(t.world, *setup);
    vl::app::installGame(t.world, data.path.string());
    t.world.scenes().loadNow("initScene");
    auto& g = *Qorn::Wyl(t.world).OF;
    // the embedded backend answers on its own thread: frames until the choices show
    for (int i = 0; i < 5000 && !(g.selectLoginTypePanel && g.selectLoginTypePanel->activeInHierarchy());
         ++i) {
        t.tick();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(g.selectLoginTypePanel->activeInHierarchy());
    ASSERT_FALSE(g.LoadingPanel->activeInHierarchy());
    t.frames(2);
    const auto img = t.frame();

    const auto check = [&](const vl::Ref<vl::ui::Button>& button) {
        vl::Entity& e = button->entity();
        const vl::Color fill = e.get<vl::ui::Image>()->color;
        const vl::ui::Label* caption = e.transform().children()[0]->entity().get<vl::ui::Label>();
        ASSERT_NE(caption, nullptr);
        const Box b = boxOf(e);
        const int area = (b.x1 - b.x0) * (b.y1 - b.y0);
        ASSERT_GT(area, 1000) << caption->text;
        const int text = near(img, b, caption->color, 40), background = near(img, b, fill, 6);
        // the caption's glyphs, in its colour, over a rect that is mostly the button's fill
        EXPECT_GT(text, 8 * static_cast<int>(caption->text.size())) << caption->text;
        EXPECT_GT(background, area / 2) << caption->text;
        // and the text sits in the middle of the button, none of it at the ends
        EXPECT_EQ(near(img, {b.x0, b.y0, b.x0 + 30, b.y1}, caption->color, 40), 0) << caption->text;
        EXPECT_EQ(near(img, {b.x1 - 30, b.y0, b.x1, b.y1}, caption->color, 40), 0) << caption->text;
    };
    check(g.guestButton);
    check(g.loginEmailButton);
    check(g.registerButton);
    // the card lies inside the screen and the backdrop shows around it
    const Box card = boxOf(*g.selectLoginTypePanel.get());
    EXPECT_GE(card.x0, 0);
    EXPECT_LE(card.x1, 1280);
    EXPECT_GE(card.y0, 0);
    EXPECT_LE(card.y1, 720);
    const vl::Color backdrop =
        g.selectLoginTypePanel->parent()->transform().children()[0]->entity().get<vl::ui::Image>()->color;
    EXPECT_GT(near(img, {0, 200, 300, 500}, backdrop, 6), 300 * 300 * 9 / 10);
}
