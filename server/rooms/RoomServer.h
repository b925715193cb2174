#pragma once
// The room server's core, independent of the transport: it owns peers, the lobby, rooms and
// their membership, masters, properties, objects, buffers and the clock, plus the chat. A host
// (ENet or in-process) feeds it connection events and messages and gives it a transport.
// Nothing a peer sends is trusted: every message is decoded fully, checked against the peer's
// state and limits, and relayed stamped with the peer's own actor number.
#include "engine/base/Log.h"
#include "engine/net/Link.h"
#include "engine/net/Protocol.h"
#include "server/rooms/ChatService.h"
#include "server/rooms/Peer.h"
#include "server/rooms/Room.h"
#include "server/rooms/ServerLimits.h"

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace vl::rooms {

struct ServerStats {
    std::uint64_t messagesIn = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t messagesOut = 0; // per recipient
    std::uint64_t bytesOut = 0;
    std::uint64_t dropped = 0; // malformed, out of place or throttled
    std::uint64_t disconnectedForAbuse = 0;
    std::uint64_t timedOut = 0;
};

class RoomServer {
public:
    using Clock = std::function<double()>;

    RoomServer(Log& log, net::ServerTransport& transport, Clock clock, ServerLimits limits = {},
               std::uint64_t seed = 1);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // From then on a chat connection's session token is checked and the account's uid is its
    // user id; without one, any well-formed id that is not online is taken as claimed.
    void setSessionVerifier(std::unique_ptr<SessionVerifier> verifier) {
        chat_.setVerifier(std::move(verifier));
    }
    bool verifiesChatSessions() const { return chat_.verifiesSessions(); }

    void onConnected(net::PeerId peer);
    void onReceived(net::PeerId peer, std::span<const std::uint8_t> bytes, net::Delivery delivery);
    void onDisconnected(net::PeerId peer);
    void handle(const net::PeerEvent& event);
    // Timeouts, lobby list changes, application counts. Call often (every service loop).
    void tick();

    double now() const { return clock_(); }
    std::size_t peerCount() const { return peers_.size(); }
    std::size_t roomCount() const { return rooms_.size(); }
    const Room* room(const std::string& name) const;
    const ServerStats& stats() const { return stats_; }
    const ServerLimits& limits() const { return limits_; }
    const MemoryBudget& memory() const { return budget_; }

private:
    Peer* find(net::PeerId id);
    void send(Peer& peer, const net::Message& m, net::Delivery d = net::Delivery::Reliable);
    void sendBytes(net::PeerId peer, std::span<const std::uint8_t> bytes, net::Delivery d);
    void sendToRoom(Room& room, const net::Message& m, int exceptActor,
                    net::Delivery d = net::Delivery::Reliable);
    void sendBytesToRoom(Room& room, std::span<const std::uint8_t> bytes, int exceptActor, net::Delivery d);
    // Logs at most a few lines per peer per second, so a flood cannot flood the log too.
    void warn(Peer& peer, const std::string& text);
    // Drops the message and counts a strike; too many strikes end the connection.
    void reject(Peer& peer, const std::string& why);
    void kick(Peer& peer, net::DisconnectCause cause, const std::string& why);
    void forget(net::PeerId id);
    // Leaves everything, marks it closing and lets the transport drop it.
    void drop(Peer& peer);

    bool admit(Peer& peer, std::size_t bytes, bool stream, bool chat);
    void dispatch(Peer& peer, net::Message& m);

    // The dispatch table: one overload per message a rooms peer may send.
    void on(Peer& peer, net::Hello& m);
    void on(Peer& peer, net::ChatHello& m);
    void on(Peer& peer, net::JoinLobby& m);
    void on(Peer& peer, net::LeaveLobby& m);
    void on(Peer& peer, net::CreateRoom& m);
    void on(Peer& peer, net::JoinRoom& m);
    void on(Peer& peer, net::JoinRandom& m);
    void on(Peer& peer, net::JoinOrCreate& m);
    void on(Peer& peer, net::LeaveRoom& m);
    void on(Peer& peer, net::SetPlayerProps& m);
    void on(Peer& peer, net::SetRoomProps& m);
    void on(Peer& peer, net::LoadScene& m);
    void on(Peer& peer, net::Instantiate& m);
    void on(Peer& peer, net::Destroy& m);
    void on(Peer& peer, net::Call& m);
    // Everything else (server-to-client types, chat on a rooms connection) is refused.
    template <class T> void on(Peer& peer, T&) { unexpected(peer, net::messageIndex<T>()); }
    void unexpected(Peer& peer, std::size_t typeIndex);

    void hello(Peer& peer, net::Hello& m);
    void chatHello(Peer& peer, net::ChatHello& m);
    void joinLobby(Peer& peer);
    void leaveLobby(Peer& peer, bool tell);
    void createRoom(Peer& peer, const std::string& name, const net::RoomOptions& options, net::Op op);
    void joinRoom(Peer& peer, Room& room, net::Op op);
    void joinNamed(Peer& peer, const std::string& name, const net::RoomOptions* createWith, net::Op op);
    void joinRandom(Peer& peer);
    void leaveRoom(Peer& peer, bool tell);
    void setPlayerProps(Peer& peer, net::SetPlayerProps& m);
    void setRoomProps(Peer& peer, net::SetRoomProps& m);
    void loadScene(Peer& peer, net::LoadScene& m);
    void instantiate(Peer& peer, net::Instantiate& m);
    void destroy(Peer& peer, net::Destroy& m);
    void call(Peer& peer, net::Call& m);
    void markActivity(Peer& peer, bool inactive);
    void relayStream(Peer& peer, const net::StreamView& m, net::Delivery d);

    Room* roomOf(Peer& peer);
    std::optional<std::string> roomRefusal(const Peer& peer, const Room& room, net::NetError& code) const;
    void destroyObject(Room& room, int viewId);
    // Why a new buffered entry of this size may not be kept, or nothing when it may.
    std::optional<std::string> bufferRefusal(const Room& room, std::size_t bytes) const;
    void refuseBuffered(Peer& peer, const std::string& why);
    void markListed(const Room& room, bool removed);
    void flushLobby();
    bool propertiesFit(const net::Properties& p) const;

    Log& log_;
    net::ServerTransport& transport_;
    Clock clock_;
    ServerLimits limits_;
    std::mt19937_64 rng_;
    MemoryBudget budget_;
    std::map<net::PeerId, std::unique_ptr<Peer>> peers_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    ChatService chat_;
    ServerStats stats_;
    // Lobby changes waiting for the next tick: room name -> removed.
    std::map<std::string, std::pair<std::string, net::RoomListEntry>> lobbyChanges_;
    std::vector<net::PeerId> recipients_; // reused for every relay
    double lastStatsSent_ = -1;
    double nextHousekeeping_ = 0;
    std::pair<int, int> lastStats_{-1, -1};
};

} // namespace vl::rooms
