/*
 * Parses, checks and combines database paths, and holds the UTF-8 decoding that this needs. Text
 * is split at '/' and each piece goes through segmentError, so a DbPath made by parse, child or
 * descendant holds only accepted segments and stays within the depth and byte limits. Failures
 * come back as a Result whose message quotes a bad segment through printableText. The other
 * methods rely on those rules and check nothing again.
 */
#include "engine/cloud/DbPath.h"

#include <cstdio>

namespace vl {

namespace {
// Length of the UTF-8 sequence starting at text[i], or 0 when it is invalid.
std::size_t utf8Length(std::string_view text, std::size_t i, char32_t& cp) {
    // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the range
    // tests below.
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t n;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    // The lead byte's high bits give the length and its low bits the first part of the code point.
    // For the bytes C3 A9, n is 2 and cp starts as 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
    if ((b & 0xE0) == 0xC0) {
        n = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        n = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        n = 4;
        cp = b & 0x07;
    } else {
        // A continuation byte cannot start a sequence, nor can a byte from 0xF8 up.
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this check also keeps the loop below
    // within bounds.
    if (i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are invalid.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}
} // namespace

bool isValidUtf8(std::string_view text) {
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = utf8Length(text, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string printableText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    char32_t cp;
    for (std::size_t i = 0; i < text.size();) {
        // Tested before each character on what is already written, so the result can run past
        // maxBytes by the last character or escape and the dots.
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        std::size_t n = utf8Length(text, i, cp);
        // A zero length must be tested first, since cp means nothing then. The last range holds
        // the C1 control characters, which take two bytes in UTF-8.
        if (n == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += buf;
            // An invalid byte has length 0, so one byte is skipped to keep the loop moving and
            // decoding restarts at the next.
            i += n == 0 ? 1 : n;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::optional<std::string> DbPath::segmentError(std::string_view segment) {
    if (segment.empty()) return std::string("Invalid path: a segment is empty.");
    // A lambda, so that the quoted text is built only when there is an error to report.
    auto quoted = [&] { return "\"" + printableText(segment) + "\""; };
    if (segment.size() > DbLimits::maxSegmentBytes)
        return "Invalid path segment " + quoted() + ": longer than " +
               std::to_string(DbLimits::maxSegmentBytes) + " bytes.";
    // Must come before the loop below, which steps by the decoded length and would never end on a
    // length of 0.
    if (!isValidUtf8(segment)) return "Invalid path segment " + quoted() + ": not valid UTF-8.";
    char32_t cp;
    for (std::size_t i = 0; i < segment.size();) {
        std::size_t n = utf8Length(segment, i, cp);
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == '.' || cp == '#' || cp == '$' ||
            cp == '[' || cp == ']' || cp == '/')
            return "Invalid path segment " + quoted() +
                   ": it may not contain '.', '#', '$', '[', ']', '/' or control characters.";
        i += n;
    }
    return std::nullopt;
}

Result<DbPath> DbPath::parse(std::string_view text) {
    if (text.empty()) return DbPath{};
    if (text.size() > DbLimits::maxPathBytes)
        return Result<DbPath>::failure("Invalid path: longer than " + std::to_string(DbLimits::maxPathBytes) +
                                       " bytes.");
    std::vector<std::string> segs;
    std::size_t start = 0;
    while (true) {
        // For "a/" the slash is at 1 and start becomes 2, the end of the text; the next round
        // finds no slash and takes an empty segment, which is refused. "/a" and "a//b" fail in the
        // same way.
        std::size_t slash = text.find('/', start);
        std::string_view seg =
            text.substr(start, slash == std::string_view::npos ? text.npos : slash - start);
        if (auto err = segmentError(seg)) return Result<DbPath>::failure(*err);
        segs.emplace_back(seg);
        if (segs.size() > DbLimits::maxDepth)
            return Result<DbPath>::failure("Invalid path: deeper than " + std::to_string(DbLimits::maxDepth) +
                                           " segments.");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return DbPath(std::move(segs));
}

// Adds exactly one level: "x/y" is refused because of its slash, while descendant accepts it as
// two segments.
Result<DbPath> DbPath::child(std::string_view segment) const {
    if (auto err = segmentError(segment)) return Result<DbPath>::failure(*err);
    if (segments_.size() + 1 > DbLimits::maxDepth)
        return Result<DbPath>::failure("Invalid path: deeper than " + std::to_string(DbLimits::maxDepth) +
                                       " segments.");
    auto segs = segments_;
    segs.emplace_back(segment);
    DbPath p(std::move(segs));
    // Measured on the joined text, so the separators count towards the limit too.
    if (p.text().size() > DbLimits::maxPathBytes)
        return Result<DbPath>::failure("Invalid path: longer than " + std::to_string(DbLimits::maxPathBytes) +
                                       " bytes.");
    return p;
}

// An empty relative path gives this path itself. The relative part passes parse's limits alone, so
// depth and length are checked again for the whole.
Result<DbPath> DbPath::descendant(std::string_view relative) const {
    auto rel = parse(relative);
    if (!rel) return rel;
    auto segs = segments_;
    segs.insert(segs.end(), rel->segments_.begin(), rel->segments_.end());
    if (segs.size() > DbLimits::maxDepth)
        return Result<DbPath>::failure("Invalid path: deeper than " + std::to_string(DbLimits::maxDepth) +
                                       " segments.");
    DbPath p(std::move(segs));
    if (p.text().size() > DbLimits::maxPathBytes)
        return Result<DbPath>::failure("Invalid path: longer than " + std::to_string(DbLimits::maxPathBytes) +
                                       " bytes.");
    return p;
}

// The view points into this path's own segment and must not outlive it.
std::string_view DbPath::key() const {
    return segments_.empty() ? std::string_view{} : segments_.back();
}

// The root is its own parent, so walking upwards has to stop on isRoot.
DbPath DbPath::parent() const {
    if (segments_.empty()) return {};
    return DbPath(std::vector<std::string>(segments_.begin(), segments_.end() - 1));
}

std::string DbPath::text() const {
    std::string out;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (i) out += '/';
        out += segments_[i];
    }
    return out;
}

// Compares whole segments, not text: "a/b" contains "a/b/c" but not "a/bc". The root contains
// every path.
bool DbPath::contains(const DbPath& other) const {
    if (other.segments_.size() < segments_.size()) return false;
    for (std::size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i] != other.segments_[i]) return false;
    return true;
}

// The span borrows from `inner`, which must outlive it. For "a" and "a/b/c" it holds b and c.
std::span<const std::string> DbPath::relative(const DbPath& inner) const {
    return std::span<const std::string>(inner.segments_).subspan(segments_.size());
}

} // namespace vl
