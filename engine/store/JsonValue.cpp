/*
 * Builds the JSON reader's errors and turns floats and library messages into their readable form.
 * An error's path grows from the inside out: it starts empty, and each enclosing field or element
 * prepends its step while the exception unwinds.
 */
#include "engine/store/JsonValue.h"

#include <charconv>

namespace vl {

JsonReadError::JsonReadError(std::string problem)
    : std::runtime_error(problem), problem_(std::move(problem)) {
    rebuild();
}

// For gears[2].ratio the steps arrive as "ratio", 2, "gears": the path goes from "ratio" to
// "[2].ratio" to "gears[2].ratio", with no dot before a bracket.
void JsonReadError::prependField(std::string_view name) {
    if (path_.empty() || path_.front() == '[')
        path_.insert(0, name);
    else
        path_.insert(0, std::string(name) + ".");
    rebuild();
}

void JsonReadError::prependIndex(std::size_t index) {
    const std::string step = "[" + std::to_string(index) + "]";
    if (path_.empty() || path_.front() == '[')
        path_.insert(0, step);
    else
        path_.insert(0, step + ".");
    rebuild();
}

// what() is noexcept and returns a pointer into message_, so the text is put together here, after
// each change.
void JsonReadError::rebuild() {
    message_ = path_.empty() ? problem_ + " (at the top level)" : problem_ + " at '" + path_ + "'";
}

namespace json_detail {

void throwWrongType(const char* expected, const char* got) {
    throw JsonReadError(std::string("wrong type: expected ") + expected + ", got " + got);
}

void throwOutOfRange(const std::string& value, const char* target) {
    throw JsonReadError("out of range: " + value + " does not fit in " + target);
}

double jsonNumberForFloat(float value) {
    char buf[32];
    // to_chars writes no terminating NUL, so end tells from_chars where to stop.
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    double shortest = 0;
    std::from_chars(buf, end, shortest);
    // A few floats (7.038531e-26 is one) have a shortest text whose nearest double rounds to
    // the neighbouring float; those keep their exact value.
    if (static_cast<float>(shortest) == value) return shortest;
    return static_cast<double>(value);
}

std::string cleanMessage(const char* what) {
    std::string_view text(what);
    // "[json.exception.parse_error.101] parse error" becomes "parse error"; text without the
    // prefix is returned unchanged.
    if (text.starts_with("[json.exception.")) {
        const auto close = text.find("] ");
        if (close != std::string_view::npos) text.remove_prefix(close + 2);
    }
    return std::string(text);
}

} // namespace json_detail
} // namespace vl
