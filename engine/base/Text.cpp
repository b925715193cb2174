/*
 * Parses numbers strictly and counts UTF-16 units. The three parse functions share parseNumber(),
 * which trims the text, checks its form character by character, and only then converts it with
 * from_chars. utf16Length() decodes the bytes itself and moves on one byte at a time through
 * malformed input, so it ends on any input.
 */
#include "engine/base/Text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace vl {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only the characters of a plain decimal number, so that from_chars never sees "inf", "nan"
// or a hexadecimal form it would otherwise accept.
bool plainDecimal(std::string_view text) {
    std::size_t i = 0, digits = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++digits;
    // Digits on either side of the point are enough: "5." and ".5" pass, while "." and "-" do not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

template <class T> std::optional<T> parseNumber(std::string_view text, bool integer) {
    text = trimmed(text);
    if (integer) {
        // A lone sign keeps start at 0 and so fails the digit test below; only empty text is
        // caught by the next line.
        std::size_t start = text.size() > 1 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (start == text.size()) return std::nullopt;
        for (std::size_t i = start; i < text.size(); ++i)
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
    } else if (!plainDecimal(text)) {
        return std::nullopt;
    }
    // from_chars takes no '+'; the sign was checked above.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses both an out-of-range value, such as "3000000000" for a 32-bit int, and a conversion
    // that stopped before the end.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::optional<float> parseFloat(std::string_view text) {
    return parseNumber<float>(text, false);
}

std::optional<double> parseDouble(std::string_view text) {
    return parseNumber<double>(text, false);
}

std::optional<int> parseInt(std::string_view text) {
    return parseNumber<int>(text, true);
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0, i = 0;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < utf8.size()) {
        const unsigned char lead = byte(i);
        int length = 0;
        // `smallest` is the lowest code that needs this length; a lower one is an overlong form.
        char32_t code = 0, smallest = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        }
        bool wellFormed = length > 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; wellFormed && k < length; ++k) {
            const unsigned char next = byte(i + static_cast<std::size_t>(k));
            wellFormed = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29
            // gives 0xE9, one unit.
            code = (code << 6) | (next & 0x3F);
        }
        wellFormed = wellFormed && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!wellFormed) {
            ++units;
            // Only the lead byte is skipped, so the bytes after it are examined again on their
            // own: the overlong C0 80 counts as two units.
            ++i;
            continue;
        }
        // Codes from 0x10000 need a surrogate pair: F0 9F 98 80 decodes to 0x1F600 and counts as
        // two.
        units += code >= 0x10000 ? 2 : 1;
        i += static_cast<std::size_t>(length);
    }
    return units;
}

} // namespace vl
