#pragma once
// Keeps a burst of forged ENet connects from filling the server's peer slots. ENet answers a
// connect by reserving a slot and re-sending its reply until the other side acknowledges or a
// long timeout passes, so a few thousand forged connects (whose replies go nowhere) used to hold
// every slot for seconds and were each answered about six times. The guard looks at each
// datagram before ENet does and:
// - refuses a connect from an address that already has `perAddress` handshakes open;
// - keeps at most `total` handshakes open: a newcomer evicts the oldest one that has been open
//   for `protectSeconds` (longer than an honest reply takes), or is refused when none has;
// - ends, silently, a handshake not completed within `windowSeconds`, which also ends ENet's
//   re-sending of its reply.
// A refused honest client retries its connect by itself.
#include <cstdint>
#include <unordered_map>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetEvent ENetEvent;

namespace vl::rooms {

struct HandshakeLimits {
    std::size_t perAddress = 8;
    std::size_t total = 1024;
    double protectSeconds = 0.25;
    double windowSeconds = 1.5;
};

struct HandshakeStats {
    std::uint64_t refused = 0; // connects dropped before ENet saw them
    std::uint64_t evicted = 0; // open handshakes ended for a newer one
    std::uint64_t expired = 0; // open handshakes ended by the window
};

class EnetHandshakeGuard {
public:
    // Installs itself on the host; it must outlive the host's servicing and stay where it is.
    EnetHandshakeGuard(ENetHost* host, HandshakeLimits limits);
    EnetHandshakeGuard(const EnetHandshakeGuard&) = delete;
    EnetHandshakeGuard& operator=(const EnetHandshakeGuard&) = delete;

    // Call after every enet_host_service round: picks up new handshakes, ends stale ones.
    void scan(double now);
    const HandshakeStats& stats() const { return stats_; }
    std::size_t open() const { return open_; }

private:
    struct Slot {
        bool open = false;
        std::uint32_t connectId = 0;
        double since = 0;
    };
    static int interceptCallback(ENetHost* host, ENetEvent* event);
    // True when the datagram is a connect that must not reach ENet.
    bool refuse(std::uint32_t addressHost, const std::uint8_t* data, std::size_t size);
    bool evictOldest();
    double now_ = 0; // of the last scan

    ENetHost* host_;
    HandshakeLimits limits_;
    HandshakeStats stats_;
    std::vector<Slot> slots_; // by peer index
    std::unordered_map<std::uint32_t, std::size_t> openByAddress_;
    std::size_t open_ = 0;
};

} // namespace vl::rooms
