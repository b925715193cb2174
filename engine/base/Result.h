/*
 * Holds either a value or an error text, told apart by whether the optional is filled. A failure
 * with an empty text is therefore still a failure.
 */
#pragma once
// A value or an error text: for operations whose failure is expected (bad input, missing file).
#include <optional>
#include <string>
#include <utility>

namespace vl {

template <class T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(std::string error) {
        Result r;
        r.error_ = std::move(error);
        return r;
    }
    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Reading the value, here or through the operators, requires ok(); valueOr() is the accessor
    // that also works on a failure.
    const T& value() const& { return *value_; }
    T& value() & { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T& operator*() const { return *value_; }
    T& operator*() { return *value_; }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    const std::string& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

} // namespace vl
