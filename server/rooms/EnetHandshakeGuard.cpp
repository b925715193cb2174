#include "server/rooms/EnetHandshakeGuard.h"

#include <enet/enet.h>

#include <cstring>

namespace vl::rooms {

namespace {

std::uint16_t read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]); // ENet headers are big-endian
}

bool halfOpen(const ENetPeer& peer) {
    return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT;
}

} // namespace

EnetHandshakeGuard::EnetHandshakeGuard(ENetHost* host, HandshakeLimits limits)
    : host_(host), limits_(limits), slots_(host->peerCount) {
    // ENet hands its callbacks no user pointer. The compressor's context is unused while no
    // compressor is set (the server sets none), so it carries the guard.
    host_->compressor.context = this;
    host_->intercept = &EnetHandshakeGuard::interceptCallback;
}

int EnetHandshakeGuard::interceptCallback(ENetHost* host, ENetEvent*) {
    auto* guard = static_cast<EnetHandshakeGuard*>(host->compressor.context);
    return guard->refuse(host->receivedAddress.host, host->receivedData, host->receivedDataLength) ? 1 : 0;
}

bool EnetHandshakeGuard::refuse(std::uint32_t addressHost, const std::uint8_t* data, std::size_t size) {
    if (size < 2) return false; // ENet drops it itself
    std::uint16_t header = read16(data);
    if ((header & ENET_PROTOCOL_MAXIMUM_PEER_ID) != ENET_PROTOCOL_MAXIMUM_PEER_ID) return false; // to a peer
    std::size_t at = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    if (size <= at || (data[at] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return false;
    std::size_t& fromAddress = openByAddress_[addressHost];
    if (fromAddress >= limits_.perAddress) {
        ++stats_.refused;
        return true;
    }
    if (open_ >= limits_.total && !evictOldest()) {
        ++stats_.refused;
        return true;
    }
    ++fromAddress;
    ++open_;
    return false;
}

bool EnetHandshakeGuard::evictOldest() {
    std::size_t oldest = slots_.size();
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].open && halfOpen(host_->peers[i]) &&
            (oldest == slots_.size() || slots_[i].since < slots_[oldest].since))
            oldest = i;
    // A young handshake may be an honest one whose acknowledgement is on its way.
    if (oldest == slots_.size() || now_ - slots_[oldest].since < limits_.protectSeconds) return false;
    ENetPeer& peer = host_->peers[oldest];
    std::size_t& fromAddress = openByAddress_[peer.address.host];
    if (fromAddress > 0) --fromAddress;
    if (open_ > 0) --open_;
    slots_[oldest].open = false;
    enet_peer_reset(&peer);
    ++stats_.evicted;
    return true;
}

void EnetHandshakeGuard::scan(double now) {
    now_ = now;
    openByAddress_.clear();
    open_ = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        ENetPeer& peer = host_->peers[i];
        Slot& slot = slots_[i];
        if (!halfOpen(peer)) {
            slot.open = false;
            continue;
        }
        if (!slot.open || slot.connectId != peer.connectID) {
            slot = Slot{true, peer.connectID, now};
        }
        if (now - slot.since > limits_.windowSeconds) {
            slot.open = false;
            enet_peer_reset(&peer); // silently: no reply to an address that never answered
            ++stats_.expired;
            continue;
        }
        ++openByAddress_[peer.address.host];
        ++open_;
    }
}

} // namespace vl::rooms
