#pragma once
// Reading and writing single values between C++ types and JSON, strictly: a value of the
// wrong JSON type is an error with the path to it, never a silent conversion (3.5 is not an
// int, true is not 1, 5000000000 does not fit an int). Used by Json.h; the types it knows are
// listed in readValue.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vl {

// Thrown while reading a value; fromJson and Assets turn it into an error message, so it
// never reaches game code. path() is where the problem is: "engine.gears[2].ratio".
class JsonReadError : public std::runtime_error {
public:
    explicit JsonReadError(std::string problem);
    const std::string& path() const { return path_; }
    const std::string& problem() const { return problem_; }
    const char* what() const noexcept override { return message_.c_str(); }
    void prependField(std::string_view name);
    void prependIndex(std::size_t index);

private:
    void rebuild();
    std::string path_;
    std::string problem_;
    std::string message_;
};

namespace json_detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class> inline constexpr bool unsupported = false;

[[noreturn]] void throwWrongType(const char* expected, const char* got);
[[noreturn]] void throwOutOfRange(const std::string& value, const char* target);
// The JSON number to write for a float: the double of its shortest decimal text when that
// reads back as the same float (so files say 0.1, not 0.10000000149011612), else the exact
// double. Either way the float comes back bit for bit.
double jsonNumberForFloat(float value);
// nlohmann's exception text without its "[json.exception.xxx.nnn] " prefix.
std::string cleanMessage(const char* what);

template <class J> void requireObject(const J& j) {
    if (!j.is_object()) throwWrongType("an object", j.type_name());
}

template <class T, class J> void readInteger(const J& j, T& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.template get<std::uint64_t>();
        if (!std::in_range<T>(v)) throwOutOfRange(std::to_string(v), "this integer type");
        out = static_cast<T>(v);
    } else if (j.is_number_integer()) {
        const auto v = j.template get<std::int64_t>();
        if (!std::in_range<T>(v)) throwOutOfRange(std::to_string(v), "this integer type");
        out = static_cast<T>(v);
    } else {
        throwWrongType("an integer", j.is_number_float() ? "a number with a fraction" : j.type_name());
    }
}

template <class T, class J> void readFloating(const J& j, T& out) {
    if (!j.is_number()) throwWrongType("a number", j.type_name());
    const double v = j.template get<double>();
    if constexpr (std::is_same_v<T, float>) {
        // Anything below the largest float plus half a step rounds to a float; past it the
        // conversion would overflow.
        constexpr double limit = 0x1.ffffffp+127;
        if (!(v > -limit && v < limit)) throwOutOfRange(j.dump(), "a float");
    }
    out = static_cast<T>(v);
}

template <class J, class T> void readValue(const J& j, T& out);

template <class J, class T> void readElement(const J& j, std::size_t index, T& out) {
    try {
        readValue(j, out);
    } catch (JsonReadError& e) {
        e.prependIndex(index);
        throw;
    }
}

// Reads j into out. Records (VL_JSON_RECORD) and the math types read field by field into the
// value already in out, so fields the JSON leaves out keep what out had.
template <class J, class T> void readValue(const J& j, T& out) {
    if constexpr (requires { jsonRead(j, out); }) {
        jsonRead(j, out); // a record or another type with its own reader, found by ADL
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throwWrongType("true or false", j.type_name());
        out = j.template get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        readInteger(j, raw);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        readInteger(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        readFloating(j, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throwWrongType("a string", j.type_name());
        out = j.template get_ref<const typename J::string_t&>();
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
        } else {
            if (!out) out.emplace();
            readValue(j, *out);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) throwWrongType("an array", j.type_name());
        T items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            readElement(j[i], i, item);
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (IsStringMap<T>::value) {
        requireObject(j);
        T items;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type item{};
            try {
                readValue(it.value(), item);
            } catch (JsonReadError& e) {
                e.prependField(it.key());
                throw;
            }
            items.emplace(it.key(), std::move(item));
        }
        out = std::move(items);
    } else {
        static_assert(unsupported<T>, "vl JSON: no reader for this type (use VL_JSON_RECORD)");
    }
}

template <class J, class T> void writeValue(J& j, const T& value) {
    if constexpr (requires { jsonWrite(j, value); }) {
        jsonWrite(j, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        j = value;
    } else if constexpr (std::is_enum_v<T>) {
        j = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_integral_v<T>) {
        j = value;
    } else if constexpr (std::is_same_v<T, float>) {
        // JSON has no NaN or infinity: they are written as null, which reads back as the
        // field's default.
        if (std::isfinite(value))
            j = jsonNumberForFloat(value);
        else
            j = nullptr;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (std::isfinite(value))
            j = static_cast<double>(value);
        else
            j = nullptr;
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = value;
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            writeValue(j, *value);
        else
            j = nullptr;
    } else if constexpr (IsVector<T>::value) {
        j = J::array();
        for (const auto& item : value) {
            J element;
            writeValue(element, item);
            j.push_back(std::move(element));
        }
    } else if constexpr (IsStringMap<T>::value) {
        j = J::object();
        for (const auto& [key, item] : value)
            writeValue(j[key], item);
    } else {
        static_assert(unsupported<T>, "vl JSON: no writer for this type (use VL_JSON_RECORD)");
    }
}

// A missing field keeps its default. So does null, except that null clears an optional:
// NaN and infinity are written as null, and reading them back must not fail the record.
template <class J, class T> void readField(const J& j, const char* name, T& out) {
    const auto it = j.find(name);
    if (it == j.end()) return;
    if (it->is_null() && !IsOptional<T>::value) return;
    try {
        readValue(*it, out);
    } catch (JsonReadError& e) {
        e.prependField(name);
        throw;
    }
}

template <class J, class T> void writeField(J& j, const char* name, const T& value) {
    writeValue(j[name], value);
}

} // namespace json_detail
} // namespace vl
