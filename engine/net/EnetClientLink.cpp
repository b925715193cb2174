/*
 * Adapts one ENet host with a single peer to the ClientLink interface. open() starts the attempt,
 * poll() services the host and translates ENet events into LinkEvents, and peer_ with connected_
 * tells the other methods what is allowed at the moment. A failure inside open() is remembered in
 * failed_ and told by the next poll().
 */
#include "engine/net/EnetClientLink.h"

#include <enet/enet.h>

namespace vl::net {

namespace {

class EnetClientLink : public ClientLink {
public:
    EnetClientLink(ServerEndpoint endpoint, EnetTimeouts timeouts)
        : endpoint_(std::move(endpoint)), timeouts_(timeouts) {
        // Paired with enet_deinitialize() in the destructor, after the host is destroyed.
        enet_initialize();
    }
    ~EnetClientLink() override {
        if (peer_) enet_peer_reset(peer_);
        if (host_) enet_host_destroy(host_);
        enet_deinitialize();
    }

    void open() override {
        // The host outlives close(), so a link connects once and a new attempt needs a new link.
        if (host_) return;
        // No bind address, one peer, two channels (one for each delivery lane) and no bandwidth
        // limits.
        host_ = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress address{};
        if (!host_ || enet_address_set_host(&address, endpoint_.address.c_str()) != 0) return fail();
        address.port = endpoint_.port;
        peer_ = enet_host_connect(host_, &address, 2, 0);
        if (!peer_) return fail();
        enet_peer_timeout(peer_, 32, timeouts_.minimumMs, timeouts_.maximumMs);
    }

    void close() override {
        if (!peer_) return;
        // An established peer is told about the close; an attempt still under way is just dropped.
        // Neither path yields a disconnect event later.
        if (connected_) {
            enet_peer_disconnect_now(peer_, 0);
            enet_host_flush(host_);
        } else {
            enet_peer_reset(peer_);
        }
        peer_ = nullptr;
        connected_ = false;
    }

    void send(std::span<const std::uint8_t> bytes, Delivery delivery) override {
        if (!peer_ || !connected_) return;
        bool reliable = delivery == Delivery::Reliable;
        ENetPacket* packet =
            enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // A successful send hands the packet to ENet; on failure it still belongs to this code and
        // must be destroyed here.
        if (packet && enet_peer_send(peer_, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
    }

    void flush() override {
        if (host_) enet_host_flush(host_);
    }

    void poll(std::vector<LinkEvent>& out) override {
        if (failed_) {
            failed_ = false;
            out.push_back(disconnected(DisconnectCause::ConnectFailed));
            return;
        }
        if (!host_ || !peer_) return;
        ENetEvent event;
        // peer_ is tested again on each turn because a disconnect event clears it.
        while (peer_ && enet_host_service(host_, &event, 0) > 0) {
            switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                connected_ = true;
                LinkEvent e;
                e.kind = LinkEvent::Kind::Connected;
                out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
                // A drop before the connect event means the attempt failed. Later, data of 1 reads
                // as a close by the server, and other values, such as the 0 ENet gives on a
                // timeout, as Timeout.
                out.push_back(disconnected(!connected_       ? DisconnectCause::ConnectFailed
                                           : event.data == 1 ? DisconnectCause::ServerClosed
                                                             : DisconnectCause::Timeout));
                peer_ = nullptr;
                connected_ = false;
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                LinkEvent e;
                e.kind = LinkEvent::Kind::Received;
                e.delivery = event.channelID == 0 ? Delivery::Reliable : Delivery::Unreliable;
                // The bytes are copied because the received packet is destroyed right after.
                e.data.assign(event.packet->data, event.packet->data + event.packet->dataLength);
                enet_packet_destroy(event.packet);
                out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
    }

private:
    void fail() { failed_ = true; }
    static LinkEvent disconnected(DisconnectCause cause) {
        LinkEvent e;
        e.kind = LinkEvent::Kind::Disconnected;
        e.cause = cause;
        return e;
    }

    ServerEndpoint endpoint_;
    EnetTimeouts timeouts_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr; // owned by host_
    bool connected_ = false;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<ClientLink> makeEnetClientLink(const ServerEndpoint& endpoint, EnetTimeouts timeouts) {
    return std::make_unique<EnetClientLink>(endpoint, timeouts);
}

LinkFactory enetLinkFactory(EnetTimeouts timeouts) {
    return [timeouts](const ServerEndpoint& e) { return makeEnetClientLink(e, timeouts); };
}

} // namespace vl::net
