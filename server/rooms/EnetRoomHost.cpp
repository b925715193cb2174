/*
 * Runs a room server on an ENet host. open() initialises ENet, resolves and binds the address, and
 * then constructs the object, which attaches the handshake guard and creates the server. Each
 * service() round passes ENet's events to the server through onEvent, and the server answers
 * through send, sendMany and disconnect, which find the ENet peer by its id in peers_. Ids count
 * up from 1 and are also kept in the ENet peer's data pointer, where 0 means no known connection.
 */
#include "server/rooms/EnetRoomHost.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>

namespace vl::rooms {

using namespace vl::net;

namespace {
constexpr std::size_t kEnetMaxPeers = 4095; // ENet's protocol limit
// Sent with a server-side disconnect so that the client can tell it from a timeout.
constexpr enet_uint32 kServerClosedData = 1;
} // namespace

Result<std::unique_ptr<EnetRoomHost>> EnetRoomHost::open(Log& log, const EnetHostConfig& config,
                                                         ServerLimits limits, std::uint64_t seed) {
    using R = Result<std::unique_ptr<EnetRoomHost>>;
    // Each successful initialise needs one deinitialise: the failure paths below do it themselves,
    // and the destructor does it once the object exists.
    if (enet_initialize() != 0) return R::failure("ENet failed to initialise");
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, config.address.c_str()) != 0 &&
        enet_address_set_host(&address, config.address.c_str()) != 0) {
        enet_deinitialize();
        return R::failure("cannot resolve address '" + config.address + "'");
    }
    address.port = config.port;
    // The inner max runs before the cast, because a negative limit would wrap to a huge size and
    // clamp to the upper end. So -1 gives 1 slot and 5000 gives 4095.
    std::size_t peers =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(1, limits.maxPeers)), 1, kEnetMaxPeers);
    ENetHost* host = enet_host_create(&address, peers, 2, 0, 0);
    if (!host) {
        enet_deinitialize();
        return R::failure("cannot bind " + config.address + ":" + std::to_string(config.port));
    }
    return std::unique_ptr<EnetRoomHost>(new EnetRoomHost(log, host, config, limits, seed));
}

EnetRoomHost::EnetRoomHost(Log& log, ENetHost* host, const EnetHostConfig& config, ServerLimits limits,
                           std::uint64_t seed)
    : log_(log), host_(host), config_(config), start_(std::chrono::steady_clock::now()) {
    // With port 0 the system picks the port, so the real one is read back from the socket.
    ENetAddress bound{};
    port_ = enet_socket_get_address(host_->socket, &bound) == 0 ? bound.port : config.port;
    host_->maximumPacketSize = config.maxMessageBytes;
    host_->maximumWaitingData = config.maxWaitingBytes;
    guard_ = std::make_unique<EnetHandshakeGuard>(host_, config.handshake);
    server_ = std::make_unique<RoomServer>(
        log_, *this, [this] { return now(); }, limits, seed);
    log_.message("rooms server: listening on " + config.address + ":" + std::to_string(port_));
}

EnetRoomHost::~EnetRoomHost() {
    // The server goes first because it holds this object as its transport and must not outlive the
    // ENet host. The guard is still alive while the host is destroyed, since members go after this
    // body.
    server_.reset();
    for (auto& [id, p] : peers_)
        enet_peer_disconnect_now(p, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
    enet_deinitialize();
}

double EnetRoomHost::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void EnetRoomHost::service(int timeoutMs) {
    ENetEvent event;
    // One socket read per round, then every event it produced; the sends they cause are
    // flushed together at the end, so each peer gets its relays bundled in few datagrams.
    if (enet_host_service(host_, &event, static_cast<enet_uint32>(std::max(0, timeoutMs))) > 0) {
        onEvent(event);
        while (enet_host_check_events(host_, &event) > 0)
            onEvent(event);
    }
    // Runs after the events, so handshakes completed in this round are already known to ENet. The
    // tick comes before the flush so that its messages leave in the same round.
    guard_->scan(now());
    server_->tick();
    enet_host_flush(host_);
}

std::uint64_t EnetRoomHost::wireBytesSent() const {
    return host_->totalSentData;
}
std::uint64_t EnetRoomHost::wireBytesReceived() const {
    return host_->totalReceivedData;
}

void EnetRoomHost::onEvent(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        PeerId id = nextPeer_++;
        event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        enet_peer_timeout(event.peer, 32, config_.timeouts.minimumMs, config_.timeouts.maximumMs);
        // Must be filled before onConnected, because the server may call disconnect for this id at
        // once when it is full.
        peers_[id] = event.peer;
        server_->onConnected(id);
        break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
        auto id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
        // ENet reuses its peer slots, so the old id must not stay behind. Erasing first also means
        // that sends to this id during onDisconnected find no peer.
        event.peer->data = nullptr;
        peers_.erase(id);
        if (id != 0) server_->onDisconnected(id);
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        auto id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(event.peer->data));
        if (id != 0)
            server_->onReceived(id,
                                std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength),
                                event.channelID == 0 ? Delivery::Reliable : Delivery::Unreliable);
        // A received packet belongs to the caller, even when its id was 0. The server's span
        // points into it and ends here.
        enet_packet_destroy(event.packet);
        break;
    }
    case ENET_EVENT_TYPE_NONE:
        break;
    }
}

void EnetRoomHost::send(PeerId peer, std::span<const std::uint8_t> bytes, Delivery delivery) {
    PeerId one[] = {peer};
    sendMany(one, bytes, delivery);
}

void EnetRoomHost::sendMany(std::span<const PeerId> peers, std::span<const std::uint8_t> bytes,
                            Delivery delivery) {
    // All recipients share one packet, which ENet counts by reference. Ids no longer in peers_ are
    // skipped.
    bool reliable = delivery == Delivery::Reliable;
    ENetPacket* packet =
        enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return;
    for (PeerId id : peers) {
        auto it = peers_.find(id);
        if (it != peers_.end()) enet_peer_send(it->second, reliable ? 0 : 1, packet);
    }
    // ENet frees a packet once every peer has sent it; one nobody took is ours to free.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void EnetRoomHost::disconnect(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // After what is queued; ENet reports the disconnect when done, or resets it on timeout.
    enet_peer_disconnect_later(it->second, kServerClosedData);
}

} // namespace vl::rooms
