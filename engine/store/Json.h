#pragma once
// Plain structs to and from JSON text. Declare a struct's fields with VL_JSON_RECORD (see
// JsonRecord.h); fields may be bool, integers, float, double, enums (as their number),
// std::string, std::optional, std::vector, std::map<std::string, T>, the math types (see
// JsonMath.h) and other records.
//
// Floats are written so that they read back bit for bit, in their shortest form where that is
// safe (0.1f is written 0.1). JSON has no NaN or infinity: a non-finite float or double is
// written as null, and null read into a field keeps the field's default (an optional becomes
// empty). Strings that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
#include "engine/base/Result.h"
#include "engine/store/JsonMath.h"
#include "engine/store/JsonRecord.h"
#include "engine/store/JsonValue.h"

#include <string>
#include <string_view>

namespace vl {

// T read from already parsed JSON; the error names the wrong field and what was wrong.
template <class T, class J> Result<T> fromJsonValue(const J& json) {
    T value{};
    try {
        json_detail::readValue(json, value);
    } catch (const JsonReadError& e) {
        return Result<T>::failure(e.what());
    } catch (const nlohmann::json::exception& e) {
        return Result<T>::failure(json_detail::cleanMessage(e.what()));
    }
    return value;
}

// T read from JSON text: malformed text or a wrong-typed field is a failure whose message says
// where ("malformed JSON: parse error at line 3, column 9: ..." or
// "wrong type: expected a number, got string at 'engine.power'").
template <class T> Result<T> fromJson(std::string_view text) {
    nlohmann::json json;
    const char* begin = text.empty() ? "" : text.data();
    try {
        json = nlohmann::json::parse(begin, begin + text.size());
    } catch (const nlohmann::json::exception& e) {
        return Result<T>::failure("malformed JSON: " + json_detail::cleanMessage(e.what()));
    }
    return fromJsonValue<T>(json);
}

// JSON text for value, fields in declaration order; pretty adds newlines and 2-space indents.
template <class T> std::string toJson(const T& value, bool pretty = false) {
    nlohmann::ordered_json json;
    json_detail::writeValue(json, value);
    return json.dump(pretty ? 2 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace vl
