// Placeholder substitution and label number formatting.
#include "engine/base/Format.h"
#include "engine/base/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace vl {
namespace {

using namespace std::string_literals;

TEST(Format, PlaceholdersAndBraces) {
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // Each pattern gets the same arguments: "car", 3 and 2.5f. Doubled braces are consumed first,
    // so in "{{{0}}}" the leading pair gives one brace, {0} gives car and the trailing pair closes
    // it.
    const Case cases[] = {
        {"{0} has {1} seats", "car has 3 seats"},
        {"{1}{0}{1}", "3car3"},
        {"{2}", "2.5"},
        {"", ""},
        {"no placeholders", "no placeholders"},
        {"{{0}} is literal", "{0} is literal"},
        {"}} and {{", "} and {"},
        {"{{{0}}}", "{car}"},
        // Left as written: no such argument, or not a placeholder at all.
        {"{3}", "{3}"},
        {"{99999999999999999999}", "{99999999999999999999}"},
        {"{x}", "{x}"},
        {"{-1}", "{-1}"},
        {"{ 0}", "{ 0}"},
        {"{0 }", "{0 }"},
        {"{0:F2}", "{0:F2}"},
        {"{}", "{}"},
        {"{", "{"},
        {"}", "}"},
        {"{0", "{0"},
        {"end {", "end {"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vl::format(c.pattern, "car", 3, 2.5f), c.expected) << c.pattern;
    // With no arguments at all, each index is out of range and the placeholders stay as written.
    EXPECT_EQ(vl::format("{0} {1}"), "{0} {1}");
}

// The negative value shows that an enum is printed as its signed number, not as a name.
enum class Gear { Reverse = -1, Neutral = 0 };

TEST(Format, EveryKindOfArgument) {
    const char* none = nullptr;
    // A null C string formats as empty text, which is why the expected result ends right after the
    // last bar.
    EXPECT_EQ(vl::format("{0}|{1}|{2}|{3}", true, false, 'x', none), "true|false|x|");
    // The two extremes catch a detour through a narrower type or one of the wrong sign. An
    // unsigned char counts as a number (200), unlike the plain char above, which prints as a
    // character.
    EXPECT_EQ(vl::format("{0}|{1}|{2}", std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::uint64_t>::max(), static_cast<unsigned char>(200)),
              "-9223372036854775808|18446744073709551615|200");
    // A float has to be shortened as a float: widened to double first, 0.1f would print as
    // 0.10000000149011612. Negative zero keeps its sign here, while formatFixed drops it.
    EXPECT_EQ(vl::format("{0}|{1}|{2}|{3}", 0.1f, 0.1, 1e20f, -0.0), "0.1|0.1|1e+20|-0");
    EXPECT_EQ(vl::format("{0}|{1}|{2}", std::numeric_limits<float>::quiet_NaN(),
                         -std::numeric_limits<double>::infinity(), std::numeric_limits<float>::infinity()),
              "nan|-inf|inf");
    EXPECT_EQ(vl::format("{0}|{1}|{2}", "lit", "std"s, std::string_view("view")), "lit|std|view");
    EXPECT_EQ(vl::format("{0}", Gear::Reverse), "-1");
    EXPECT_EQ(vl::format("{0}", std::filesystem::path("a/b.json")), "a/b.json");
    // The s suffix keeps the nul and what follows it; a plain literal passed as a C string would
    // end at "with".
    EXPECT_EQ(vl::format("{0}", "with\0nul"s), "with\0nul"s);
}

TEST(Format, NumbersIgnoreTheLocale) {
    // A locale with a decimal comma, where one is installed.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the returned pointer refers
    // to.
    const std::string saved = previous ? previous : "C";
    bool switched = false;
    // The first name that is installed wins, so the locales with a decimal comma are tried before
    // C.UTF-8.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"})
        if (std::setlocale(LC_ALL, name)) {
            switched = true;
            break;
        }
    EXPECT_EQ(vl::format("{0}", 1234.5), "1234.5");
    EXPECT_EQ(formatFixed(1234.5, 2), "1234.50");
    EXPECT_EQ(shortestText(0.25f), "0.25");
    EXPECT_EQ(parseFloat("0.5"), 0.5f); // and read back with a point
    // The comma makes the whole text invalid; the parser does not stop at it and return 0.
    EXPECT_EQ(parseFloat("0,5"), std::nullopt);
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above are EXPECT rather than ASSERT, so a failed one still reaches this line.
    std::setlocale(LC_ALL, saved.c_str());
    if (!switched) GTEST_LOG_(INFO) << "no other locale installed; checked under the C locale only";
}

TEST(FormatFixed, RoundsTheShownDigitsHalfAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Rounding works on the shortest decimal text of the value, not its exact binary value: 2.675
    // is stored slightly below the tie yet gives 2.68, and 0.1 at 20 decimals is padded with
    // zeros. The sign depends on the digits shown, so -0.004 at two decimals gives 0.00 but -0.005
    // gives -0.01. 0.49999999999999994 catches rounding by adding 0.5 and truncating, since that
    // sum becomes 1.
    const Case cases[] = {
        {2.5, 0, "3"},
        {3.5, 0, "4"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {-2.5, 0, "-3"},
        {-0.5, 0, "-1"},
        {0.49999999999999994, 0, "0"},
        {0.6, 0, "1"},
        {0.06, 0, "0"},
        // Decimal ties whose nearest double lies just below the tie still round up.
        {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},
        {0.045, 2, "0.05"},
        {0.125, 2, "0.13"},
        {-1.005, 2, "-1.01"},
        // Carries into new digits.
        {9.995, 2, "10.00"},
        {99.5, 0, "100"},
        {999.96, 1, "1000.0"},
        {0.95, 1, "1.0"},
        {0.05, 1, "0.1"},
        // Zeros never carry a sign.
        {-0.0, 0, "0"},
        {-0.0, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.4, 0, "0"},
        {-0.005, 2, "-0.01"},
        {0.0, 3, "0.000"},
        {1e-10, 2, "0.00"},
        {5e-324, 0, "0"},
        // Padding and large values.
        {0.1 + 0.2, 2, "0.30"},
        {0.1, 20, "0.10000000000000000000"},
        {1234.5678, 1, "1234.6"},
        {-1234.5678, 3, "-1234.568"},
        {123456789.0, 0, "123456789"},
        {1e21, 0, "1000000000000000000000"},
        {42.0, 2, "42.00"},
        // Out-of-range decimals are clamped.
        {2.5, -3, "3"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
        {-std::numeric_limits<double>::infinity(), 0, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
    EXPECT_EQ(formatFixed(1.0, 1000).size(), 102u); // "1." and 100 zeros
    // formatWhole follows the same rules as formatFixed with zero decimals: ties go away from zero
    // and zero has no sign.
    EXPECT_EQ(formatWhole(2.5), "3");
    EXPECT_EQ(formatWhole(-0.0), "0");
    EXPECT_EQ(formatWhole(-7.5), "-8");
}

TEST(QuoteForLog, EscapesWhatCouldBreakALogLine) {
    EXPECT_EQ(quoteForLog("plain key"), "'plain key'");
    EXPECT_EQ(quoteForLog(""), "''");
    EXPECT_EQ(quoteForLog("it's a \\ path"), "'it\\'s a \\\\ path'");
    // Newline has a short escape, while tab and nul are written as two hex digits. The s suffix is
    // needed for the text to reach past the nul.
    EXPECT_EQ(quoteForLog("line\nbreak\t\0x"s), "'line\\nbreak\\x09\\x00x'");
    // Bytes outside printable ASCII are escaped one by one, so a two-byte UTF-8 letter turns into
    // two escapes.
    EXPECT_EQ(quoteForLog("\xc3\xa9\x7f"), "'\\xc3\\xa9\\x7f'");
}

} // namespace
} // namespace vl
