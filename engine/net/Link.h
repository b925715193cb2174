#pragma once
// Transports under the rooms protocol: a client's link to the server, and the server's side.
// Both carry whole messages on two lanes: reliable-ordered, and unreliable-sequenced.
#include "engine/net/Protocol.h"
#include "engine/net/Wire.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vl::net {

enum class Delivery : std::uint8_t { Reliable, Unreliable };

struct LinkEvent {
    enum class Kind : std::uint8_t { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    Bytes data;
    Delivery delivery = Delivery::Reliable;
    DisconnectCause cause = DisconnectCause::None;
};

// A client's connection. Not thread-safe: one owner polls it from one thread.
class ClientLink {
public:
    virtual ~ClientLink() = default;
    // Starts connecting; a Connected or Disconnected(ConnectFailed) event follows.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void send(std::span<const std::uint8_t> bytes, Delivery delivery) = 0;
    // Pushes queued packets out now (called at the send rate).
    virtual void flush() {}
    // Moves every pending event into out.
    virtual void poll(std::vector<LinkEvent>& out) = 0;
};

struct ServerEndpoint {
    std::string address;
    std::uint16_t port = 0;
};
using LinkFactory = std::function<std::unique_ptr<ClientLink>(const ServerEndpoint&)>;

using PeerId = std::uint32_t;

struct PeerEvent {
    LinkEvent::Kind kind = LinkEvent::Kind::Received;
    PeerId peer = 0;
    Bytes data;
    Delivery delivery = Delivery::Reliable;
};

// What the server core sends through; a host (ENet or in-process) implements it.
class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    virtual void send(PeerId peer, std::span<const std::uint8_t> bytes, Delivery delivery) = 0;
    // One packet to many peers; hosts that can share the packet override this.
    virtual void sendMany(std::span<const PeerId> peers, std::span<const std::uint8_t> bytes,
                          Delivery delivery) {
        for (PeerId p : peers)
            send(p, bytes, delivery);
    }
    // Ends a connection after what was sent to it so far.
    virtual void disconnect(PeerId peer) = 0;
};

} // namespace vl::net
