// The UI as drawn: a label's glyphs where its rect is, measured by the real font; an image's
// fill covering its share of the rect.
#include "DesktopFixture.h"
#include "engine/desktop/GlyphFonts.h"
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/Widgets.h"

using namespace desktop_test;

namespace {

struct UiScene {
    vl::World& world;
    vl::Entity& canvas;
    explicit UiScene(vl::World& w) : world(w), canvas(w.createEntity("Canvas")) {
        auto& cam = w.createEntity("Camera");
        cam.setTag("MainCamera");
        cam.add<vl::Camera>().background = vl::Color::black();
        canvas.add<vl::ui::Surface>();
    }
    // A rect with its bottom-left corner at (x, y) pixels.
    vl::Entity& rect(const char* name, float x, float y, float w, float h) {
        auto& e = world.createEntity(name, &canvas);
        auto& r = e.add<vl::ui::Rect>();
        r.setAnchors({0, 0}, {0, 0});
        r.setPivot({0, 0});
        r.setAnchoredPosition({x, y});
        r.setSize({w, h});
        return e;
    }
};

std::vector<vl::ui::TextRun> plain(std::string text) {
    vl::ui::TextRun run;
    run.text = std::move(text);
    return {run};
}

// How many pixels in a box are brighter than the black background in the given channel.
int lit(const vl::ImagePixels& img, int x0, int y0, int x1, int y1, int channel) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = pixel(img, x, y);
            const int v[3] = {p.r, p.g, p.b};
            if (v[channel] > 100) ++n;
        }
    return n;
}

} // namespace

TEST(UiDrawing, LabelTextIsDrawnInItsColourAndMeasuredByTheFont) {
    DesktopWorld t;
    VL_NEED_DISPLAY(t, 320, 180);
    UiScene ui(t.world);
    auto& e = ui.rect("Label", 10, 100, 300, 40);
    auto& label = e.add<vl::ui::Label>();
    label.fontSize = 24;
    label.color = vl::Color::green();
    label.text = "Lap <b>1</b>/3 <color=red>NEW</color>";
    t.frames(2);
    const auto img = t.frame();
    // green glyphs inside the rect, none outside it; the red run is red
    EXPECT_GT(lit(img, 10, 100, 310, 140, 1), 60);
    EXPECT_EQ(lit(img, 0, 0, 320, 95, 1), 0);
    EXPECT_GT(lit(img, 10, 100, 310, 140, 0), 20);

    // real glyph advances: "W" is wider than "i", bold wider than regular
    const auto& metrics = vl::ui::textMetrics(t.world);
    const float wide = metrics.measure(plain("WWWW"), 24).x, narrow = metrics.measure(plain("iiii"), 24).x;
    EXPECT_GT(wide, 2.5f * narrow);
    auto bold = plain("Lap 1/3");
    bold[0].bold = true;
    EXPECT_GT(metrics.measure(bold, 24).x, metrics.measure(plain("Lap 1/3"), 24).x);
    // the drawn text spans what the measure says (within a glyph's side bearing)
    int right = 0, left = 320;
    for (int x = 0; x < 320; ++x)
        if (lit(img, x, 100, x + 1, 140, 1) + lit(img, x, 100, x + 1, 140, 0) > 0)
            right = std::max(right, x), left = std::min(left, x);
    EXPECT_NEAR(right - left + 1, label.preferredSize().x, 6);
    label.fitRectToText();
    EXPECT_FLOAT_EQ(e.get<vl::ui::Rect>()->size().x, label.preferredSize().x);
    EXPECT_NEAR(e.get<vl::ui::Rect>()->size().y, metrics.lineHeight(24), 0.01f);
}

TEST(UiDrawing, FilledImageCoversItsShareOfTheRectWithItsSprite) {
    DesktopWorld t;
    VL_NEED_DISPLAY(t, 320, 180);
    UiScene ui(t.world);
    vl::Textures::of(t.world).add(vl::Texture::solid("Bar", 4, 4, vl::Color::blue()));
    auto& bar = ui.rect("Bar", 20, 20, 200, 40).add<vl::ui::Image>();
    bar.sprite = "Bar";
    bar.kind = vl::ui::ImageKind::Filled;
    bar.setFillAmount(0.25f);
    auto& plain = ui.rect("Plain", 20, 100, 100, 20).add<vl::ui::Image>();
    plain.color = vl::Color::red();
    t.frames(1);
    auto img = t.frame();
    EXPECT_EQ(lit(img, 20, 20, 220, 60, 2), 50 * 40);
    EXPECT_EQ(lit(img, 20, 100, 120, 120, 0), 100 * 20);
    bar.setFillAmount(1);
    t.frames(1);
    img = t.frame();
    EXPECT_EQ(lit(img, 20, 20, 220, 60, 2), 200 * 40);
    // a group's alpha fades what is below it
    ui.canvas.add<vl::ui::Group>().setAlpha(0);
    t.frames(1);
    img = t.frame();
    EXPECT_EQ(lit(img, 0, 0, 320, 180, 2), 0);
}

TEST(GlyphFonts, MeasuresLinesAndFallsBackWhenTheFontIsMissing) {
    std::string error;
    auto fonts = vl::desktop::GlyphFonts::open(vl::desktop::defaultFontFolder(), error);
    ASSERT_NE(fonts, nullptr) << error;
    const auto one = fonts->measure(plain("abc"), 20), two = fonts->measure(plain("abc\nab"), 20);
    EXPECT_FLOAT_EQ(two.x, one.x);
    EXPECT_FLOAT_EQ(two.y, 2 * one.y);
    EXPECT_EQ(fonts->measure(plain(""), 20).x, 0);
    // malformed UTF-8 measures as replacement characters, never past the end
    EXPECT_GT(fonts->measure(plain(std::string("a\xE2\x82", 3)), 20).x, 0);
    EXPECT_EQ(vl::desktop::decodeUtf8("\xC3\xA9t\xC3"), (std::u32string{0xE9, 't', 0xFFFD}));
    EXPECT_EQ(vl::desktop::GlyphFonts::open("/nonexistent", error), nullptr);
    EXPECT_NE(error.find("cannot read font"), std::string::npos);
}
