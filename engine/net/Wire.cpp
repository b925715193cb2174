/*
 * Writes and reads numbers in little-endian byte order, whatever the host's, and text behind a
 * 16-bit length. The writer appends to one buffer; the reader moves a position over its input and
 * checks with need() before touching bytes. A failed read yields zero, false or an empty value and
 * the error sticks, so a caller can read several fields and check ok() afterwards.
 */
#include "engine/net/Wire.h"

#include <bit>

namespace vl::net {

void WireWriter::u16(std::uint16_t v) {
    out_.push_back(static_cast<std::uint8_t>(v));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void WireWriter::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void WireWriter::f32(float v) {
    u32(std::bit_cast<std::uint32_t>(v));
}

void WireWriter::f64(double v) {
    auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i)
        out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void WireWriter::text(std::string_view s) {
    // The prefix holds at most 65535, so longer text is cut there and length and content still
    // agree.
    auto n = static_cast<std::uint16_t>(s.size() > 0xFFFF ? 0xFFFF : s.size());
    u16(n);
    out_.insert(out_.end(), s.begin(), s.begin() + n);
}

void WireWriter::raw(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

bool WireReader::need(std::size_t n) {
    if (!ok()) return false;
    if (remaining() < n) {
        fail("truncated message");
        return false;
    }
    return true;
}

// Keeps the first reason, since later failures merely follow from it, and jumps to the end so
// nothing more is read.
void WireReader::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    pos_ = in_.size();
}

std::uint8_t WireReader::u8() {
    if (!need(1)) return 0;
    return in_[pos_++];
}

std::uint16_t WireReader::u16() {
    if (!need(2)) return 0;
    std::uint16_t v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

std::uint32_t WireReader::u32() {
    if (!need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

float WireReader::f32() {
    return std::bit_cast<float>(u32());
}

double WireReader::f64() {
    if (!need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return std::bit_cast<double>(v);
}

bool WireReader::boolean() {
    std::uint8_t v = u8();
    if (v > 1) fail("bad bool");
    return v == 1;
}

std::string WireReader::text(std::size_t limit) {
    std::size_t n = u16();
    if (!ok()) return {};
    // Tested before need(), so an oversized length is reported as such even when the bytes are
    // missing too.
    if (n > limit) {
        fail("text too long");
        return {};
    }
    if (!need(n)) return {};
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return s;
}

// The result points into the input, without a copy, and must not outlive that buffer.
std::span<const std::uint8_t> WireReader::raw(std::size_t n) {
    if (!need(n)) return {};
    auto s = in_.subspan(pos_, n);
    pos_ += n;
    return s;
}

} // namespace vl::net
