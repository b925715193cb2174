// Locale-independent number parsing and UTF-16 text length.
#include "engine/base/Text.h"
#include "engine/base/Format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vl {
namespace {

TEST(ParseFloat, AcceptsPlainDecimalsAndRefusesEverythingElse) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    const Case cases[] = {
        {"0.5", 0.5f},
        {"-1.25", -1.25f},
        {"+2", 2.0f},
        {"0", 0.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e+20", 1e20f},
        {"2.5E-3", 2.5e-3f},
        {" 7.5\t", 7.5f},
        {"0,5", std::nullopt},     // a decimal comma
        {"1,000.5", std::nullopt}, // group separators
        {"1.5x", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1e39", std::nullopt}, // outside float
        {"1 2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseFloat(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(parseDouble("1e39"), 1e39);
    EXPECT_EQ(parseDouble("0,5"), std::nullopt);
}

TEST(ParseFloat, ReadsBackWhatTheEngineWritesBitForBit) {
    const float values[] = {0.1f, -1.25f, 1e-7f, 3.4028235e38f, 1.17549435e-38f, 123456.789f, -0.0f};
    for (float v : values) {
        const auto back = parseFloat(shortestText(v));
        ASSERT_TRUE(back) << shortestText(v);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(*back), std::bit_cast<std::uint32_t>(v)) << shortestText(v);
    }
    EXPECT_EQ(parseFloat(formatFixed(0.5, 7)), 0.5f);
}

TEST(ParseInt, DigitsWithinRange) {
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_EQ(parseInt("-7"), -7);
    EXPECT_EQ(parseInt("+7"), 7);
    EXPECT_EQ(parseInt(" 3 "), 3);
    EXPECT_EQ(parseInt("2147483647"), std::numeric_limits<int>::max());
    EXPECT_EQ(parseInt("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(parseInt("2147483648"), std::nullopt);
    for (const char* bad : {"", "+", "-", "1.0", "1e3", "0x10", "12a", "1 000"})
        EXPECT_EQ(parseInt(bad), std::nullopt) << '"' << bad << '"';
}

TEST(Utf16Length, CountsUnitsNotBytesOrCharacters) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"Crew", 4},
        {"\xC3\x87"
         "ete",
         4}, // a two-byte letter is one unit
        {"\xE2\x82\xAC"
         "5",
         2},                     // a three-byte sign is one unit
        {"\xF0\x9F\x9A\x97", 2}, // a character above the basic plane is two
        {"ab\xF0\x9F\x9A\x97"
         "c",
         5},
        {"\x80", 1}, // a stray continuation byte
        {"\xC3", 1}, // truncated at the end
        {"\xE2\x82"
         "a",
         3},                         // truncated before an ASCII letter: two bad bytes and 'a'
        {"\xC0\xAF", 2},             // an overlong form: two bad bytes
        {"\xED\xA0\x80", 3},         // an encoded surrogate
        {"\xF4\x90\x80\x80", 4},     // above U+10FFFF
        {std::string("a\0b", 3), 3}, // NUL is a character
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Length(c.text), c.units) << quoteForLog(c.text);
}

} // namespace
} // namespace vl
