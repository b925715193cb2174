/*
 * Draws the active UI canvases by walking each one's entity tree and turning images and labels
 * into textured quads in a shared batch. Canvases are sorted first, then each sets its own matrix,
 * is walked parent before child, and is flushed. Depth testing is off, so drawing order alone
 * decides what covers what. Positions are worked out as fractions of a rect and mapped onto its
 * world corners, which makes rotated and scaled rects work without special cases.
 */
#include "engine/desktop/GlUiPass.h"

#include "engine/desktop/GlyphFonts.h"
#include "engine/render/Camera.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace vl::desktop {
namespace {

// Lives for one canvas only and is handed down the walk by reference. A null fonts pointer leaves
// labels out while images still draw.
struct Ctx {
    World& world;
    QuadBatch& batch;
    TextureCache& textures;
    GlyphFonts* fonts;
    bool screenSpace;
};

// A point of a rect from its own corner frame: u, v in 0..1 across and up.
struct RectFrame {
    Vec3 origin, across, up; // bottom-left corner, full width, full height
    Vec3 at(float u, float v) const { return origin + across * u + up * v; }
};

RectFrame frameOf(const ui::Rect& r) {
    const auto c = r.worldCorners(); // bottom-left, top-left, top-right, bottom-right
    // The edges are differences of corners, so they carry the rect's rotation and scale. The
    // top-right corner isn't read; at() assumes it is origin + across + up.
    return {c[0], c[3] - c[0], c[1] - c[0]};
}

// The state tint (normal, hovered, pressed, disabled) of the interactive widget whose target
// graphic this is; white for any other visual.
Color stateTint(const Entity& e, const ui::Visual& visual) {
    // The first enabled widget that targets this graphic wins; tints of several widgets aren't
    // combined.
    for (auto* w : e.getAll<ui::Interactive>())
        if (w->enabled() && w->targetGraphic() == &visual) return w->targetColor();
    return Color::white();
}

void drawImage(Ctx& ctx, const ui::Image& img, const ui::Rect& rect) {
    const Color tint = stateTint(img.entity(), img);
    const Color color = img.drawnColor() * tint;
    // Leaves before the sprite lookup, so a fully transparent image neither uploads a texture nor
    // warns about a missing one.
    if (color.a <= 0) return;
    GLuint tex = ctx.textures.white();
    float aspect = 0;
    if (!img.sprite.empty()) {
        const auto& library = Textures::of(ctx.world);
        // When the sprite can't be used, the white texture stays and aspect stays 0, so the image
        // becomes a plain coloured rectangle over its whole rect, even with preserveAspect.
        if (GLuint t = ctx.textures.get(library, img.sprite, ctx.world.log())) {
            tex = t;
            if (auto s = library.find(img.sprite))
                aspect = static_cast<float>(s->width) / static_cast<float>(s->height);
        }
    }
    RectFrame f = frameOf(rect);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (img.preserveAspect && aspect > 0) {
        const Vec2 size = rect.size();
        if (size.x > 0 && size.y > 0) {
            const float boxAspect = size.x / size.y;
            // Shrinks the side that has room to spare and centres the result. A 200x100 sprite in
            // a square box has aspect 2 against 1, so h = 0.5 and v runs from 0.25 to 0.75.
            if (aspect > boxAspect) {
                const float h = boxAspect / aspect;
                v0 = (1 - h) / 2, v1 = v0 + h;
            } else {
                const float w = aspect / boxAspect;
                u0 = (1 - w) / 2, u1 = u0 + w;
            }
        }
    }
    // a filled image shows its left part, as far as the fill reaches
    float fill = img.kind == ui::ImageKind::Filled ? img.fillAmount() : 1.0f;
    if (fill <= 0) return;
    // Position and uv are cut by the same fraction, so the sprite is cropped and not squeezed.
    // With u from 0.25 to 0.75 and a fill of 0.5, the quad ends at 0.5 and shows uv 0 to 0.5.
    const float uEnd = u0 + (u1 - u0) * fill;
    const Vec3 q[4] = {f.at(u0, v0), f.at(u0, v1), f.at(uEnd, v1), f.at(uEnd, v0)};
    const Vec2 uv[4] = {{0, 0}, {0, 1}, {fill, 1}, {fill, 0}};
    ctx.batch.setTexture(tex);
    ctx.batch.quad(q, uv, color);
}

// A stretch of one run without line breaks, so its characters share colour and style. A line is a
// list of these.
struct Segment {
    std::u32string text;
    Color color;
    bool bold, italic;
};

// Works in glyph pixels: the box is converted to pixels, lines are laid out there with y upward,
// and each glyph corner is divided by the box size to get back to a fraction of the rect. Text
// isn't wrapped or clipped to the rect.
void drawLabel(Ctx& ctx, const ui::Label& label, const ui::Rect& rect) {
    if (!ctx.fonts || label.text.empty()) return;
    const Color base = label.drawnColor();
    if (base.a <= 0) return;
    const Vec2 size = rect.size();
    if (size.x <= 0 || size.y <= 0) return;
    const RectFrame f = frameOf(rect);
    // glyphs are rasterised at the size they cover on screen
    const float pixelsPerUnit = ctx.screenSpace ? f.across.length() / size.x : 1.0f;
    // A rect 200 units wide that covers 300 pixels gives 1.5, so font size 20 is rasterised at 30.
    // When the clamp applies, unitsPerPixel takes up the difference and the text keeps its size,
    // with its glyphs stretched or shrunk.
    const float px = std::clamp(label.fontSize * pixelsPerUnit, 1.0f, 512.0f);
    const float unitsPerPixel = label.fontSize / px;
    // The alpha that drawnColor() put on top of the label's own, separated so that runs with their
    // own colour fade too. With 0.8 in the label and 0.4 drawn it is 0.5; the test avoids dividing
    // by zero.
    const float groupAlpha = label.color.a > 0 ? base.a / label.color.a : 0;
    std::vector<std::vector<Segment>> lines(1);
    for (const auto& run : label.runs()) {
        Color c = run.color ? *run.color : label.color;
        c.a *= groupAlpha;
        const auto text = decodeUtf8(run.text);
        std::size_t start = 0;
        // Runs one step past the end so that the last piece is stored as well. "ab\ncd" stores
        // "ab" at i = 2, opens a line, and stores "cd" at i = 5. The next run continues on the
        // line left open, and an empty line still takes up height.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n') continue;
            if (i > start) lines.back().push_back({text.substr(start, i - start), c, run.bold, run.italic});
            if (i < text.size()) lines.emplace_back();
            start = i + 1;
        }
    }
    // Regular-style metrics serve all lines, so bold or italic runs don't change the line spacing.
    const auto metrics = ctx.fonts->lineMetrics(px, false, false);
    const float lineH = metrics.height;
    const float blockH = lineH * static_cast<float>(lines.size());
    const int a = static_cast<int>(label.alignment);
    const int col = a % 3, row = a / 3; // left/centre/right, top/middle/bottom
    const float boxW = size.x / unitsPerPixel, boxH = size.y / unitsPerPixel;
    // Top edge of the first line, measured up from the bottom of the box. A block 40 high in a box
    // of 100 starts at 70 when centred, leaving 30 above and below. Text taller than its box
    // sticks out.
    float top = row == 0 ? boxH : row == 1 ? (boxH + blockH) / 2 : blockH;
    for (const auto& line : lines) {
        float width = 0;
        for (const auto& s : line)
            width += ctx.fonts->advance(s.text, px, s.bold, s.italic);
        float pen = col == 0 ? 0 : col == 1 ? (boxW - width) / 2 : boxW - width;
        const float baseline = top - metrics.ascender;
        for (const auto& s : line) {
            for (std::size_t i = 0; i < s.text.size(); ++i) {
                const auto* g = ctx.fonts->glyph(s.text[i], px, s.bold, s.italic);
                // A character without a glyph takes no room. One with an empty bitmap, such as a
                // space, draws nothing but still moves the pen below.
                if (!g) continue;
                if (g->width > 0 && g->height > 0) {
                    const float x0 = pen + static_cast<float>(g->left),
                                x1 = x0 + static_cast<float>(g->width);
                    const float y1 = baseline + static_cast<float>(g->top),
                                y0 = y1 - static_cast<float>(g->height);
                    const auto at = [&](float x, float y) { return f.at(x / boxW, y / boxH); };
                    const Vec3 q[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
                    const float A = GlyphFonts::atlasSize;
                    const float ua = g->x / A, ub = (g->x + g->width) / A;
                    const float va = g->y / A, vb = (g->y + g->height) / A;
                    // The atlas stores glyph rows from the top down, so the smaller v goes to the
                    // upper corners, the reverse of drawImage.
                    const Vec2 uv[4] = {{ua, vb}, {ua, va}, {ub, va}, {ub, vb}};
                    // the atlas may have grown with this glyph: upload before drawing it
                    ctx.batch.setTexture(ctx.textures.dynamic("glyphs", GlyphFonts::atlasSize,
                                                              GlyphFonts::atlasSize, ctx.fonts->atlas(),
                                                              ctx.fonts->atlasVersion()));
                    ctx.batch.quad(q, uv, s.color);
                }
                pen += g->advance;
                // Kerning applies between neighbours within a segment; across a change of style or
                // colour there is none.
                if (i + 1 < s.text.size())
                    pen += ctx.fonts->kerning(s.text[i], s.text[i + 1], px, s.bold, s.italic);
            }
        }
        top -= lineH;
    }
}

// Parents are drawn before children and siblings in order, so later ones cover earlier ones; on
// one entity, labels go over images. An inactive entity ends its whole branch, while one without a
// rect is passed through to its children.
void walk(Ctx& ctx, Entity& e, bool isRoot) {
    if (!e.activeInHierarchy()) return;
    if (!isRoot && e.get<ui::Surface>()) return; // a nested canvas draws on its own
    if (auto* rect = e.get<ui::Rect>()) {
        for (auto* img : e.getAll<ui::Image>())
            if (img->enabled()) drawImage(ctx, *img, *rect);
        for (auto* label : e.getAll<ui::Label>())
            if (label->enabled()) drawLabel(ctx, *label, *rect);
    }
    for (auto* child : e.transform().children())
        walk(ctx, child->entity(), false);
}

} // namespace

void drawUiCanvases(World& world, QuadBatch& batch, TextureCache& textures, GlyphFonts* fonts,
                    DrawCounter& counter) {
    auto canvases = world.findAll<ui::Surface>();
    std::erase_if(canvases, [](ui::Surface* s) { return !s->isActiveAndEnabled(); });
    // World-space canvases come first, whatever their sortOrder. The sort is stable, so canvases
    // with equal order keep the sequence findAll returned and don't swap from frame to frame on
    // that account.
    std::stable_sort(canvases.begin(), canvases.end(), [](ui::Surface* a, ui::Surface* b) {
        const bool aw = a->mode() == ui::SurfaceMode::WorldSpace,
                   bw = b->mode() == ui::SurfaceMode::WorldSpace;
        if (aw != bw) return aw; // world-space canvases below the screen's
        return a->sortOrder < b->sortOrder;
    });
    if (canvases.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto& display = Display::of(world);
    // One unit per display pixel, with the origin at the bottom left.
    const Mat4 screen =
        Mat4::ortho(0, static_cast<float>(display.width), 0, static_cast<float>(display.height), -1, 1);
    for (auto* canvas : canvases) {
        const bool screenSpace = canvas->mode() == ui::SurfaceMode::ScreenSpace;
        Mat4 m = screen;
        if (!screenSpace) {
            auto* cam = canvas->viewCamera();
            // A canvas that isn't in screen space can't be placed without a camera, so it is
            // skipped for this frame.
            if (!cam) continue;
            m = cam->projection() * cam->worldToCamera();
        }
        batch.begin(m, counter);
        Ctx ctx{world, batch, textures, fonts, screenSpace};
        walk(ctx, canvas->entity(), true);
        // Draws what is still gathered while this canvas's matrix and the UI's blend and depth
        // state are in force; for the last canvas no later begin() here would do it.
        batch.flush();
    }
    glDepthMask(GL_TRUE);
}

} // namespace vl::desktop
