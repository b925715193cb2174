/*
 * Puts values into the outgoing buffer or takes them from the received frame, counting only those
 * written or decoded without error.
 */
#include "engine/net/NetStream.h"

#include "engine/net/Protocol.h"

namespace vl::net {

void NetStream::put(const NetValue& v) {
    if (!writing_) {
        failed_ = true;
        return;
    }
    writeValue(out_, v);
    ++count_;
}

NetValue NetStream::readAny() {
    NetValue v = readValue(reader_);
    if (!reader_.ok())
        failed_ = true;
    else
        ++count_;
    return v;
}

} // namespace vl::net
