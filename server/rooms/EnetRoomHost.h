#pragma once
// Serves the room server over ENet (UDP): channel 0 reliable-ordered, channel 1
// unreliable-sequenced. One thread calls service() in a loop.
#include "engine/base/Result.h"
#include "engine/net/EnetClientLink.h"
#include "server/rooms/EnetHandshakeGuard.h"
#include "server/rooms/RoomServer.h"

#include <chrono>
#include <unordered_map>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace vl::rooms {

struct EnetHostConfig {
    std::string address = "127.0.0.1";
    std::uint16_t port = 5056; // 0: any free port (see EnetRoomHost::port())
    net::EnetTimeouts timeouts;
    HandshakeLimits handshake;
    // Per peer: what ENet reassembles of one message (larger ones are dropped before any byte
    // is kept), and what may wait for the server to take it.
    std::size_t maxMessageBytes = net::limit::kMessageBytes;
    std::size_t maxWaitingBytes = 512 * 1024;
};

class EnetRoomHost : public net::ServerTransport {
public:
    // Fails when the address cannot be bound.
    static Result<std::unique_ptr<EnetRoomHost>> open(Log& log, const EnetHostConfig& config,
                                                      ServerLimits limits = {}, std::uint64_t seed = 1);
    ~EnetRoomHost() override;

    // Waits up to timeoutMs for traffic, handles everything that arrived, runs the server's
    // timers and flushes.
    void service(int timeoutMs);
    std::uint16_t port() const { return port_; }
    RoomServer& server() { return *server_; }
    const HandshakeStats& handshakeStats() const { return guard_->stats(); }
    std::size_t openHandshakes() const { return guard_->open(); }
    // Bytes on the wire, ENet's own headers and acknowledgements included.
    std::uint64_t wireBytesSent() const;
    std::uint64_t wireBytesReceived() const;

    void send(net::PeerId peer, std::span<const std::uint8_t> bytes, net::Delivery delivery) override;
    void sendMany(std::span<const net::PeerId> peers, std::span<const std::uint8_t> bytes,
                  net::Delivery delivery) override;
    void disconnect(net::PeerId peer) override;

private:
    EnetRoomHost(Log& log, ENetHost* host, const EnetHostConfig& config, ServerLimits limits,
                 std::uint64_t seed);
    void onEvent(ENetEvent& event);
    double now() const;

    Log& log_;
    ENetHost* host_; // owned; destroyed with the host
    EnetHostConfig config_;
    std::uint16_t port_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::unique_ptr<EnetHandshakeGuard> guard_;
    std::unique_ptr<RoomServer> server_;
    std::unordered_map<net::PeerId, ENetPeer*> peers_; // ENet owns the peers
    net::PeerId nextPeer_ = 1;
};

} // namespace vl::rooms
