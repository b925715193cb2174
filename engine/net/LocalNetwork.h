#pragma once
// An in-process network: client links and one server side in the same process, on a virtual
// clock that the test or offline game advances. Latency, jitter (which reorders unreliable
// packets), loss (unreliable only) and silenced links make faults reproducible from a seed.
#include "engine/net/Link.h"

#include <deque>
#include <map>
#include <memory>
#include <random>

namespace vl::net {

struct LinkConditions {
    double latency = 0.0; // one way, seconds
    double jitter = 0.0;  // extra random delay for unreliable packets, seconds
    double loss = 0.0;    // probability that an unreliable packet is lost
};

class LocalNetwork {
public:
    explicit LocalNetwork(std::uint64_t seed = 1);
    ~LocalNetwork();
    LocalNetwork(const LocalNetwork&) = delete;
    LocalNetwork& operator=(const LocalNetwork&) = delete;

    void setConditions(LinkConditions c) { conditions_ = c; }
    const LinkConditions& conditions() const { return conditions_; }

    double now() const { return now_; }
    void advance(double seconds) { now_ += seconds; }
    std::function<double()> clock() const {
        return [this] { return now_; };
    }

    // A factory for NetClient / ChatClient: every call makes a fresh link to this network.
    LinkFactory linkFactory();
    std::unique_ptr<ClientLink> makeLink();

    // The server side: the server host polls events and sends through transport().
    void pollServer(std::vector<PeerEvent>& out);
    ServerTransport& transport();
    // Whether a server is attached; links opened without one fail to connect.
    void setServerListening(bool on) { serverListening_ = on; }

    // Silences a peer: nothing more passes either way and nobody is told (a pulled cable).
    void silence(PeerId peer);
    // The server-side peer id of the link made last (ids are handed out in order from 1).
    PeerId lastLinkPeer() const { return nextPeer_ - 1; }
    std::size_t openLinks() const;

    struct Packet {
        double due = 0;
        Bytes data;
        Delivery delivery = Delivery::Reliable;
        enum class Kind : std::uint8_t { Data, Connect, Disconnect } kind = Kind::Data;
    };
    struct Pipe; // one client's two directions

private:
    friend class LocalClientLink;
    class Transport;

    void enqueue(std::deque<Packet>& q, double& lastReliable, Packet p);
    static void takeDue(std::deque<Packet>& q, double now, std::vector<Packet>& out);

    LinkConditions conditions_;
    double now_ = 0.0;
    bool serverListening_ = true;
    std::mt19937_64 rng_;
    PeerId nextPeer_ = 1;
    std::map<PeerId, std::shared_ptr<Pipe>> pipes_;
    std::unique_ptr<Transport> transport_;
};

} // namespace vl::net
