/*
 * Turns numbers into text and fills patterns without using a locale. formatFixed does its rounding
 * on decimal digits held in a string, not on the binary value, with incrementDigits doing the
 * carry. substitute scans a pattern once and uses placeholderIndex to recognise each placeholder;
 * its arguments arrive already converted to strings by the template in the header.
 */
#include "engine/base/Format.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace {

template <class T> std::string shortest(T value) {
    // Handled here because the text that to_chars gives for NaN can carry a sign or vary between
    // libraries.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

// Adds one to a string of decimal digits ("0999" -> "1000", "99" -> "100").
void incrementDigits(std::string& digits) {
    // Works from the last digit: each 9 becomes 0 and carries on, and the first other digit takes
    // the carry. If all were 9, a leading 1 is added and the string grows by one.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Parses a placeholder index at pattern[pos] (just after '{'): digits then '}'. Returns the
// index and moves pos past the '}', or returns npos and leaves pos alone.
std::size_t placeholderIndex(std::string_view pattern, std::size_t& pos) {
    std::size_t end = pos;
    std::size_t index = 0;
    while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') {
        // Tested before the multiplication, so a long run of digits cannot overflow the index.
        if (index > 100000) return std::string_view::npos; // no one passes that many arguments
        index = index * 10 + static_cast<std::size_t>(pattern[end] - '0');
        ++end;
    }
    if (end == pos || end >= pattern.size() || pattern[end] != '}') return std::string_view::npos;
    pos = end + 1;
    return index;
}

} // namespace

std::string shortestText(float value) {
    return shortest(value);
}
std::string shortestText(double value) {
    return shortest(value);
}

std::string formatFixed(double value, int decimals) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    decimals = std::clamp(decimals, 0, 100);

    // Shortest scientific text: "-2.675e+00" -> sign, digits "2675", exponent 0.
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const bool negative = text.front() == '-';
    const std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos))
        if (c >= '0' && c <= '9') digits.push_back(c);
    std::string_view exponentText = text.substr(ePos + 1);
    // from_chars accepts a minus sign but not a plus.
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    // Digits of round(|value| * 10^decimals): `keep` digits survive, the next one decides.
    const long keep = static_cast<long>(exponent) + 1 + decimals;
    std::string scaled;
    if (keep <= 0) {
        // At 0 the first digit is the one that decides: 0.05 with 1 decimal rounds to "1", later
        // "0.1". Below 0 the value is less than a tenth of the last shown unit and rounds to zero.
        scaled = (keep == 0 && digits.front() >= '5') ? "1" : "0";
    } else if (static_cast<std::size_t>(keep) >= digits.size()) {
        // All digits fit, so nothing is rounded and zeros fill the rest: 1500 with no decimals is
        // "15" plus "00".
        scaled = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else {
        scaled = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5') incrementDigits(scaled);
    }

    // Leaves at least one digit before the point: "1" with 2 decimals becomes "001", then "0.01".
    if (scaled.size() < static_cast<std::size_t>(decimals) + 1)
        scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');
    // Decided after rounding, so a small negative value that rounds to zero loses its sign too.
    const bool allZero = scaled.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (negative && !allZero) out.push_back('-');
    out.append(scaled, 0, scaled.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        out.push_back('.');
        out.append(scaled, scaled.size() - static_cast<std::size_t>(decimals));
    }
    return out;
}

std::string quoteForLog(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char ch : text) {
        // As a signed char, a byte of 0x80 or more would be negative and give a wrong index into
        // the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\'' || c == '\\') {
            out.push_back('\\');
            out.push_back(ch);
        } else if (c == '\n') {
            // Must come before the control range, which would write a newline as \x0a.
            out += "\\n";
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xf]);
        } else {
            out.push_back(ch);
        }
    }
    out.push_back('\'');
    return out;
}

namespace format_detail {

std::string substitute(std::string_view pattern, const std::string* args, std::size_t count) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const char c = pattern[pos];
        // Doubled braces are tested before placeholders, so "{{0}}" gives the text "{0}" and not
        // the first argument.
        if ((c == '{' || c == '}') && pos + 1 < pattern.size() && pattern[pos + 1] == c) {
            out.push_back(c);
            pos += 2;
            continue;
        }
        if (c == '{') {
            std::size_t after = pos + 1;
            const std::size_t index = placeholderIndex(pattern, after);
            // A malformed placeholder returns npos, which also fails this test; the brace is then
            // copied as ordinary text. With a count of 0 the args pointer is not read.
            if (index < count) {
                // The argument goes straight to the output and is not scanned, so braces inside it
                // stay as they are.
                out += args[index];
                pos = after;
                continue;
            }
        }
        out.push_back(c);
        ++pos;
    }
    return out;
}

} // namespace format_detail
} // namespace vl
