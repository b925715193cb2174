#pragma once
// One observer's values for one serialisation tick. The controlling client writes typed
// values; every other client reads them back in the same order. A read of the wrong type or
// past the end yields the type's default and marks the stream failed; it never throws.
#include "engine/net/NetValue.h"
#include "engine/net/Wire.h"

#include <span>
#include <string>

namespace vl::net {

class NetStream {
public:
    // A stream to write into.
    NetStream() : writing_(true) {}
    // A stream to read one received frame from.
    explicit NetStream(std::span<const std::uint8_t> frame) : writing_(false), reader_(frame) {}

    bool isWriting() const { return writing_; }
    bool isReading() const { return !writing_; }

    void write(bool v) { put(NetValue{v}); }
    void write(int v) { put(NetValue{static_cast<std::int32_t>(v)}); }
    void write(float v) { put(NetValue{v}); }
    void write(const std::string& v) { put(NetValue{v}); }
    void write(const char* v) { put(NetValue{std::string(v)}); }
    void write(Vec3 v) { put(NetValue{v}); }
    void write(Quat v) { put(NetValue{v}); }

    bool readBool() { return take<bool>(); }
    int readInt() { return take<std::int32_t>(); }
    float readFloat() { return take<float>(); }
    std::string readString() { return take<std::string>(); }
    Vec3 readVec3() { return take<Vec3>(); }
    Quat readQuat() { return take<Quat>(); }

    // Whether unread values remain (reading).
    bool hasMore() const { return !writing_ && reader_.remaining() > 0; }
    bool failed() const { return failed_; }
    const Bytes& bytes() const { return out_.data(); }
    Bytes takeBytes() { return out_.take(); }
    std::size_t count() const { return count_; }

private:
    void put(const NetValue& v);
    template <class T> T take() {
        if (writing_ || failed_ || reader_.remaining() == 0) return fail<T>();
        NetValue v = readAny();
        if (auto* p = std::get_if<T>(&v)) return *p;
        return fail<T>();
    }
    template <class T> T fail() {
        failed_ = true;
        return T{};
    }
    NetValue readAny();

    bool writing_;
    bool failed_ = false;
    std::size_t count_ = 0;
    WireWriter out_;
    WireReader reader_{std::span<const std::uint8_t>{}};
};

} // namespace vl::net
