/*
 * Keeps peers, rooms and the lobby, and relays messages between the members of a room. The
 * transport's events enter through onConnected, onDisconnected and onReceived; a received message
 * passes the rate limits, is decoded, and goes through dispatch to one handler, while streams take
 * a shorter path to relayStream. Handlers answer with send or sendToRoom, or count a strike with
 * reject, which may kick the peer. A kicked peer leaves its room at once, but its Peer object
 * stays until the outer caller runs forget, so references further up the stack hold. tick() does
 * the timed work and must be called regularly.
 */
#include "server/rooms/RoomServer.h"

#include <algorithm>
#include <cstdio>

namespace vl::rooms {

using namespace vl::net;

namespace {

// The length is counted in bytes, not characters. The unsigned compare lets UTF-8 bytes from 0x80
// up pass while control characters are refused.
bool validRoomName(const std::string& s) {
    return !s.empty() && s.size() <= limit::kName &&
           std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

template <class T> bool is(const Message& m) {
    return std::holds_alternative<T>(m);
}

// Rough wire size of a property set: what its cap is measured in.
std::size_t propertyBytes(const Properties& p) {
    // For example, "hp" with a number counts 2 + 3 + 4 = 9, and "team" with "red" counts 4 + 3 + 3
    // + 2 = 12.
    std::size_t n = 0;
    for (const auto& [k, v] : p) {
        n += k.size() + 3;
        if (auto* s = std::get_if<std::string>(&v))
            n += s->size() + 2;
        else
            n += 4;
    }
    return n;
}

// The lobby's list goes out in chunks, so that no message outgrows what a client accepts;
// the first chunk carries the "full list" mark, the rest read as changes.
constexpr std::size_t kRoomListChunk = 64;
// 130 entries give chunks of 64, 64 and 2. The loop body runs once even for no entries, so a peer
// joining an empty lobby still gets its full, empty list.
std::vector<Bytes> encodeRoomList(const std::vector<RoomListEntry>& entries, bool full) {
    std::vector<Bytes> out;
    std::size_t i = 0;
    do {
        RoomList list;
        list.full = full && i == 0;
        auto end = std::min(entries.size(), i + kRoomListChunk);
        list.rooms.assign(entries.begin() + static_cast<std::ptrdiff_t>(i),
                          entries.begin() + static_cast<std::ptrdiff_t>(end));
        out.push_back(encode(list));
        i = end;
    } while (i < entries.size());
    return out;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
}

bool isChatMessage(const Message& m) {
    return is<ChatSubscribe>(m) || is<ChatUnsubscribe>(m) || is<ChatPublish>(m) || is<ChatPrivate>(m) ||
           is<ChatAddFriends>(m) || is<ChatRemoveFriends>(m) || is<ChatSetStatus>(m) ||
           is<ChatSetProperties>(m);
}

} // namespace

RoomServer::RoomServer(Log& log, ServerTransport& transport, Clock clock, ServerLimits limits,
                       std::uint64_t seed)
    : log_(log), transport_(transport), clock_(std::move(clock)), limits_(limits), rng_(seed),
      budget_(limits_.memoryBudgetBytes), chat_(
                                              log, limits_, budget_,
                                              [this](PeerId id, const Message& m) {
                                                  // The chat part names peers by id, so a message to
                                                  // one already forgotten is dropped here.
                                                  if (Peer* p = find(id)) send(*p, m);
                                              },
                                              [this](PeerId id) { return find(id); }) {}

RoomServer::~RoomServer() = default;

Peer* RoomServer::find(PeerId id) {
    auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : it->second.get();
}

const Room* RoomServer::room(const std::string& name) const {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room* RoomServer::roomOf(Peer& peer) {
    return peer.room;
}

// ---- sending ----

void RoomServer::sendBytes(PeerId peer, std::span<const std::uint8_t> bytes, Delivery d) {
    ++stats_.messagesOut;
    stats_.bytesOut += bytes.size();
    transport_.send(peer, bytes, d);
}

void RoomServer::send(Peer& peer, const Message& m, Delivery d) {
    // Nothing more goes to a peer that is being disconnected, so a farewell has to be sent before
    // closing is set.
    if (peer.closing) return;
    Bytes bytes = encode(m);
    sendBytes(peer.id, bytes, d);
}

void RoomServer::sendBytesToRoom(Room& room, std::span<const std::uint8_t> bytes, int exceptActor,
                                 Delivery d) {
    // Actor numbers start at 1, so an exceptActor of 0 matches nobody and the message goes to the
    // whole room. The recipient list is a member reused by each call, so it must not be refilled
    // while sendMany still reads it.
    recipients_.clear();
    for (const auto& [actor, m] : room.members)
        if (actor != exceptActor) recipients_.push_back(m.peer);
    if (recipients_.empty()) return;
    // Traffic is counted per recipient: 100 bytes to 5 members add 5 messages and 500 bytes.
    stats_.messagesOut += recipients_.size();
    stats_.bytesOut += bytes.size() * recipients_.size();
    transport_.sendMany(recipients_, bytes, d);
}

void RoomServer::sendToRoom(Room& room, const Message& m, int exceptActor, Delivery d) {
    Bytes bytes = encode(m);
    sendBytesToRoom(room, bytes, exceptActor, d);
}

// ---- misbehaviour ----

void RoomServer::warn(Peer& peer, const std::string& text) {
    // The window restarts with the first warning that comes a second or more after the last start.
    // Lines beyond the limit are dropped without a trace, though reject still counts their
    // messages.
    double now = clock_();
    if (now - peer.logWindowStart >= 1.0) {
        peer.logWindowStart = now;
        peer.logLines = 0;
    }
    if (peer.logLines++ < limits_.logLinesPerPeerPerSecond)
        log_.warning("rooms server: peer " + std::to_string(peer.id) + ": " + text);
}

// May kick the peer, after which it has no room and its actor is 0. Callers therefore return
// straight after it and do not go on with a room pointer fetched earlier, which may be gone with
// its last member.
void RoomServer::reject(Peer& peer, const std::string& why) {
    ++stats_.dropped;
    warn(peer, why + "; dropped");
    if (peer.strikes.strike(clock_(), limits_.strikeWindow) >= limits_.strikesToDisconnect)
        kick(peer, DisconnectCause::Flooding, "too many rejected messages");
}

void RoomServer::kick(Peer& peer, DisconnectCause cause, const std::string& why) {
    // Makes a second kick harmless: the peer is neither counted nor told twice.
    if (peer.closing) return;
    ++stats_.disconnectedForAbuse;
    log_.warning("rooms server: peer " + std::to_string(peer.id) + " disconnected: " + why);
    // Has to come before drop, since send ignores a closing peer.
    send(peer, Kicked{cause, why});
    drop(peer);
}

// Takes the peer out of everything but peers_. Erasing it here would leave the callers with a
// dangling reference, so they call forget when they are done with it.
void RoomServer::drop(Peer& peer) {
    leaveRoom(peer, false);
    leaveLobby(peer, false);
    chat_.left(peer);
    peer.closing = true;
    transport_.disconnect(peer.id);
}

// The byte bucket is charged first and keeps the charge when a later bucket refuses. A stream then
// draws on the stream bucket alone, while a chat message needs a token from both the chat and the
// message bucket.
bool RoomServer::admit(Peer& peer, std::size_t bytes, bool stream, bool chat) {
    double now = clock_();
    if (!peer.bytes.take(now, static_cast<double>(bytes))) return false;
    if (stream) return peer.streams.take(now);
    if (chat && !peer.chat.take(now)) return false;
    return peer.messages.take(now);
}

// ---- connection events ----

void RoomServer::handle(const PeerEvent& e) {
    switch (e.kind) {
    case LinkEvent::Kind::Connected:
        onConnected(e.peer);
        break;
    case LinkEvent::Kind::Disconnected:
        onDisconnected(e.peer);
        break;
    case LinkEvent::Kind::Received:
        onReceived(e.peer, e.data, e.delivery);
        break;
    }
}

void RoomServer::onConnected(PeerId id) {
    if (peers_.count(id)) return;
    // A refused connection gets no Peer, so whatever its id still sends or reports finds nothing
    // and is ignored.
    if (static_cast<int>(peers_.size()) >= limits_.maxPeers) {
        log_.warning("rooms server: refusing peer " + std::to_string(id) + ": server full");
        transport_.disconnect(id);
        return;
    }
    double now = clock_();
    auto p = std::make_unique<Peer>();
    p->id = id;
    p->connectedAt = now;
    p->lastHeard = now;
    // Each bucket starts full, so a new peer may spend its whole burst at once.
    p->messages = TokenBucket(limits_.messagesPerSecond, limits_.messageBurst, now);
    p->streams = TokenBucket(limits_.streamsPerSecond, limits_.streamBurst, now);
    p->bytes = TokenBucket(limits_.bytesPerSecond, limits_.byteBurst, now);
    p->chat = TokenBucket(limits_.chatMessagesPerSecond, limits_.chatMessageBurst, now);
    peers_[id] = std::move(p);
}

void RoomServer::onDisconnected(PeerId id) {
    Peer* p = find(id);
    if (!p) return;
    // A closing peer has already been through drop, so leaving again is skipped.
    if (!p->closing) {
        leaveRoom(*p, false);
        leaveLobby(*p, false);
        chat_.left(*p);
    }
    forget(id);
}

void RoomServer::forget(PeerId id) {
    peers_.erase(id);
}

void RoomServer::onReceived(PeerId id, std::span<const std::uint8_t> bytes, Delivery d) {
    Peer* peer = find(id);
    if (!peer || peer->closing) return;
    ++stats_.messagesIn;
    stats_.bytesIn += bytes.size();
    // Set before any check, so even a rejected message counts as a sign of life for the idle
    // timeout. markActivity then tells the room if the peer had been marked inactive.
    peer->lastHeard = clock_();
    markActivity(*peer, false);
    if (isStream(bytes)) {
        // Streams are only peeked at, not decoded into a Message. The rate limit is tested before
        // the parse result, so malformed streams use up tokens too.
        auto stream = peekStream(bytes);
        if (!admit(*peer, bytes.size(), true, false))
            reject(*peer, "over its rate limit");
        else if (!stream)
            reject(*peer, "malformed message (" + stream.error() + ")");
        else if (peer->kind != PeerKind::Rooms)
            reject(*peer, "Stream before hello");
        else
            relayStream(*peer, *stream, d);
        // Handlers hold a reference to the peer until they return, so a kicked one is erased only
        // here.
        if (peer->closing) forget(id);
        return;
    }
    auto decoded = decode(bytes);
    // A message that does not decode counts as neither stream nor chat and is charged to the
    // ordinary message bucket.
    bool stream = decoded && is<Stream>(*decoded);
    bool chat = decoded && isChatMessage(*decoded);
    if (!admit(*peer, bytes.size(), stream, chat)) {
        reject(*peer, "over its rate limit");
    } else if (!decoded) {
        reject(*peer, "malformed message (" + decoded.error() + ")");
    } else {
        dispatch(*peer, *decoded);
    }
    if (peer->closing) forget(id);
}

void RoomServer::tick() {
    // Session checks finish between messages, so refused chat peers are collected here. No handler
    // is running for them, which is why forget can follow the kick directly.
    for (PeerId id : chat_.poll())
        if (Peer* p = find(id)) {
            kick(*p, DisconnectCause::Rejected, "chat session refused");
            forget(id);
        }
    flushLobby();
    double now = clock_();
    // Hosts call this every loop; the scans over all peers run a few times a second only.
    if (now < nextHousekeeping_) return;
    nextHousekeeping_ = now + 0.1;
    // Collected first and dropped after the loop, because forget erases from peers_ and would
    // invalidate the iteration.
    std::vector<std::pair<PeerId, std::string>> gone;
    for (auto& [id, p] : peers_) {
        if (p->closing) continue;
        // The idle test comes first, so inactiveAfter has an effect only when it is shorter than
        // idleTimeout. A peer whose chat hello awaits the session check is exempt from the hello
        // deadline but not from the idle one.
        if (now - p->lastHeard > limits_.idleTimeout)
            gone.emplace_back(id, "silent for " + seconds(limits_.idleTimeout));
        else if (p->kind == PeerKind::Unknown && !p->helloPending &&
                 now - p->connectedAt > limits_.helloTimeout)
            gone.emplace_back(id, "said no hello within " + seconds(limits_.helloTimeout));
        else if (now - p->lastHeard > limits_.inactiveAfter)
            markActivity(*p, true);
    }
    for (auto& [id, why] : gone) {
        ++stats_.timedOut;
        log_.message("rooms server: peer " + std::to_string(id) + " " + why + "; dropped");
        drop(*find(id));
        forget(id);
    }
    // A second flush, so that rooms closed or changed by these timeouts reach the lobby in the
    // same tick.
    flushLobby();
    // Counts go out at most once a second and only when they differ from the last ones sent. A
    // change inside that second is not lost, as lastStats_ still holds the old pair at the next
    // pass.
    if (now - lastStatsSent_ < 1.0) return;
    int players = 0;
    for (auto& [id, p] : peers_)
        if (p->kind == PeerKind::Rooms) ++players;
    std::pair<int, int> current{players, static_cast<int>(rooms_.size())};
    if (current == lastStats_) return;
    lastStats_ = current;
    lastStatsSent_ = now;
    Bytes bytes = encode(AppStats{current.first, current.second});
    for (auto& [id, p] : peers_)
        if (p->kind == PeerKind::Rooms && !p->closing) sendBytes(id, bytes, Delivery::Reliable);
}

// ---- dispatch ----

void RoomServer::dispatch(Peer& peer, Message& m) {
    // The door: a ping is welcome at any time; otherwise what a peer may send depends on the
    // hello it gave, and nothing is handled before one.
    if (auto* ping = std::get_if<Ping>(&m)) {
        send(peer, Pong{ping->clientTime, clock_()}, Delivery::Unreliable);
        return;
    }
    bool greeting = is<Hello>(m) || is<ChatHello>(m);
    // A pending chat hello already counts as a greeting, so a second hello is rejected while the
    // first is being checked.
    bool greeted = peer.kind != PeerKind::Unknown || peer.helloPending;
    if (!greeted && !greeting) return reject(peer, std::string(messageName(m)) + " before hello");
    if (greeted && greeting) return reject(peer, "a second hello");
    if (peer.helloPending)
        return reject(peer, std::string(messageName(m)) + " before its session is checked");
    if (peer.kind == PeerKind::Chat) {
        if (!isChatMessage(m)) return reject(peer, std::string(messageName(m)) + " on a chat connection");
        return chat_.handle(peer, m);
    }
    std::visit([&](auto& msg) { on(peer, msg); }, m);
}

// One line per message a rooms peer may send; every other type meets the template in the header.
// clang-format off
void RoomServer::on(Peer& peer, Hello& m) { hello(peer, m); }
void RoomServer::on(Peer& peer, ChatHello& m) { chatHello(peer, m); }
void RoomServer::on(Peer& peer, JoinLobby&) { joinLobby(peer); }
void RoomServer::on(Peer& peer, LeaveLobby&) { leaveLobby(peer, true); }
void RoomServer::on(Peer& peer, CreateRoom& m) { createRoom(peer, m.name, m.options, Op::CreateRoom); }
void RoomServer::on(Peer& peer, JoinRoom& m) { joinNamed(peer, m.name, nullptr, Op::JoinRoom); }
void RoomServer::on(Peer& peer, JoinRandom&) { joinRandom(peer); }
void RoomServer::on(Peer& peer, JoinOrCreate& m) { joinNamed(peer, m.name, &m.options, Op::JoinOrCreate); }
void RoomServer::on(Peer& peer, LeaveRoom&) { leaveRoom(peer, true); }
void RoomServer::on(Peer& peer, SetPlayerProps& m) { setPlayerProps(peer, m); }
void RoomServer::on(Peer& peer, SetRoomProps& m) { setRoomProps(peer, m); }
void RoomServer::on(Peer& peer, LoadScene& m) { loadScene(peer, m); }
void RoomServer::on(Peer& peer, Instantiate& m) { instantiate(peer, m); }
void RoomServer::on(Peer& peer, Destroy& m) { destroy(peer, m); }
void RoomServer::on(Peer& peer, Call& m) { call(peer, m); }
// clang-format on

void RoomServer::unexpected(Peer& peer, std::size_t typeIndex) {
    reject(peer, std::string("unexpected ") + messageName(typeIndex));
}

void RoomServer::chatHello(Peer& peer, ChatHello& m) {
    // This covers a hello refused on the spot. A session refused later comes out of chat_.poll()
    // in tick.
    if (!chat_.hello(peer, m)) kick(peer, DisconnectCause::Rejected, "chat user id refused");
}

void RoomServer::hello(Peer& peer, Hello& m) {
    // Checked before anything is stored, so a refused hello leaves the peer's kind unset.
    if (!propertiesFit(m.properties)) return kick(peer, DisconnectCause::Rejected, "too many properties");
    peer.kind = PeerKind::Rooms;
    peer.appVersion = m.appVersion;
    peer.nickname = m.nickname;
    peer.properties = std::move(m.properties);
    // The peer's kind is already Rooms, so the count includes the newcomer itself.
    int players = 0;
    for (auto& [id, p] : peers_)
        if (p->kind == PeerKind::Rooms) ++players;
    send(peer, Welcome{clock_(), players, static_cast<std::int32_t>(rooms_.size())});
}

// ---- lobby ----

void RoomServer::joinLobby(Peer& peer) {
    // Joining again while in the lobby is allowed and sends a fresh full list. Only listed rooms
    // of the peer's own app version appear in it.
    if (peer.room) return reject(peer, "join lobby from inside a room");
    peer.inLobby = true;
    send(peer, LobbyJoined{});
    std::vector<RoomListEntry> entries;
    for (auto& [name, r] : rooms_)
        if (r->listed() && r->appVersion == peer.appVersion) entries.push_back(r->listEntry(false));
    for (const auto& bytes : encodeRoomList(entries, true))
        sendBytes(peer.id, bytes, Delivery::Reliable);
}

void RoomServer::leaveLobby(Peer& peer, bool tell) {
    if (!peer.inLobby) return;
    peer.inLobby = false;
    if (tell) send(peer, LobbyLeft{});
}

void RoomServer::markListed(const Room& room, bool removed) {
    // Changes are keyed by room name, so several between two flushes shrink to the latest one. The
    // entry is a copy, which lets leaveRoom erase the room right after marking it. A hidden room
    // is reported as removed.
    lobbyChanges_[room.name] = {room.appVersion, room.listEntry(removed || !room.listed())};
}

void RoomServer::flushLobby() {
    if (lobbyChanges_.empty()) return;
    std::map<std::string, std::vector<RoomListEntry>> byVersion;
    for (auto& [name, change] : lobbyChanges_)
        byVersion[change.first].push_back(change.second);
    lobbyChanges_.clear();
    // Each version's list is encoded once and the same bytes go to each of its lobby peers.
    std::map<std::string, std::vector<Bytes>> encoded;
    for (auto& [version, entries] : byVersion)
        encoded[version] = encodeRoomList(entries, false);
    for (auto& [id, p] : peers_) {
        if (!p->inLobby || p->closing) continue;
        auto it = encoded.find(p->appVersion);
        if (it == encoded.end()) continue;
        for (const auto& bytes : it->second)
            sendBytes(id, bytes, Delivery::Reliable);
    }
}

bool RoomServer::propertiesFit(const Properties& p) const {
    return p.size() <= limits_.maxPropertiesPerEntity &&
           propertyBytes(p) <= limits_.maxPropertyBytesPerEntity;
}

// ---- rooms ----

void RoomServer::createRoom(Peer& peer, const std::string& name, const RoomOptions& options, Op op) {
    // These refusals answer with OpFailed and add no strike. All of them come before the room is
    // stored, so a failed request leaves nothing behind.
    if (peer.room) return send(peer, OpFailed{op, NetError::NotAllowed, "already in a room"});
    if (!validRoomName(name)) return send(peer, OpFailed{op, NetError::InvalidRequest, "invalid room name"});
    if (rooms_.count(name))
        return send(peer, OpFailed{op, NetError::RoomNameTaken, "a room named " + name + " exists"});
    if (static_cast<int>(rooms_.size()) >= limits_.maxRooms)
        return send(peer, OpFailed{op, NetError::ServerFull, "the server has no room for more rooms"});
    if (!propertiesFit(options.properties))
        return send(peer, OpFailed{op, NetError::InvalidRequest, "too many room properties"});
    auto room = std::make_unique<Room>(budget_);
    room->name = name;
    room->appVersion = peer.appVersion;
    room->options = options;
    // The player limit is stored in one byte, hence 255. A request of 0 means as many as allowed:
    // with a server limit of 500 it becomes 255, and with a limit of 16 a request for 20 becomes
    // 16.
    int cap = std::min(limits_.maxPlayersPerRoom, 255);
    if (room->options.maxPlayers == 0 || room->options.maxPlayers > cap)
        room->options.maxPlayers = static_cast<std::uint8_t>(cap);
    // The reference stays valid after the move, because only the pointer moves into the map, not
    // the room.
    Room& r = *room;
    rooms_[name] = std::move(room);
    log_.message("rooms server: room '" + name + "' created");
    joinRoom(peer, r, op);
}

std::optional<std::string> RoomServer::roomRefusal(const Peer& peer, const Room& room, NetError& code) const {
    // Each refusal sets the code and returns the text in one comma expression. When nothing is
    // refused, code is left untouched.
    if (peer.room) return code = NetError::NotAllowed, std::optional<std::string>("already in a room");
    if (room.appVersion != peer.appVersion)
        return code = NetError::VersionMismatch, std::optional<std::string>("the room runs another version");
    // A closed room may still be entered while empty, otherwise a peer that creates a room with
    // open off could not get into it.
    if (!room.options.open && !room.members.empty())
        return code = NetError::RoomClosed, std::optional<std::string>("the room is closed");
    if (room.full()) return code = NetError::RoomFull, std::optional<std::string>("the room is full");
    return std::nullopt;
}

void RoomServer::joinRoom(Peer& peer, Room& room, Op op) {
    NetError code = NetError::None;
    if (auto why = roomRefusal(peer, room, code)) return send(peer, OpFailed{op, code, *why});
    // leaveRoom erases a room with its last member, so an empty one here has just been created and
    // the joiner becomes its master.
    bool created = room.members.empty();
    // Taken after the refusal checks, so a refused join uses up no actor number.
    int actor = room.takeActor();
    if (actor == 0) return send(peer, OpFailed{op, NetError::RoomFull, "the room has no free actor number"});
    room.members[actor] = RoomMember{peer.id, peer.nickname, peer.properties, 0};
    if (created) room.master = actor;
    peer.room = &room;
    peer.actor = actor;
    // Entering a room leaves the lobby without a LobbyLeft message.
    peer.inLobby = false;

    RoomJoined joined;
    joined.created = created;
    joined.name = room.name;
    joined.actor = actor;
    joined.master = room.master;
    joined.options = room.options;
    // The joiner is already a member, so the list includes it.
    for (auto& [a, m] : room.members)
        joined.players.push_back(PlayerInfo{a, m.nickname, m.properties, m.inactive});
    joined.hasScene = room.scene.has_value();
    if (room.scene) joined.scene = *room.scene;
    send(peer, joined);
    // The late joiner replays the room's history in its original order.
    for (const auto& entry : room.buffer)
        sendBytes(peer.id, entry.bytes, Delivery::Reliable);
    // The newcomer is left out, having learnt of itself from RoomJoined.
    sendToRoom(room, PlayerEntered{PlayerInfo{actor, peer.nickname, peer.properties}}, actor);
    markListed(room, false);
}

// Joins the named room; with options, creates it when it does not exist.
void RoomServer::joinNamed(Peer& peer, const std::string& name, const RoomOptions* createWith, Op op) {
    auto it = rooms_.find(name);
    // An existing room is joined or refused: JoinOrCreate does not fall back to creating when that
    // room is full or closed.
    if (it != rooms_.end()) return joinRoom(peer, *it->second, op);
    if (createWith) return createRoom(peer, name, *createWith, op);
    send(peer, OpFailed{op, NetError::RoomNotFound, "no room " + name});
}

void RoomServer::joinRandom(Peer& peer) {
    std::vector<Room*> candidates;
    for (auto& [name, r] : rooms_) {
        NetError code;
        // Runs the same test as joinRoom, so full rooms and other versions are left out. A peer
        // already in a room is refused by every candidate and gets NoMatchFound.
        if (r->options.open && r->options.visible && !roomRefusal(peer, *r, code))
            candidates.push_back(r.get());
    }
    if (candidates.empty())
        return send(peer, OpFailed{Op::JoinRandom, NetError::NoMatchFound, "no open room"});
    std::uniform_int_distribution<std::size_t> pick(0, candidates.size() - 1);
    joinRoom(peer, *candidates[pick(rng_)], Op::JoinRandom);
}

void RoomServer::leaveRoom(Peer& peer, bool tell) {
    Room* room = roomOf(peer);
    if (!room) {
        if (tell) reject(peer, "leave room outside a room");
        return;
    }
    int actor = peer.actor;
    auto member = room->members.find(actor);
    if (member != room->members.end()) {
        // While in a room, setPlayerProps changes the member's copy, so the current values are
        // taken back before the member is erased.
        peer.properties = member->second.properties;
        room->members.erase(member);
    }
    peer.room = nullptr;
    peer.actor = 0;
    if (tell) send(peer, RoomLeft{});

    if (room->options.cleanupOnLeave) {
        // The ids are gathered first, because destroyObject erases from the map being walked.
        std::vector<int> owned;
        for (auto& [id, o] : room->objects)
            if (o.owner == actor) owned.push_back(id);
        for (int id : owned)
            destroyObject(*room, id);
        // What is left are the actor's calls on views it did not own. Its creations are kept,
        // because those remaining are of objects with another owner: a room object made by master
        // 1 has owner 0 and must still be replayed after 1 leaves.
        room->dropBuffered([actor](const BufferEntry& e) { return e.sender == actor && !e.creation; });
    }
    if (room->members.empty()) {
        log_.message("rooms server: room '" + room->name + "' closed");
        markListed(*room, true);
        // Frees the room, whose destructor gives its buffer's charge back to the server's budget.
        // The room must not be touched after this.
        rooms_.erase(room->name);
        return;
    }
    // The leaver is no longer a member, so nobody needs to be excepted. Members hear of the
    // departure before they hear of the new master.
    sendToRoom(*room, PlayerLeft{actor}, 0);
    if (room->master == actor) {
        room->master = room->members.begin()->first; // lowest actor number
        sendToRoom(*room, MasterSwitched{room->master}, 0);
    }
    markListed(*room, false);
}

std::optional<std::string> RoomServer::bufferRefusal(const Room& room, std::size_t bytes) const {
    // Three limits apply: entries in the room, encoded bytes in the room, and the server's budget,
    // which also counts the entry's own size as BufferEntry::cost does. This has to be asked
    // before Room::buffered, which does not look at whether the budget took the bytes.
    if (room.buffer.size() >= limits_.maxBufferPerRoom ||
        room.bufferBytes + bytes > limits_.maxBufferBytesPerRoom)
        return "the room's buffer is full";
    if (!budget_.fits(bytes + sizeof(BufferEntry))) return "the server's memory budget is spent";
    return std::nullopt;
}

void RoomServer::refuseBuffered(Peer& peer, const std::string& why) {
    // Unlike reject this adds no strike; the peer is told that the server lacks the space.
    warn(peer, "buffered message refused: " + why);
    send(peer, OpFailed{Op::Room, NetError::ServerFull, why});
}

void RoomServer::destroyObject(Room& room, int viewId) {
    room.objects.erase(viewId);
    // A destroyed object's creation and calls are not replayed to anyone.
    room.dropBuffered([viewId](const BufferEntry& e) { return e.viewId == viewId; });
    // Goes to the whole room, whereas destroy() leaves out the client that asked.
    sendToRoom(room, Destroyed{viewId}, 0);
}

void RoomServer::setPlayerProps(Peer& peer, SetPlayerProps& m) {
    Room* room = roomOf(peer);
    // Inside a room the member's copy is the current one; outside, the peer's own.
    Properties& target = room ? room->members[peer.actor].properties : peer.properties;
    // The merge is made on a copy, so a set that grows too big is refused without changing the old
    // one. The values are copied rather than moved because the message's own changes, and not the
    // merged set, are relayed afterwards.
    Properties merged = target;
    for (auto& [k, v] : m.properties)
        merged[k] = v;
    if (!propertiesFit(merged)) return reject(peer, "too many player properties");
    target = std::move(merged);
    if (room) sendToRoom(*room, PlayerProps{peer.actor, std::move(m.properties)}, 0);
}

void RoomServer::setRoomProps(Peer& peer, SetRoomProps& m) {
    Room* room = roomOf(peer);
    if (!room) return reject(peer, "room properties outside a room");
    if (room->master != peer.actor) {
        send(peer, OpFailed{Op::Room, NetError::NotAllowed, "only the master client changes the room"});
        return;
    }
    Properties merged = room->options.properties;
    for (auto& [k, v] : m.properties)
        merged[k] = v;
    // Comes before the open and visible flags are applied, so a refused message changes nothing.
    if (!propertiesFit(merged)) return reject(peer, "too many room properties");
    room->options.properties = std::move(merged);
    if (m.open) room->options.open = *m.open;
    if (m.visible) room->options.visible = *m.visible;
    sendToRoom(*room, RoomProps{std::move(m.properties), room->options.open, room->options.visible}, 0);
    markListed(*room, false);
}

void RoomServer::loadScene(Peer& peer, LoadScene& m) {
    Room* room = roomOf(peer);
    if (!room) return reject(peer, "scene load outside a room");
    if (room->master != peer.actor) return reject(peer, "scene load from a client that is not the master");
    // Kept so that joinRoom can hand the scene to later arrivals. The master itself gets no copy
    // of its own message.
    room->scene = m.scene;
    sendToRoom(*room, SceneLoad{m.scene}, peer.actor);
}

void RoomServer::instantiate(Peer& peer, Instantiate& m) {
    Room* room = roomOf(peer);
    if (!room) return reject(peer, "instantiation outside a room");
    auto& member = room->members[peer.actor];
    // The serial is the view id's place within the actor's own block. It must be higher than the
    // last one used, but gaps are fine: after 5, both 6 and 9 pass while 5 and 4 are rejected.
    int serial = m.viewId - peer.actor * kViewIdsPerActor;
    if (actorOfViewId(m.viewId) != peer.actor || serial <= member.lastViewSerial)
        return reject(peer, "view id " + std::to_string(m.viewId) + " is not this player's next one");
    if (m.roomObject && room->master != peer.actor)
        return reject(peer, "room object from a client that is not the master");
    if (m.templatePath.empty()) return reject(peer, "instantiation without a template");
    if (room->objects.size() >= limits_.maxObjectsPerRoom) {
        send(peer, OpFailed{Op::Room, NetError::NotAllowed, "the room holds too many objects"});
        return;
    }
    // The encoded size is not known yet, so space for a full-sized message is asked for. A nearly
    // full buffer can therefore refuse even a small creation; the charge made later is for the
    // real size.
    if (auto why = bufferRefusal(*room, limit::kMessageBytes)) return refuseBuffered(peer, *why);
    // Nothing below refuses the message, so the serial is used up only here and a refused creation
    // may try the same id again.
    member.lastViewSerial = serial;
    int owner = m.roomObject ? 0 : peer.actor;
    room->objects[m.viewId] = RoomObject{owner, peer.actor};
    int viewId = m.viewId;
    Bytes bytes = encode(Instantiated{peer.actor, owner, clock_(), std::move(m)});
    sendBytesToRoom(*room, bytes, peer.actor, Delivery::Reliable);
    // Comes last because the relayed bytes are moved into the buffer, where joinRoom replays them
    // unchanged, with their first timestamp.
    room->buffered(BufferEntry{peer.actor, viewId, true, std::move(bytes)});
}

void RoomServer::destroy(Peer& peer, Destroy& m) {
    Room* room = roomOf(peer);
    if (!room) return reject(peer, "destroy outside a room");
    auto it = room->objects.find(m.viewId);
    if (it == room->objects.end()) return; // already gone: a harmless race
    if (it->second.owner != peer.actor && room->master != peer.actor)
        return reject(peer,
                      "destroy of view " + std::to_string(m.viewId) + " by a client that does not own it");
    room->objects.erase(it);
    // Late joiners then see neither the creation nor calls on this view.
    room->dropBuffered([&](const BufferEntry& e) { return e.viewId == m.viewId; });
    sendToRoom(*room, Destroyed{m.viewId}, peer.actor);
}

void RoomServer::call(Peer& peer, Call& m) {
    Room* room = roomOf(peer);
    if (!room) return reject(peer, "call outside a room");
    if (!isSceneViewId(m.viewId) && !room->objects.count(m.viewId)) return; // view gone: a harmless race
    if (m.method.empty()) return reject(peer, "call without a name");
    // Whether the sender was master is fixed at the time of the call, so a buffered call keeps
    // that mark when it is replayed after a switch.
    bool fromMaster = room->master == peer.actor;
    CallEvent ev{peer.actor, fromMaster, clock_(), m.viewId, std::move(m.method), std::move(m.args)};
    Bytes bytes = encode(ev);
    switch (m.target) {
    // Both relay alike: the sender gets no copy from the server, even for All.
    case CallTarget::All:
    case CallTarget::Others:
        sendBytesToRoom(*room, bytes, peer.actor, Delivery::Reliable);
        break;
    case CallTarget::AllInRoomOrder: // the sender gets its copy in the room's order too
        sendBytesToRoom(*room, bytes, 0, Delivery::Reliable);
        break;
    case CallTarget::AllBuffered:
    case CallTarget::AllBufferedInRoomOrder: {
        // Asked before relaying, so a refused call reaches nobody rather than those present but
        // not the late joiners.
        if (auto why = bufferRefusal(*room, bytes.size())) return refuseBuffered(peer, *why);
        const bool toSender = m.target == CallTarget::AllBufferedInRoomOrder;
        sendBytesToRoom(*room, bytes, toSender ? 0 : peer.actor, Delivery::Reliable);
        room->buffered(BufferEntry{peer.actor, m.viewId, false, std::move(bytes)});
        break;
    }
    case CallTarget::Master:
        // A master calling itself gets nothing back from the server.
        if (!fromMaster) sendBytes(room->members[room->master].peer, bytes, Delivery::Reliable);
        break;
    }
}

void RoomServer::markActivity(Peer& peer, bool inactive) {
    if (!peer.room) return;
    auto it = peer.room->members.find(peer.actor);
    // Only a change is announced. onReceived calls this for each message, so without the test
    // every message would cause a broadcast.
    if (it == peer.room->members.end() || it->second.inactive == inactive) return;
    it->second.inactive = inactive;
    sendToRoom(*peer.room, PlayerActivity{peer.actor, inactive}, peer.actor);
}

void RoomServer::relayStream(Peer& peer, const StreamView& m, Delivery d) {
    Room* room = roomOf(peer);
    if (!room) return reject(peer, "stream outside a room");
    if (!isSceneViewId(m.viewId) && !room->objects.count(m.viewId)) return; // view gone
    // The owner controls its view while it is in the room; otherwise the master does. A scene view
    // without an object entry is therefore streamed by the master.
    if (room->controller(m.viewId) != peer.actor)
        return reject(peer, "stream for view " + std::to_string(m.viewId) +
                                " from a client that does not control it");
    // The actor number comes from the connection and not from the message. Streams are not
    // buffered, and one marked reliable goes out reliably even if it arrived on the unreliable
    // channel.
    Bytes bytes = encodeStreamEvent(peer.actor, m);
    sendBytesToRoom(*room, bytes, peer.actor, m.reliable ? Delivery::Reliable : d);
}

} // namespace vl::rooms
