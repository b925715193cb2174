/*
 * Measures text and packs rendered glyphs into one RGBA atlas, with FreeType doing the loading and
 * rendering. A font is opened as four style slots, and later work sets the wanted size on a slot's
 * face before reading from it. Measuring sums cached advances and kerning line by line; drawing
 * asks for glyphs, which are rendered on first use and raise a version counter so a texture copy
 * can be refreshed. Const methods also change face sizes and the advance cache, so calls from
 * several threads need outside locking.
 */
#include "engine/desktop/GlyphFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vl::desktop {

std::filesystem::path defaultFontFolder() {
    if (const char* dir = std::getenv("VL_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The lead byte gives the number of continuation bytes, and a sequence that would run past
        // the end is malformed. The added (n == 0) keeps the last plain ASCII byte from being
        // caught by this test.
        if (n < 0 || i + static_cast<std::size_t>(n) >= s.size() + (n == 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For C3 A9, n is 1, so C3 & 1F gives 3,
        // and the loop makes 3 << 6 | 29 hex, which is E9.
        char32_t c = n == 0 ? b : b & (0x3F >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (cont & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so a valid character right behind it survives: C3 41
            // reads as U+FFFD, then A.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(n) + 1;
    }
    return out;
}

struct GlyphFonts::Faces {
    FT_Library library = nullptr;
    std::array<FT_Face, 4> faces{};           // by style; entries may repeat the regular face
    std::array<int, 4> sizes{-1, -1, -1, -1}; // the size each face is set to
    ~Faces() {
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (!faces[i]) continue;
            bool shared = false;
            for (std::size_t j = 0; j < i; ++j)
                shared = shared || faces[j] == faces[i];
            // A face that fills several slots is released at its first slot only. Faces go before
            // the library, which would otherwise free them itself.
            if (!shared) FT_Done_Face(faces[i]);
        }
        if (library) FT_Done_FreeType(library);
    }
    FT_Face at(int style, int size64) {
        FT_Face f = faces[static_cast<std::size_t>(style)];
        if (sizes[static_cast<std::size_t>(style)] != size64) {
            // At 72 dpi a point equals a pixel, so size64 is in 1/64 pixel.
            FT_Set_Char_Size(f, 0, size64, 72, 72);
            // a face shared by several styles follows the last size set
            for (std::size_t i = 0; i < faces.size(); ++i)
                if (faces[i] == f) sizes[i] = size64;
        }
        return f;
    }
};

GlyphFonts::GlyphFonts(std::unique_ptr<Faces> faces)
    : faces_(std::move(faces)), atlas_(static_cast<std::size_t>(atlasSize) * atlasSize * 4, 0) {
    // Every texel is white with alpha 0 from the start, so glyph only has to write alpha.
    for (std::size_t i = 0; i < atlas_.size(); i += 4)
        atlas_[i] = atlas_[i + 1] = atlas_[i + 2] = 255;
}

GlyphFonts::~GlyphFonts() = default;

std::shared_ptr<GlyphFonts> GlyphFonts::open(const std::filesystem::path& folder, std::string& error) {
    auto faces = std::make_unique<Faces>();
    if (FT_Init_FreeType(&faces->library) != 0) {
        error = "FreeType did not start";
        return nullptr;
    }
    const char* files[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                            "DejaVuSans-BoldOblique.ttf"};
    // The regular face comes first because the later slots fall back to it; without it the
    // function gives up, and Faces releases what was opened.
    for (int s = 0; s < 4; ++s) {
        const auto path = (folder / files[s]).string();
        FT_Face face = nullptr;
        if (FT_New_Face(faces->library, path.c_str(), 0, &face) == 0) {
            faces->faces[static_cast<std::size_t>(s)] = face;
        } else if (s == 0) {
            error = "cannot read font " + path;
            return nullptr;
        } else {
            // bold italic falls back to bold, the others to regular
            faces->faces[static_cast<std::size_t>(s)] = faces->faces[s == 3 && faces->faces[1] ? 1 : 0];
        }
    }
    return std::shared_ptr<GlyphFonts>(new GlyphFonts(std::move(faces)));
}

int GlyphFonts::sizeKey(float fontSize) {
    // Rounds to 1/64 pixel and keeps the size between 1 and 512 pixels: 12.3 becomes 787, and 0.5
    // becomes 64.
    return std::clamp(static_cast<int>(std::lround(fontSize * 64)), 64, 512 * 64);
}

float GlyphFonts::cachedAdvance(char32_t c, float fontSize, int st) const {
    const Key key{st, sizeKey(fontSize), c};
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    FT_Face f = faces_->at(st, std::get<1>(key));
    float adv = 0;
    if (FT_Load_Char(f, c, FT_LOAD_DEFAULT) == 0) adv = static_cast<float>(f->glyph->advance.x) / 64.0f;
    // A failed load is cached as advance 0 as well, so it is not tried again.
    advances_.emplace(key, adv);
    return adv;
}

float GlyphFonts::kerning(char32_t a, char32_t b, float fontSize, bool bold, bool italic) const {
    const int st = style(bold, italic);
    // The size has to be set before the kerning query, since the result is scaled to the face's
    // current size.
    FT_Face f = faces_->at(st, sizeKey(fontSize));
    if (!FT_HAS_KERNING(f)) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(f, FT_Get_Char_Index(f, a), FT_Get_Char_Index(f, b), FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    return static_cast<float>(k.x) / 64.0f;
}

float GlyphFonts::advance(std::u32string_view text, float fontSize, bool bold, bool italic) const {
    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        x += cachedAdvance(text[i], fontSize, style(bold, italic));
        if (i + 1 < text.size()) x += kerning(text[i], text[i + 1], fontSize, bold, italic);
    }
    return x;
}

GlyphFonts::LineMetrics GlyphFonts::lineMetrics(float fontSize, bool bold, bool italic) const {
    FT_Face f = faces_->at(style(bold, italic), sizeKey(fontSize));
    // These metrics belong to the size last set on the face, in 1/64 pixel, hence the call to at
    // just before.
    const auto& m = f->size->metrics;
    return {static_cast<float>(m.ascender) / 64.0f, static_cast<float>(m.descender) / 64.0f,
            static_cast<float>(m.height) / 64.0f};
}

Vec2 GlyphFonts::measure(const std::vector<ui::TextRun>& runs, float fontSize) const {
    float widest = 0, line = 0;
    int lines = 1;
    for (const auto& run : runs) {
        const auto text = decodeUtf8(run.text);
        std::size_t start = 0;
        // The index runs one past the end so that the text after the last line break is added too.
        // The line width carries over between runs: "ab\nc" followed by "d" gives two lines, the
        // second as wide as c plus d. Empty input still measures one line high.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '\n') continue;
            line +=
                advance(std::u32string_view(text).substr(start, i - start), fontSize, run.bold, run.italic);
            if (i < text.size()) {
                widest = std::max(widest, line);
                line = 0;
                ++lines;
            }
            start = i + 1;
        }
    }
    return {std::max(widest, line), lineHeight(fontSize) * static_cast<float>(lines)};
}

// The returned pointer stays valid while further glyphs are added, but not once a full atlas is
// cleared. A caller holding one across calls must watch atlasGeneration.
const GlyphFonts::Glyph* GlyphFonts::glyph(char32_t c, float fontSize, bool bold, bool italic) {
    const int st = style(bold, italic);
    const Key key{st, sizeKey(fontSize), c};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    FT_Face f = faces_->at(st, std::get<1>(key));
    if (FT_Load_Char(f, c, FT_LOAD_RENDER) != 0) return nullptr;
    const FT_Bitmap& bm = f->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    // A glyph needs a free texel on each side. Refusing larger ones here guarantees that the glyph
    // fits after the atlas has been cleared.
    if (w + 2 > atlasSize || h + 2 > atlasSize) return nullptr;
    // Glyphs fill shelves from left to right. When the row is used up, the next shelf begins one
    // texel below the tallest glyph of this one.
    if (shelfX_ + w + 1 > atlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > atlasSize) {
        // full: start over; glyphs placed earlier are placed again when next asked for
        glyphs_.clear();
        std::fill(atlas_.begin(), atlas_.end(), 255);
        for (std::size_t i = 3; i < atlas_.size(); i += 4)
            atlas_[i] = 0;
        shelfX_ = shelfY_ = 1;
        shelfHeight_ = 0;
        ++atlasGeneration_;
    }
    Glyph g;
    g.x = shelfX_, g.y = shelfY_, g.width = w, g.height = h;
    g.left = f->glyph->bitmap_left, g.top = f->glyph->bitmap_top;
    g.advance = static_cast<float>(f->glyph->advance.x) / 64.0f;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            // Rows are stepped by pitch, not width, because FreeType may pad them.
            const std::uint8_t v = bm.buffer[row * bm.pitch + col];
            atlas_[((static_cast<std::size_t>(g.y) + row) * atlasSize + g.x + col) * 4 + 3] = v;
        }
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    ++atlasVersion_;
    return &glyphs_.emplace(key, g).first->second;
}

} // namespace vl::desktop
