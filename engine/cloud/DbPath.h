#pragma once
// A path in the JSON-tree database: a list of segments. Text form joins them with '/'; the
// empty text is the root. A bad segment is refused, never folded into its parent.
#include "engine/base/Result.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

struct DbLimits {
    static constexpr std::size_t maxDepth = 32;
    static constexpr std::size_t maxSegmentBytes = 256;
    static constexpr std::size_t maxPathBytes = 2048;
};

class DbPath {
public:
    DbPath() = default; // the root

    // "a/b/c" → three segments; "" → the root. Empty segments ("a//b", "/a", "a/") are refused.
    static Result<DbPath> parse(std::string_view text);
    // The reason a segment is refused, or nothing when it is fine.
    static std::optional<std::string> segmentError(std::string_view segment);

    Result<DbPath> child(std::string_view segment) const;
    // The path of `relative` ("x/y") below this one.
    Result<DbPath> descendant(std::string_view relative) const;

    bool isRoot() const { return segments_.empty(); }
    std::size_t depth() const { return segments_.size(); }
    const std::vector<std::string>& segments() const { return segments_; }
    std::span<const std::string> span() const { return segments_; }
    // The last segment; empty for the root.
    std::string_view key() const;
    DbPath parent() const;
    std::string text() const;

    // True when this path equals `other` or lies above it.
    bool contains(const DbPath& other) const;
    // The segments of `inner` below this path (inner must be contained).
    std::span<const std::string> relative(const DbPath& inner) const;

    friend bool operator==(const DbPath&, const DbPath&) = default;
    friend auto operator<=>(const DbPath&, const DbPath&) = default;

private:
    explicit DbPath(std::vector<std::string> segments) : segments_(std::move(segments)) {}
    std::vector<std::string> segments_;
};

// Makes a text safe to show in a message: control bytes and invalid UTF-8 become \xNN, long
// texts are cut.
std::string printableText(std::string_view text, std::size_t maxBytes = 80);
bool isValidUtf8(std::string_view text);

} // namespace vl
