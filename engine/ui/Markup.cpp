/*
 * Splits tagged text into runs of one style each and reads colours. parseMarkup scans once with a
 * stack of colours and nesting counts for bold and italic, ending the current run whenever a
 * recognised tag changes the style. stripMarkup joins the same runs, so it drops exactly the tags
 * that parseMarkup accepts.
 */
#include "engine/ui/Markup.h"

#include <cctype>

namespace vl::ui {
namespace {

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<Color> parseColor(std::string_view t) {
    if (!t.empty() && t[0] == '#') {
        t.remove_prefix(1);
        if (t.size() != 6 && t.size() != 8) return std::nullopt;
        // Alpha starts at 1 for the six-digit form. "#FF8000" fills 1, 128/255 (about 0.5) and 0,
        // and leaves alpha alone.
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < t.size(); i += 2) {
            const int hi = hex(t[i]), lo = hex(t[i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{ch[0], ch[1], ch[2], ch[3]};
    }
    // Names must match in lower case, although hex digits may be in either case.
    if (t == "red") return Color::red();
    if (t == "green") return Color::green();
    if (t == "blue") return Color::blue();
    if (t == "white") return Color::white();
    if (t == "black") return Color::black();
    if (t == "yellow") return Color::yellow();
    if (t == "gray" || t == "grey") return Color::gray();
    return std::nullopt;
}

std::vector<TextRun> parseMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    int bold = 0, italic = 0;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        TextRun r{current, colors.empty() ? std::nullopt : std::optional<Color>(colors.back()), bold > 0,
                  italic > 0};
        // Joins text whose style did not really change: "a<b></b>b" gives one run, "ab". Both
        // colours are known to be present or absent alike before they are dereferenced.
        if (!runs.empty() && runs.back().color.has_value() == r.color.has_value() &&
            (!r.color || *runs.back().color == *r.color) && runs.back().bold == r.bold &&
            runs.back().italic == r.italic)
            runs.back().text += r.text;
        else
            runs.push_back(std::move(r));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const auto close = text.find('>', i);
            if (close != std::string_view::npos) {
                const auto tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.substr(0, 6) == "color=") {
                    auto c = parseColor(tag.substr(6));
                    if (c)
                        flush(), colors.push_back(*c);
                    else
                        known = false;
                } else if (tag == "/color" && !colors.empty()) {
                    // Flushing first gives the text so far the style it was written under; the pop
                    // then brings back the enclosing colour.
                    flush(), colors.pop_back();
                } else if (tag == "b") {
                    flush(), ++bold;
                } else if (tag == "/b" && bold > 0) {
                    flush(), --bold;
                } else if (tag == "i") {
                    flush(), ++italic;
                } else if (tag == "/i" && italic > 0) {
                    flush(), --italic;
                } else {
                    // A closing tag with nothing open also lands here and stays as text, so the
                    // counts never go below zero.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is taken, so a tag inside a rejected one is still found: "<x<b>"
        // keeps "<x" and then turns bold.
        current += text[i++];
    }
    flush();
    return runs;
}

std::string stripMarkup(std::string_view text) {
    std::string out;
    for (const auto& r : parseMarkup(text))
        out += r.text;
    return out;
}

std::vector<TextRun> shownRuns(std::string_view text, bool markup) {
    // Switched off, even empty text yields one run, whereas parseMarkup returns none for it.
    if (!markup) return {TextRun{std::string(text), std::nullopt}};
    return parseMarkup(text);
}

} // namespace vl::ui
