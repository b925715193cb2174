/*
 * Implements the database's value tree: reading scalars with fallbacks, finding and assigning
 * nodes by path, and ordering and comparing values. A map's children are kept sorted by key, which
 * the binary search behind child and assign depends on. Absence is the none value, and assign
 * prunes the maps it empties so that they become none as well.
 */
#include "engine/cloud/DbValue.h"

#include "engine/cloud/CloudProtocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace vl {

const char* dbKindName(DbKind kind) {
    switch (kind) {
    case DbKind::None:
        return "none";
    case DbKind::Bool:
        return "bool";
    case DbKind::Int:
        return "integer";
    case DbKind::Double:
        return "double";
    case DbKind::String:
        return "string";
    case DbKind::Map:
        return "map";
    }
    return "unknown";
}

bool DbValue::asBool(bool fallback) const {
    if (auto* b = std::get_if<bool>(&data_)) return *b;
    return fallback;
}

// A double is cut towards zero: 3.9 gives 3 and -3.9 gives -3. Strings and booleans are not
// converted and give the fallback.
std::int64_t DbValue::asInt(std::int64_t fallback) const {
    if (auto* i = std::get_if<std::int64_t>(&data_)) return *i;
    if (auto* d = std::get_if<double>(&data_)) {
        // Out-of-range doubles would be undefined behaviour in a plain cast.
        if (!std::isfinite(*d) || *d >= 9.2233720368547758e18 || *d < -9.2233720368547758e18) return fallback;
        return static_cast<std::int64_t>(*d);
    }
    return fallback;
}

double DbValue::asDouble(double fallback) const {
    if (auto* d = std::get_if<double>(&data_)) return *d;
    if (auto* i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
    return fallback;
}

const std::string& DbValue::asString() const {
    // Static, so that the returned reference stays valid when the value is not a string.
    static const std::string empty;
    if (auto* s = std::get_if<std::string>(&data_)) return *s;
    return empty;
}

std::string DbValue::text() const {
    switch (kind()) {
    case DbKind::None:
        return {};
    case DbKind::Bool:
        return asBool() ? "true" : "false";
    case DbKind::Int:
        return std::to_string(asInt());
    case DbKind::Double: {
        std::array<char, 32> buf{};
        // Writes the shortest text that reads back as the same double, so 3.0 gives "3" here,
        // unlike the wire form.
        auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), asDouble());
        return ec == std::errc{} ? std::string(buf.data(), end) : std::string();
    }
    case DbKind::String:
        return asString();
    case DbKind::Map:
        return dbValueToJson(*this).dump();
    }
    return {};
}

const DbValue::Children& DbValue::children() const {
    static const Children none;
    if (auto* c = std::get_if<Children>(&data_)) return *c;
    return none;
}

namespace {
// Gives the first child whose key is not less than `key`: either the match or the place to insert
// it. Callers must compare the key themselves.
template <class C> auto lowerBound(C& c, std::string_view key) {
    return std::lower_bound(c.begin(), c.end(), key,
                            [](const DbChild& e, std::string_view k) { return std::string_view(e.key) < k; });
}
} // namespace

const DbValue* DbValue::child(std::string_view key) const {
    auto* c = std::get_if<Children>(&data_);
    if (!c) return nullptr;
    auto it = lowerBound(*c, key);
    if (it == c->end() || it->key != key) return nullptr;
    return &it->value;
}

const DbValue* DbValue::find(std::span<const std::string> path) const {
    const DbValue* node = this;
    for (const auto& seg : path) {
        node = node->child(seg);
        if (!node) return nullptr;
    }
    // A none node counts as not found; an empty path finds this value itself unless it is none.
    return node->isNone() ? nullptr : node;
}

// Sets the node at `path`, creating maps on the way down; a none value removes it. Removing a/b
// from {"a": {"b": 1}} erases b, which turns a into none, then erases a and leaves the whole value
// none.
void DbValue::assign(std::span<const std::string> path, DbValue value) {
    if (path.empty()) {
        *this = std::move(value);
        return;
    }
    if (!isMap()) {
        if (value.isNone()) return; // removing below a scalar or nothing changes nothing
        // A scalar in the way is lost: it is replaced by a map that can hold the child.
        data_ = Children{};
    }
    auto& c = std::get<Children>(data_);
    auto it = lowerBound(c, path.front());
    bool found = it != c.end() && it->key == path.front();
    if (!found) {
        if (value.isNone()) return;
        // Inserting at the lower bound keeps the children sorted.
        it = c.insert(it, DbChild{path.front(), DbValue{}});
    }
    it->value.assign(path.subspan(1), std::move(value));
    if (it->value.isNone()) c.erase(it);
    if (c.empty()) data_ = std::monostate{};
}

std::size_t DbValue::leafCount() const {
    if (isNone()) return 0;
    if (!isMap()) return 1;
    std::size_t n = 0;
    for (const auto& c : children())
        n += c.value.leafCount();
    return n;
}

namespace {
int rank(const DbValue& v) {
    switch (v.kind()) {
    case DbKind::None:
        return 0;
    case DbKind::Bool:
        // False and true get separate ranks, so booleans are ordered by rank alone. Integers and
        // doubles share one and are compared by number.
        return v.asBool() ? 2 : 1;
    case DbKind::Int:
    case DbKind::Double:
        return 3;
    case DbKind::String:
        return 4;
    case DbKind::Map:
        return 5;
    }
    return 0;
}

// Exact comparison of an integer with a double, without the rounding of a plain conversion.
int compareIntDouble(std::int64_t i, double d) {
    if (std::isnan(d)) return -1;
    // The bound is 2^63, one above the largest int64, so equality is already too large. -2^63
    // itself fits, hence the strict test on the next line. Both must precede the cast.
    if (d >= 9.2233720368547758e18) return -1;
    if (d < -9.2233720368547758e18) return 1;
    double whole = std::trunc(d);
    auto w = static_cast<std::int64_t>(whole);
    if (i != w) return i < w ? -1 : 1;
    // With equal whole parts the fraction decides: 3 against 3.5 leaves 0.5 and gives -1, while -3
    // against -3.5 leaves -0.5 and gives 1.
    double frac = d - whole;
    if (frac > 0) return -1;
    if (frac < 0) return 1;
    return 0;
}

int compareNumbers(const DbValue& a, const DbValue& b) {
    if (a.kind() == DbKind::Int && b.kind() == DbKind::Int) {
        auto x = a.asInt(), y = b.asInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.kind() == DbKind::Int) return compareIntDouble(a.asInt(), b.asDouble());
    if (b.kind() == DbKind::Int) return -compareIntDouble(b.asInt(), a.asDouble());
    double x = a.asDouble(), y = b.asDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}
} // namespace

// Two maps compare as 0 whatever they hold, so 0 does not mean equal; use operator== for that.
int compareDbValues(const DbValue& a, const DbValue& b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra == 3) return compareNumbers(a, b);
    if (ra == 4) {
        int c = a.asString().compare(b.asString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return 0;
}

bool operator==(const DbValue& a, const DbValue& b) {
    // Numbers are equal across kinds, so integer 3 equals double 3.0. This must come before the
    // kind check, which would tell them apart.
    if (a.isNumber() && b.isNumber()) return compareNumbers(a, b) == 0;
    if (a.kind() != b.kind()) return false;
    if (a.isMap()) return a.children() == b.children();
    return a.data_ == b.data_;
}

std::string describeDbValue(const DbValue& value) {
    switch (value.kind()) {
    case DbKind::None:
        return "none";
    case DbKind::Bool:
        return value.asBool() ? "true" : "false";
    case DbKind::Int:
        return std::to_string(value.asInt());
    case DbKind::Double: {
        // Uses six fixed decimals, so 2.5 reads "2.500000"; text() gives the exact short form.
        std::string s = std::to_string(value.asDouble());
        return s;
    }
    case DbKind::String: {
        std::string s = value.asString();
        if (s.size() > 40) s = s.substr(0, 40) + "...";
        return "\"" + s + "\"";
    }
    case DbKind::Map:
        return "{" + std::to_string(value.children().size()) + " children}";
    }
    return "?";
}

} // namespace vl
