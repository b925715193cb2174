#pragma once
// Text formatting for labels and log lines. Every function here ignores the C and C++ locales:
// numbers always use '.' as the decimal point and no digit grouping.
#include <charconv>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace vl {

// The shortest text that reads back as exactly the same value ("0.1" for 0.1f, "1e+20" when
// that is shorter than the plain digits). NaN is "nan", infinities are "inf" and "-inf".
std::string shortestText(float value);
std::string shortestText(double value);

// `value` with exactly `decimals` digits after the point (0..100; outside that it is clamped),
// the way a label shows it. Rounding is half away from zero on the shortest decimal text of the
// value, so the digits a person sees are the digits that get rounded: 2.5 -> "3", -2.5 -> "-3",
// and 2.675 with 2 decimals is "2.68" even though the nearest double is 2.67499999999999982...
// (std::to_chars with a fixed precision rounds that binary value and ties to even, giving "2"
// for 2.5 and "2.67" here, which a player would read as a bug). A result that shows only zeros
// has no sign: -0.0 and -0.001 with 2 decimals are "0.00". NaN is "nan", infinities "inf"/"-inf".
std::string formatFixed(double value, int decimals);
inline std::string formatWhole(double value) {
    return formatFixed(value, 0);
}

// `text` in single quotes with quotes, backslashes and control or non-ASCII bytes escaped
// (\', \\, \n, \xNN): for putting outside input such as a key or file name in a log line.
std::string quoteForLog(std::string_view text);

namespace format_detail {

template <class> inline constexpr bool unsupported = false;

template <class T> std::string integerText(T value) {
    char buf[48];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

template <class T> std::string argumentText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T>) {
        return integerText(value);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return shortestText(value);
    } else if constexpr (std::is_enum_v<T>) {
        return integerText(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value ? std::string(value) : std::string();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (requires {
                             { value.string() } -> std::convertible_to<std::string>;
                         }) {
        return value.string(); // file system paths
    } else {
        static_assert(unsupported<T>, "vl::format: unsupported argument type");
    }
}

std::string substitute(std::string_view pattern, const std::string* args, std::size_t count);

} // namespace format_detail

// `pattern` with "{0}", "{1}", ... replaced by the arguments (strings, integers, bools, chars,
// enums as their number, floats as shortestText, paths). "{{" and "}}" are literal braces. A
// placeholder that names no argument or is malformed ("{9}", "{x}", "{1", "}") stays as written:
// a mistake in a pattern shows up in the text instead of throwing.
template <class... Args> std::string format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return format_detail::substitute(pattern, nullptr, 0);
    } else {
        const std::string texts[] = {format_detail::argumentText(args)...};
        return format_detail::substitute(pattern, texts, sizeof...(Args));
    }
}

} // namespace vl
