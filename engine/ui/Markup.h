#pragma once
// Simple text markup: <color=#RRGGBB> or <color=#RRGGBBAA> (or a colour name: red, green,
// blue, white, black, yellow, gray) ... </color>, and <b>, <i> ... </b>, </i>.
// Unknown or malformed tags are kept as text.
#include "engine/math/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::ui {

struct TextRun {
    std::string text;
    std::optional<Color> color; // empty: the label's colour
    bool bold = false, italic = false;
};

std::vector<TextRun> parseMarkup(std::string_view text);
// The text without markup.
std::string stripMarkup(std::string_view text);
// What a text component shows, with its markup switch: the runs, or one plain run when off.
std::vector<TextRun> shownRuns(std::string_view text, bool markup);
// "#RRGGBB", "#RRGGBBAA" or a colour name.
std::optional<Color> parseColor(std::string_view text);

} // namespace vl::ui
