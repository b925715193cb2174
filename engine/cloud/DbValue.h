#pragma once
// A value of the JSON-tree database: none, bool, 64-bit integer, double, string, or a map of
// children kept in byte-wise key order. A map never holds an empty child and a map without
// children is none: in this tree a node exists only while it holds something.
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vl {

enum class DbKind { None, Bool, Int, Double, String, Map };

const char* dbKindName(DbKind kind);

struct DbChild;

class DbValue {
public:
    using Children = std::vector<DbChild>; // sorted by key, byte-wise

    // Defined below DbChild: building the variant needs the child type complete.
    DbValue();
    DbValue(bool v);
    template <std::integral I>
    requires(!std::same_as<I, bool>) DbValue(I v);
    DbValue(double v);
    DbValue(std::string v);
    DbValue(std::string_view v);
    DbValue(const char* v);

    DbKind kind() const { return static_cast<DbKind>(data_.index()); }
    bool isNone() const { return kind() == DbKind::None; }
    bool isNumber() const { return kind() == DbKind::Int || kind() == DbKind::Double; }
    bool isMap() const { return kind() == DbKind::Map; }

    // Typed reads; a read of the wrong kind gives the fallback.
    bool asBool(bool fallback = false) const;
    std::int64_t asInt(std::int64_t fallback = 0) const; // doubles are truncated
    double asDouble(double fallback = 0) const;          // integers are converted
    const std::string& asString() const;                 // empty unless a string
    const Children& children() const;                    // empty unless a map
    // The value as plain text, the same on every machine and locale: a string as it is, an
    // integer in decimal, a double in its shortest form that reads back exactly ("0.5", "3"
    // for 3.0, "1e+21"), "true" or "false", "" for none and compact JSON for a map.
    std::string text() const;

    // The child with this key, or null.
    const DbValue* child(std::string_view key) const;
    // The node below this one at the relative path, or null when absent.
    const DbValue* find(std::span<const std::string> path) const;
    // Replaces the node at the relative path (none removes it), turning scalars on the way into
    // maps and removing maps that the removal leaves empty.
    void assign(std::span<const std::string> path, DbValue value);
    void setChild(std::string key, DbValue value);

    // Number of nodes holding a scalar in this subtree (a scalar counts 1, none 0).
    std::size_t leafCount() const;

    friend bool operator==(const DbValue& a, const DbValue& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Children> data_;
};

struct DbChild {
    std::string key;
    DbValue value;
    friend bool operator==(const DbChild&, const DbChild&) = default;
};

inline DbValue::DbValue() = default;
inline DbValue::DbValue(bool v) : data_(v) {}
template <std::integral I>
requires(!std::same_as<I, bool>) DbValue::DbValue(I v) : data_(static_cast<std::int64_t>(v)) {}
inline DbValue::DbValue(double v) : data_(v) {}
inline DbValue::DbValue(std::string v) : data_(std::move(v)) {}
inline DbValue::DbValue(std::string_view v) : data_(std::string(v)) {}
inline DbValue::DbValue(const char* v) : data_(std::string(v)) {}
inline void DbValue::setChild(std::string key, DbValue value) {
    assign(std::span<const std::string>(&key, 1), std::move(value));
}

// The fixed total order of the tree's queries: none < false < true < numbers (by value) <
// strings (byte-wise) < maps (equal to each other). Returns <0, 0 or >0.
int compareDbValues(const DbValue& a, const DbValue& b);

// A short readable form for logs and messages ("42", "\"text\"", "{3 children}").
std::string describeDbValue(const DbValue& value);

} // namespace vl
