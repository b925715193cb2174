#pragma once
// Bounded little-endian encoding. The reader never reads past its input: the first
// failure sticks, later reads yield zeros, and the caller checks ok() once at the end.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vl::net {

using Bytes = std::vector<std::uint8_t>;

class WireWriter {
public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void f64(double v);
    void boolean(bool v) { u8(v ? 1 : 0); }
    // Length-prefixed (u16); callers keep texts under their field limits.
    void text(std::string_view s);
    void raw(std::span<const std::uint8_t> bytes);

    Bytes& data() { return out_; }
    const Bytes& data() const { return out_; }
    Bytes take() { return std::move(out_); }
    std::size_t size() const { return out_.size(); }

private:
    Bytes out_;
};

class WireReader {
public:
    explicit WireReader(std::span<const std::uint8_t> in) : in_(in) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32();
    double f64();
    bool boolean();
    // Fails when the text is longer than limit bytes or runs past the input.
    std::string text(std::size_t limit);
    // A span into the input; empty on failure.
    std::span<const std::uint8_t> raw(std::size_t n);

    void fail(std::string why);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t remaining() const { return in_.size() - pos_; }
    bool atEnd() const { return pos_ == in_.size(); }

private:
    bool need(std::size_t n);

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::string error_;
};

} // namespace vl::net
