#pragma once
// Reading numbers from text and measuring text. Like Format.h, none of this looks at the C or
// C++ locale: a number written on a device set to a language with decimal commas reads back
// the same everywhere.
#include <cstddef>
#include <optional>
#include <string_view>

namespace vl {

// A decimal number in the form the engine writes: an optional sign, digits with an optional
// "." fraction, an optional exponent ("1e+20"). Spaces and tabs around it are ignored. Anything
// else gives nothing: a decimal comma ("0,5"), group separators ("1,000"), trailing text
// ("1.5x"), hexadecimal, "nan", "inf", or a value outside the type's range.
std::optional<float> parseFloat(std::string_view text);
std::optional<double> parseDouble(std::string_view text);
// An optional sign and decimal digits, within the int range.
std::optional<int> parseInt(std::string_view text);

// The length of UTF-8 text in UTF-16 code units, the unit that text fields and name limits
// count in: one per character of the basic plane, two for characters above it (most emoji).
// A byte that does not begin a well-formed UTF-8 sequence (a stray continuation byte, an
// overlong form, an encoded surrogate, a truncated sequence) counts as one unit, as the
// replacement character it is shown as.
std::size_t utf16Length(std::string_view utf8);

} // namespace vl
