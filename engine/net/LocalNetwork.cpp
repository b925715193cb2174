/*
 * Simulates the network with one Pipe per opened link, holding a queue for each direction. Both
 * ends put packets in through enqueue(), which stamps a delivery time from the virtual clock and
 * the link conditions, and take them out through takeDue() once that time has come. The client
 * link and the pipes_ map share ownership of a pipe, so either may let go first; the closed flags
 * tell each end what the other did.
 */
#include "engine/net/LocalNetwork.h"

#include <algorithm>

namespace vl::net {

struct LocalNetwork::Pipe {
    PeerId id = 0;
    LocalNetwork* net = nullptr; // cleared when the network goes first
    std::deque<Packet> toServer, toClient;
    // Due time of the last reliable packet each way, the floor for the next one.
    double lastReliableToServer = 0, lastReliableToClient = 0;
    bool clientClosed = false, serverClosed = false, silenced = false;
};

class LocalNetwork::Transport : public ServerTransport {
public:
    explicit Transport(LocalNetwork& net) : net_(net) {}
    void send(PeerId peer, std::span<const std::uint8_t> bytes, Delivery delivery) override {
        auto it = net_.pipes_.find(peer);
        if (it == net_.pipes_.end()) return;
        Pipe& p = *it->second;
        if (p.serverClosed || p.clientClosed || p.silenced) return;
        net_.enqueue(p.toClient, p.lastReliableToClient,
                     Packet{0, Bytes(bytes.begin(), bytes.end()), delivery, Packet::Kind::Data});
    }
    void disconnect(PeerId peer) override {
        auto it = net_.pipes_.find(peer);
        if (it == net_.pipes_.end()) return;
        Pipe& p = *it->second;
        if (p.serverClosed) return;
        // From here pollServer() reads nothing more from this peer, so the server gets no
        // Disconnected event for a drop it made itself. The pipe stays until the client has taken
        // what was queued.
        p.serverClosed = true;
        if (!p.silenced && !p.clientClosed)
            net_.enqueue(p.toClient, p.lastReliableToClient,
                         Packet{0, {}, Delivery::Reliable, Packet::Kind::Disconnect});
    }

private:
    LocalNetwork& net_;
};

class LocalClientLink : public ClientLink {
public:
    LocalClientLink(LocalNetwork& net, PeerId id) : net_(&net), id_(id) {}
    ~LocalClientLink() override { close(); }

    void open() override {
        // A link that has had a pipe does not open again, even after close(). A refused open
        // leaves no pipe, so that one may be retried.
        if (!net_ || pipe_) return;
        if (!net_->serverListening_) {
            failed_ = true;
            return;
        }
        pipe_ = std::make_shared<LocalNetwork::Pipe>();
        pipe_->id = id_;
        pipe_->net = net_;
        net_->pipes_[pipe_->id] = pipe_;
        using K = LocalNetwork::Packet::Kind;
        net_->enqueue(pipe_->toServer, pipe_->lastReliableToServer, {0, {}, Delivery::Reliable, K::Connect});
        // The answer arrives after a round trip.
        net_->enqueue(pipe_->toClient, pipe_->lastReliableToClient, {0, {}, Delivery::Reliable, K::Connect});
        // enqueue() counted one way; this adds the way back. With a latency of 0.05 and an open at
        // 1.00, the server sees the client at 1.05 and the client hears at 1.10.
        pipe_->toClient.back().due += net_->conditions_.latency;
        // Raising the floor as well keeps reliable packets from the server behind the Connect
        // event.
        pipe_->lastReliableToClient = pipe_->toClient.back().due;
    }

    void close() override {
        if (!pipe_ || pipe_->clientClosed) return;
        pipe_->clientClosed = true;
        // Nothing that was still on its way is delivered after the client's own close.
        pipe_->toClient.clear();
        if (pipe_->net && !pipe_->silenced && !pipe_->serverClosed)
            pipe_->net->enqueue(pipe_->toServer, pipe_->lastReliableToServer,
                                {0, {}, Delivery::Reliable, LocalNetwork::Packet::Kind::Disconnect});
    }

    void send(std::span<const std::uint8_t> bytes, Delivery delivery) override {
        if (!pipe_ || !pipe_->net || pipe_->clientClosed || pipe_->serverClosed || pipe_->silenced) return;
        pipe_->net->enqueue(
            pipe_->toServer, pipe_->lastReliableToServer,
            {0, Bytes(bytes.begin(), bytes.end()), delivery, LocalNetwork::Packet::Kind::Data});
    }

    void poll(std::vector<LinkEvent>& out) override {
        if (failed_) {
            failed_ = false;
            LinkEvent e;
            e.kind = LinkEvent::Kind::Disconnected;
            e.cause = DisconnectCause::ConnectFailed;
            out.push_back(std::move(e));
            return;
        }
        if (!pipe_ || !pipe_->net || pipe_->clientClosed) return;
        std::vector<LocalNetwork::Packet> due;
        LocalNetwork::takeDue(pipe_->toClient, pipe_->net->now_, due);
        for (auto& p : due) {
            LinkEvent e;
            switch (p.kind) {
            case LocalNetwork::Packet::Kind::Connect:
                e.kind = LinkEvent::Kind::Connected;
                break;
            case LocalNetwork::Packet::Kind::Disconnect:
                e.kind = LinkEvent::Kind::Disconnected;
                e.cause = DisconnectCause::ServerClosed;
                // The server ended it, so no Disconnect goes back when the link is closed later.
                pipe_->clientClosed = true;
                break;
            case LocalNetwork::Packet::Kind::Data:
                e.kind = LinkEvent::Kind::Received;
                break;
            }
            e.data = std::move(p.data);
            e.delivery = p.delivery;
            out.push_back(std::move(e));
            if (pipe_->clientClosed) break;
        }
    }

private:
    LocalNetwork* net_;
    PeerId id_;
    std::shared_ptr<LocalNetwork::Pipe> pipe_;
    bool failed_ = false;
};

LocalNetwork::LocalNetwork(std::uint64_t seed) : rng_(seed), transport_(std::make_unique<Transport>(*this)) {}

LocalNetwork::~LocalNetwork() {
    // Links may outlive the network. In the pipes listed here a null net makes send and poll
    // return at once and stops close from queueing.
    for (auto& [id, p] : pipes_)
        p->net = nullptr;
}

LinkFactory LocalNetwork::linkFactory() {
    return [this](const ServerEndpoint&) { return makeLink(); };
}

std::unique_ptr<ClientLink> LocalNetwork::makeLink() {
    // Each link takes a new number whether or not it is ever opened; numbers are not reused.
    return std::make_unique<LocalClientLink>(*this, nextPeer_++);
}

ServerTransport& LocalNetwork::transport() {
    return *transport_;
}

void LocalNetwork::enqueue(std::deque<Packet>& q, double& lastReliable, Packet p) {
    if (p.delivery == Delivery::Unreliable) {
        std::uniform_real_distribution<double> u(0.0, 1.0);
        // A loss of 0 draws no random number here, so switching loss on changes the sequence that
        // the jitter draws see.
        if (conditions_.loss > 0 && u(rng_) < conditions_.loss) return;
        // With latency 0.1, jitter 0.05 and a draw of 0.4 the packet is due 0.12 after now.
        p.due = now_ + conditions_.latency + conditions_.jitter * u(rng_);
    } else {
        // The floor keeps order when latency drops: a packet sent at 1.0 with latency 0.2 is due
        // at 1.2, and one sent at 1.1 with latency 0.05 waits until 1.2 instead of passing it at
        // 1.15.
        p.due = std::max(now_ + conditions_.latency, lastReliable);
        lastReliable = p.due;
    }
    q.push_back(std::move(p));
}

void LocalNetwork::takeDue(std::deque<Packet>& q, double now, std::vector<Packet>& out) {
    // Jitter can leave the queue out of time order. The sort must be stable, since packets with
    // equal due times, as with zero latency, have to keep the order they were sent in.
    std::stable_sort(q.begin(), q.end(), [](const Packet& a, const Packet& b) { return a.due < b.due; });
    while (!q.empty() && q.front().due <= now) {
        out.push_back(std::move(q.front()));
        q.pop_front();
    }
}

void LocalNetwork::pollServer(std::vector<PeerEvent>& out) {
    for (auto it = pipes_.begin(); it != pipes_.end();) {
        Pipe& p = *it->second;
        std::vector<Packet> due;
        if (!p.silenced && !p.serverClosed) takeDue(p.toServer, now_, due);
        bool gone = false;
        for (auto& pk : due) {
            PeerEvent e;
            e.peer = p.id;
            e.delivery = pk.delivery;
            switch (pk.kind) {
            case Packet::Kind::Connect:
                e.kind = LinkEvent::Kind::Connected;
                break;
            case Packet::Kind::Disconnect:
                e.kind = LinkEvent::Kind::Disconnected;
                gone = true;
                break;
            case Packet::Kind::Data:
                e.kind = LinkEvent::Kind::Received;
                break;
            }
            e.data = std::move(pk.data);
            out.push_back(std::move(e));
            // Packets that jitter put behind the disconnect are dropped with the pipe.
            if (gone) break;
        }
        // A pipe closed at both ends (or by the server, or silenced) is forgotten once drained.
        bool drained = p.toClient.empty() || p.clientClosed || p.silenced;
        // A client that closed is kept until its Disconnect falls due, so the server hears of it
        // after the latency.
        if (gone || ((p.serverClosed || p.silenced) && drained))
            it = pipes_.erase(it);
        else
            ++it;
    }
}

void LocalNetwork::silence(PeerId peer) {
    auto it = pipes_.find(peer);
    if (it == pipes_.end()) return;
    it->second->silenced = true;
    it->second->toServer.clear();
    it->second->toClient.clear();
}

std::size_t LocalNetwork::openLinks() const {
    // Counts pipes not yet forgotten, so a closed link still counts until pollServer() drops it.
    return pipes_.size();
}

} // namespace vl::net
