#pragma once
// Text through FreeType: the four faces of one family (regular, bold, italic, bold italic),
// glyph advances and kerning for measuring, and a glyph atlas (RGBA, white with the glyph's
// coverage as alpha) that the UI drawing uploads when it changes. Needs no display, so layout
// with real glyphs works in any process.
#include "engine/ui/TextMetrics.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vl::desktop {

// The DejaVu Sans faces of Debian's fonts-dejavu-core, or those below $VL_FONT_DIR.
std::filesystem::path defaultFontFolder();

class GlyphFonts : public ui::TextMetrics {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0; // in the atlas, rows from the top
        int left = 0, top = 0;                   // bitmap offset from the pen (top: above the baseline)
        float advance = 0;                       // pixels
    };
    struct LineMetrics {
        float ascender = 0, descender = 0, height = 0; // pixels; descender is negative
    };

    // Opens DejaVuSans.ttf and its bold and oblique faces in the folder; a missing bold or
    // italic face falls back to the regular one. Null with the reason in error when the
    // regular face cannot be read.
    static std::shared_ptr<GlyphFonts> open(const std::filesystem::path& folder, std::string& error);
    ~GlyphFonts() override;
    GlyphFonts(const GlyphFonts&) = delete;
    GlyphFonts& operator=(const GlyphFonts&) = delete;

    Vec2 measure(const std::vector<ui::TextRun>& runs, float fontSize) const override;
    float lineHeight(float fontSize) const override { return lineMetrics(fontSize, false, false).height; }
    LineMetrics lineMetrics(float fontSize, bool bold, bool italic) const;
    // Horizontal advance of one line of text (no line breaks) in pixels.
    float advance(std::u32string_view text, float fontSize, bool bold, bool italic) const;
    float kerning(char32_t left, char32_t right, float fontSize, bool bold, bool italic) const;

    // The glyph rendered at a size, placed in the atlas on first use (null for a glyph the
    // face cannot render). When the atlas is full it is cleared and refilled.
    const Glyph* glyph(char32_t c, float fontSize, bool bold, bool italic);

    static constexpr int atlasSize = 1024;
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    unsigned atlasVersion() const { return atlasVersion_; }
    // Bumped when the atlas was cleared (glyph positions of earlier frames are stale).
    unsigned atlasGeneration() const { return atlasGeneration_; }

private:
    struct Faces;
    explicit GlyphFonts(std::unique_ptr<Faces> faces);
    using Key = std::tuple<int, int, char32_t>; // style, size in 1/64 px, codepoint
    static int sizeKey(float fontSize);
    static int style(bool bold, bool italic) { return (bold ? 1 : 0) | (italic ? 2 : 0); }
    float cachedAdvance(char32_t c, float fontSize, int style) const;

    std::unique_ptr<Faces> faces_;
    mutable std::map<Key, float> advances_;
    std::map<Key, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    unsigned atlasVersion_ = 0, atlasGeneration_ = 0;
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);

} // namespace vl::desktop
