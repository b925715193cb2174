/*
 * Keeps the client's picture of the server, the room and the networked views, and moves state_ on
 * as requests go out and answers come in. service() is the heartbeat: it polls the session, whose
 * hooks lead to handle() or receiveStream(), then sends pings, writes streams and flushes. Room
 * events queue in held_ while a scene loads, and drainHeld() replays them in order. Lobby and room
 * requests return once sent; their outcome comes later through the callbacks.
 */
#include "engine/net/NetClient.h"

#include "engine/net/EnetClientLink.h"

#include <algorithm>

namespace vl::net {

namespace {

// Joins several lambdas into one visitor for std::visit. An overload for an exact type wins over a
// generic auto& one, so the generic lambda catches just the messages not named.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;

// Events of the room's total order; they wait while a scene loads.
bool isRoomEvent(const Message& m) {
    return std::holds_alternative<PlayerEntered>(m) || std::holds_alternative<PlayerLeft>(m) ||
           std::holds_alternative<PlayerProps>(m) || std::holds_alternative<RoomProps>(m) ||
           std::holds_alternative<MasterSwitched>(m) || std::holds_alternative<SceneLoad>(m) ||
           std::holds_alternative<PlayerActivity>(m) || std::holds_alternative<Instantiated>(m) ||
           std::holds_alternative<Destroyed>(m) || std::holds_alternative<CallEvent>(m);
}

// Compares across wraparound: for a = 2 and b = 0xFFFFFFFF the difference is 3, so a is newer.
// Equal numbers give 0 and are not newer. It holds while the two are less than half the range
// apart.
bool seqNewer(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

// Overwrites or adds the given keys and leaves the others; a key cannot be removed this way.
void merge(Properties& into, const Properties& changes) {
    for (const auto& [k, v] : changes)
        into[k] = v;
}

} // namespace

const char* netStateName(NetState s) {
    switch (s) {
    case NetState::Disconnected:
        return "Disconnected";
    case NetState::Connecting:
        return "Connecting";
    case NetState::ConnectedToServer:
        return "ConnectedToServer";
    case NetState::JoiningLobby:
        return "JoiningLobby";
    case NetState::InLobby:
        return "InLobby";
    case NetState::Joining:
        return "Joining";
    case NetState::InRoom:
        return "InRoom";
    case NetState::Leaving:
        return "Leaving";
    case NetState::Disconnecting:
        return "Disconnecting";
    }
    return "Unknown";
}

// ---- NetClient ----

NetClient::NetClient(Log& log, Clock clock)
    : log_(log), clock_(std::move(clock)), session_(log, "rooms client") {
    // The greeting is built when the link comes up, so a nickname or properties set after
    // connect() but before that moment are still included.
    hooks_.connected = [this] { send(Hello{settings_.appVersion, nickname_, localProps_}); };
    hooks_.fastPath = [this](std::span<const std::uint8_t> data) {
        if (!isStreamEvent(data)) return ClientSession::Taken::No;
        // The hottest message: read in place, without building a Message.
        auto stream = peekStreamEvent(data);
        if (!stream) {
            log_.warning("rooms client: dropped a bad message from the server: " + stream.error());
            return ClientSession::Taken::Bad;
        }
        // Streams that arrive while a scene loads are dropped, not held like room events. They
        // still return Good, so they count as hearing from the server.
        if (inRoom() && !holding_) receiveStream(*stream);
        return ClientSession::Taken::Good;
    };
    hooks_.message = [this](Message& m) { handle(m); };
    hooks_.closed = [this](DisconnectCause cause) {
        // State and room are reset before the callbacks run, so onDisconnected sees a client that
        // is already Disconnected and without a room.
        state_ = NetState::Disconnected;
        clearRoom();
        notify([&](NetCallbacks& c) { c.onDisconnected(cause); });
    };
}

NetClient::~NetClient() {
    // Views are shared with callers and may outlive the client; a null client_ cuts the way back
    // to it.
    for (auto& [id, v] : views_)
        v->client_ = nullptr;
}

void NetClient::setNickname(std::string nickname) {
    nickname_ = std::move(nickname);
}

// Accepts 1 to limit::kName bytes. `what` only names the kind of name in the log line.
bool NetClient::validName(const std::string& name, const char* what) const {
    if (name.empty() || name.size() > limit::kName) {
        log_.error(std::string("rooms client: invalid ") + what + " '" + name + "'");
        return false;
    }
    return true;
}

// Checks the count, then each key and value, and refuses the whole set at the first bad entry, so
// callers never apply or send part of it.
bool NetClient::validProperties(const Properties& p) const {
    if (p.size() > limit::kProperties) {
        log_.error("rooms client: too many properties");
        return false;
    }
    for (const auto& [k, v] : p) {
        if (k.empty() || k.size() > limit::kName || !isScalar(v)) {
            log_.error("rooms client: property '" + k +
                       "' must have a short name and a bool, int, float or string value");
            return false;
        }
        if (auto* s = std::get_if<std::string>(&v); s && s->size() > limit::kText) {
            log_.error("rooms client: property '" + k + "' is too long");
            return false;
        }
    }
    return true;
}

// True means the attempt has started, not that the server answered: the result comes through
// service() as onConnected or onDisconnected. It works from Disconnected only.
bool NetClient::connect() {
    if (state_ != NetState::Disconnected) return false;
    if (nickname_.size() > limit::kName) {
        log_.error("rooms client: nickname too long");
        return false;
    }
    // ENet is the default when no factory was set, and it then stays for later connections.
    if (!linkFactory_) linkFactory_ = enetLinkFactory();
    serverClock_.reset();
    // Starting the count again gives the new connection its own burst of quick pings.
    pingsSent_ = 0;
    state_ = NetState::Connecting;
    if (session_.open(linkFactory_, ServerEndpoint{settings_.address, settings_.port}, clock_())) return true;
    // The factory gave no link. The caller learns this from the return value alone, with no
    // onDisconnected.
    state_ = NetState::Disconnected;
    return false;
}

// The state and the room change at once, but onDisconnected waits for the next service(), so the
// caller must keep calling it. A connect() made before then cancels that callback.
void NetClient::disconnect() {
    if (state_ == NetState::Disconnected || !session_.isOpen()) return;
    session_.closeByRequest();
    state_ = NetState::Disconnected;
    clearRoom();
}

// True from the server's Welcome on, including the states that wait for an answer. service()
// relies on this to send no pings before the Welcome.
bool NetClient::isConnected() const {
    return state_ != NetState::Disconnected && state_ != NetState::Connecting;
}

// Narrower than isConnected(): the states in which a lobby, join or leave request is still waiting
// for its answer are left out.
bool NetClient::isConnectedAndReady() const {
    return state_ == NetState::ConnectedToServer || state_ == NetState::InLobby || state_ == NetState::InRoom;
}

int NetClient::pingMs() const {
    // Adding 0.5 rounds to the nearest millisecond: 0.0237 s becomes 24.2 and is cut to 24.
    return static_cast<int>(serverClock_.roundTrip() * 1000.0 + 0.5);
}

double NetClient::serverTime() {
    return serverClock_.now(clock_());
}

void NetClient::addCallbacks(NetCallbacks& target) {
    if (std::find(callbacks_.begin(), callbacks_.end(), &target) == callbacks_.end())
        callbacks_.push_back(&target);
}

void NetClient::removeCallbacks(NetCallbacks& target) {
    std::erase(callbacks_, &target);
}

// Works on a copy of the list, because a callback may add or remove targets. A target removed
// during the round is skipped from then on, so it may be destroyed once removed; one added during
// the round first hears the next event.
template <class F> void NetClient::notify(F&& f) {
    auto snapshot = callbacks_;
    for (NetCallbacks* t : snapshot)
        if (std::find(callbacks_.begin(), callbacks_.end(), t) != callbacks_.end()) f(*t);
}

// Drops the message silently when there is no link, and with an error when its encoded size
// exceeds the limit. Callers are not told either way.
void NetClient::send(const Message& m, Delivery d) {
    ClientLink* link = session_.link();
    if (!link) return;
    Bytes bytes = encode(m);
    if (bytes.size() > limit::kMessageBytes) {
        log_.error(std::string("rooms client: ") + messageName(m) + " is too large to send");
        return;
    }
    link->send(bytes, d);
}

void NetClient::service() {
    double now = clock_();
    // Polling comes first, since it can change the state, the room and the scene hold that the
    // steps below depend on.
    if (!session_.poll(now, settings_.timeout, hooks_)) return;
    if (!isConnected()) return;
    if (now >= nextPing_) {
        // The ping carries the local time, which Pong brings back for the clock sample. Starting
        // at 0 with frequent calls, pings go out at 0, 0.1, 0.2, 0.3 and 0.4, then at 1.4.
        send(Ping{now}, Delivery::Unreliable);
        // A few quick samples first so that the clock settles soon after connecting.
        nextPing_ = now + (pingsSent_++ < 4 ? 0.1 : 1.0);
    }
    bool wrote = false;
    if (inRoom() && !holding_) {
        double interval = 1.0 / std::max(1, settings_.serializationRate);
        if (now >= nextSerialize_) {
            wrote = writeStreams();
            nextSerialize_ += interval;
            // Planning from the previous slot keeps the average rate: with an interval of 0.1, a
            // tick planned for 5.00 but run at 5.03 is followed by one at 5.10. After a stall
            // until 5.40 the next is 5.50, so missed ticks are not made up in a burst.
            if (nextSerialize_ <= now) nextSerialize_ = now + interval;
        }
    }
    // A tick just written goes out at once: waiting for the next flush (or the next frame's
    // poll) would add up to a frame of latency to every stream.
    double flushInterval = 1.0 / std::max(1, settings_.sendRate);
    // The link is looked up again because stream observers run caller code that may have
    // disconnected.
    if ((wrote || now >= nextFlush_) && session_.link()) {
        session_.link()->flush();
        nextFlush_ += flushInterval;
        if (nextFlush_ <= now) nextFlush_ = now + flushInterval;
    }
}

// Sends room events to the hold queue or straight to handleRoomEvent(), and answers everything
// else at once, even during a scene load.
void NetClient::handle(Message& m) {
    if (isRoomEvent(m)) {
        // Without a room there is nothing for these events to apply to.
        if (!inRoom()) return;
        if (holding_)
            held_.push_back(std::move(m));
        else
            handleRoomEvent(m);
        return;
    }
    std::visit(Overload{
                   [&](Welcome& w) {
                       state_ = NetState::ConnectedToServer;
                       serverClock_.seed(w.serverTime, clock_());
                       appPlayers_ = w.players;
                       appRooms_ = w.rooms;
                       notify([](NetCallbacks& c) { c.onConnected(); });
                   },
                   [&](Pong& p) { serverClock_.addSample(p.clientTime, p.serverTime, clock_()); },
                   [&](Kicked& k) {
                       // Only the cause is recorded. The state changes when the link goes down,
                       // and onDisconnected then reports this cause in place of the link's own.
                       session_.noteKick(k.cause);
                       log_.warning(std::string("rooms client: the server is closing the connection (") +
                                    disconnectCauseName(k.cause) + "): " + k.message);
                   },
                   [&](OpFailed& f) {
                       switch (f.op) {
                       case Op::CreateRoom:
                       case Op::JoinRoom:
                       case Op::JoinRandom:
                       case Op::JoinOrCreate:
                           // A failed join returns to the lobby or the server, wherever it began.
                           // The test keeps a late failure from overwriting a state that has moved
                           // on. This happens before the callbacks below, so one of them may start
                           // another join at once.
                           if (state_ == NetState::Joining) state_ = stateBeforeJoin_;
                           break;
                       default:
                           break;
                       }
                       switch (f.op) {
                       case Op::CreateRoom:
                           notify([&](NetCallbacks& c) { c.onCreateRoomFailed(f.code, f.message); });
                           break;
                       case Op::JoinRoom:
                       case Op::JoinOrCreate:
                           notify([&](NetCallbacks& c) { c.onJoinRoomFailed(f.code, f.message); });
                           break;
                       case Op::JoinRandom:
                           notify([&](NetCallbacks& c) { c.onJoinRandomFailed(f.code, f.message); });
                           break;
                       default:
                           log_.warning("rooms client: the server refused a request: " + f.message);
                           break;
                       }
                   },
                   [&](LobbyJoined&) {
                       state_ = NetState::InLobby;
                       notify([](NetCallbacks& c) { c.onJoinedLobby(); });
                   },
                   [&](LobbyLeft&) {
                       // The state stays InLobby until this answer, so a join may have started in
                       // between; Joining must not be overwritten.
                       if (state_ == NetState::InLobby) state_ = NetState::ConnectedToServer;
                       notify([](NetCallbacks& c) { c.onLeftLobby(); });
                   },
                   [&](RoomList& l) {
                       std::vector<RoomInfo> rooms;
                       rooms.reserve(l.rooms.size());
                       for (auto& r : l.rooms)
                           rooms.push_back(
                               {r.name, r.players, r.maxPlayers, r.open, r.visible, r.removed, r.properties});
                       notify([&](NetCallbacks& c) { c.onRoomListUpdate(rooms, l.full); });
                   },
                   [&](AppStats& s) {
                       appPlayers_ = s.players;
                       appRooms_ = s.rooms;
                   },
                   [&](RoomJoined& j) { enterRoom(j); },
                   [&](RoomLeft&) {
                       clearRoom();
                       // Leaving a room ends on the server, not in the lobby, even if the room was
                       // joined from there.
                       state_ = NetState::ConnectedToServer;
                       notify([](NetCallbacks& c) { c.onLeftRoom(); });
                   },
                   [&](auto&) {
                       log_.warning(std::string("rooms client: unexpected ") + messageName(m) + " dropped");
                   },
               },
               m);
}

// Replaces all room state with the server's snapshot, then sets the state, then runs the
// callbacks, so these see a complete room.
void NetClient::enterRoom(RoomJoined& j) {
    clearRoom();
    room_.name = j.name;
    room_.options = j.options;
    room_.actor = j.actor;
    room_.master = j.master;
    for (auto& p : j.players)
        room_.players[p.actor] = NetPlayer{p.actor, p.nickname, p.properties, p.actor == j.actor, p.inactive};
    // The server's copy of this player's properties takes over from the local one.
    if (auto it = room_.players.find(j.actor); it != room_.players.end()) localProps_ = it->second.properties;
    if (j.hasScene) room_.scene = j.scene;
    // Serial 0 is left out. Counting afresh works because the ids are built on the actor number
    // given for this room.
    nextViewSerial_ = 1;
    state_ = NetState::InRoom;
    // The creator gets onCreatedRoom first and then onJoinedRoom. Either may leave or disconnect,
    // which is why inRoom() is asked again below.
    if (j.created) notify([](NetCallbacks& c) { c.onCreatedRoom(); });
    notify([](NetCallbacks& c) { c.onJoinedRoom(); });
    // A late joiner follows the room's scene; the buffer that follows waits for it.
    if (inRoom() && room_.scene && autoSyncScene_ && loadedScene_ != room_.scene) applyScene(*room_.scene);
}

// Destroys the views made for the room and resets the room and the hold. Scene views stay
// registered, as they are not tied to one room.
void NetClient::clearRoom() {
    // The ids are gathered first because destroyLocal() erases from views_, which would break a
    // loop over it.
    std::vector<int> ids;
    for (auto& [id, v] : views_)
        if (!v->isSceneView()) ids.push_back(id);
    for (int id : ids)
        destroyLocal(id);
    for (auto& [id, v] : views_)
        v->lastStreamSender_ = 0;
    room_ = RoomState{};
    held_.clear();
    holding_ = false;
}

void NetClient::setAutoSyncScene(bool on) {
    autoSyncScene_ = on;
    // Switching this on in a room catches up with the scene at once, if it is not the one loaded
    // last.
    if (on && inRoom() && room_.scene && loadedScene_ != room_.scene) applyScene(*room_.scene);
}

bool NetClient::loadScene(const SceneRef& scene) {
    if (!isMaster()) {
        log_.warning("rooms client: only the master client loads a scene for the room");
        return false;
    }
    if (scene.name.size() > limit::kName) return false;
    room_.scene = scene;
    send(LoadScene{scene});
    // The master does not wait for the server and starts loading at once.
    applyScene(scene);
    return true;
}

// Without a scene loader nothing is held, as nobody would report the end of the load.
void NetClient::applyScene(const SceneRef& scene) {
    loadedScene_ = scene;
    if (!sceneLoader_) return;
    // Must come before the call: a loader that finishes at once calls sceneLoaded() from inside
    // it, and setting the flag afterwards would leave the room on hold.
    holding_ = true;
    sceneLoader_(scene);
}

// The host must call this after each load the loader was asked for. Until then room events pile up
// in held_ and streams are neither written nor read.
void NetClient::sceneLoaded() {
    if (!holding_) return;
    holding_ = false;
    drainHeld();
}

void NetClient::drainHeld() {
    // A replayed SceneLoad whose loader finishes at once leads back here through sceneLoaded().
    // The inner call returns and the outer loop goes on, so the order is kept.
    if (draining_) return;
    draining_ = true;
    // A replayed SceneLoad that takes longer sets holding_ again, and the events behind it wait
    // for that scene too.
    while (!held_.empty() && !holding_ && inRoom()) {
        // Taken off the queue before it is handled, because the handling may clear held_ by
        // leaving the room.
        Message m = std::move(held_.front());
        held_.pop_front();
        handleRoomEvent(m);
    }
    draining_ = false;
}

// Applies one event to room_ or views_. Where a callback follows, the change is made first, so the
// callback reads the new state.
void NetClient::handleRoomEvent(Message& m) {
    std::visit(Overload{
                   [&](PlayerEntered& e) {
                       auto& p = room_.players[e.player.actor];
                       p = NetPlayer{e.player.actor, e.player.nickname, e.player.properties, false,
                                     e.player.inactive};
                       notify([&](NetCallbacks& c) { c.onPlayerEntered(p); });
                   },
                   [&](PlayerLeft& e) {
                       auto it = room_.players.find(e.actor);
                       if (it == room_.players.end()) return;
                       // Copied so that the callback still gets the player's details although the
                       // room no longer lists them.
                       NetPlayer gone = it->second;
                       room_.players.erase(it);
                       notify([&](NetCallbacks& c) { c.onPlayerLeft(gone); });
                   },
                   [&](PlayerProps& e) {
                       auto it = room_.players.find(e.actor);
                       if (it == room_.players.end()) return;
                       merge(it->second.properties, e.properties);
                       // localProps_ follows along, since it is what the greeting of a later
                       // connection sends.
                       if (e.actor == room_.actor) merge(localProps_, e.properties);
                       const NetPlayer& p = it->second;
                       notify([&](NetCallbacks& c) { c.onPlayerPropertiesChanged(p, e.properties); });
                   },
                   [&](RoomProps& e) {
                       merge(room_.options.properties, e.properties);
                       room_.options.open = e.open;
                       room_.options.visible = e.visible;
                       notify([&](NetCallbacks& c) { c.onRoomPropertiesChanged(e.properties); });
                   },
                   [&](PlayerActivity& e) {
                       auto it = room_.players.find(e.actor);
                       // A report that changes nothing causes no callback.
                       if (it == room_.players.end() || it->second.inactive == e.inactive) return;
                       it->second.inactive = e.inactive;
                       const NetPlayer& p = it->second;
                       notify([&](NetCallbacks& c) { c.onPlayerActivityChanged(p); });
                   },
                   [&](MasterSwitched& e) {
                       room_.master = e.actor;
                       // The new master is recorded even when the player is not known here; only
                       // the callback is left out.
                       if (const NetPlayer* p = player(e.actor)) {
                           NetPlayer copy = *p;
                           notify([&](NetCallbacks& c) { c.onMasterSwitched(copy); });
                       }
                   },
                   [&](SceneLoad& e) {
                       // Recorded even with auto sync off, so that setAutoSyncScene(true) can load
                       // it later.
                       room_.scene = e.scene;
                       if (autoSyncScene_) applyScene(e.scene);
                   },
                   [&](Instantiated& e) { spawnRemote(e); },
                   [&](Destroyed& e) { destroyLocal(e.viewId); },
                   [&](CallEvent& e) {
                       // The shared pointer keeps the view alive while its handlers run, even if
                       // one of them destroys it.
                       auto v = view(e.viewId);
                       if (!v) {
                           log_.warning("rooms client: call '" + e.method + "' for unknown view " +
                                        std::to_string(e.viewId) + " dropped");
                           return;
                       }
                       dispatchCall(*v, CallInfo{e.sender, e.senderIsMaster, e.serverTime}, e.method, e.args);
                   },
                   [&](auto&) {},
               },
               m);
}

// The pointer leads into room_: it goes stale when the player leaves or the room is cleared, so it
// should not be kept.
const NetPlayer* NetClient::player(int actor) const {
    auto it = room_.players.find(actor);
    return it == room_.players.end() ? nullptr : &it->second;
}

std::vector<const NetPlayer*> NetClient::players() const {
    std::vector<const NetPlayer*> out;
    out.reserve(room_.players.size());
    for (const auto& [a, p] : room_.players)
        out.push_back(&p);
    return out;
}

// Takes effect locally at once, without waiting for the server. Set before connect(), the
// properties are only stored and travel with the greeting.
bool NetClient::setLocalProperties(const Properties& properties) {
    if (!validProperties(properties)) return false;
    merge(localProps_, properties);
    if (inRoom())
        if (auto it = room_.players.find(room_.actor); it != room_.players.end())
            merge(it->second.properties, properties);
    if (isConnected()) send(SetPlayerProps{properties});
    return true;
}

// ---- lobby and rooms ----

bool NetClient::joinLobby() {
    if (state_ != NetState::ConnectedToServer) return false;
    // Moving on before the answer makes a second request fail the state test above.
    state_ = NetState::JoiningLobby;
    send(JoinLobby{});
    return true;
}

bool NetClient::leaveLobby() {
    if (state_ != NetState::InLobby) return false;
    send(LeaveLobby{});
    return true;
}

// The pattern of all four join requests: remember where the join started, enter Joining, send. The
// old state must be saved before state_ is overwritten, because OpFailed goes back to it.
bool NetClient::joinRandomRoom() {
    if (state_ != NetState::ConnectedToServer && state_ != NetState::InLobby) return false;
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    send(JoinRandom{});
    return true;
}

bool NetClient::createRoom(const std::string& name, const RoomOptions& options) {
    if (state_ != NetState::ConnectedToServer && state_ != NetState::InLobby) return false;
    // Checked before the state changes, so a refused name or property leaves the client where it
    // was.
    if (!validName(name, "room name") || !validProperties(options.properties)) return false;
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    send(CreateRoom{name, options});
    return true;
}

bool NetClient::joinRoom(const std::string& name) {
    if (state_ != NetState::ConnectedToServer && state_ != NetState::InLobby) return false;
    if (!validName(name, "room name")) return false;
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    send(JoinRoom{name});
    return true;
}

// A refusal by the server is reported through onJoinRoomFailed, like that of joinRoom().
bool NetClient::joinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    if (state_ != NetState::ConnectedToServer && state_ != NetState::InLobby) return false;
    if (!validName(name, "room name") || !validProperties(options.properties)) return false;
    stateBeforeJoin_ = state_;
    state_ = NetState::Joining;
    send(JoinOrCreate{name, options});
    return true;
}

// The room's data stays readable until the server's RoomLeft arrives and clears it.
bool NetClient::leaveRoom() {
    if (state_ != NetState::InRoom) return false;
    state_ = NetState::Leaving;
    send(LeaveRoom{});
    return true;
}

// Only asks the server: room_.options keeps its old value until RoomProps comes back. The
// visibility and property setters work the same way.
bool NetClient::setRoomOpen(bool open) {
    if (!isMaster()) return false;
    SetRoomProps m;
    m.open = open;
    send(m);
    return true;
}

bool NetClient::setRoomVisible(bool visible) {
    if (!isMaster()) return false;
    SetRoomProps m;
    m.visible = visible;
    send(m);
    return true;
}

bool NetClient::setRoomProperties(const Properties& properties) {
    if (!isMaster() || !validProperties(properties)) return false;
    send(SetRoomProps{properties, std::nullopt, std::nullopt});
    return true;
}

// ---- views ----

std::shared_ptr<NetView> NetClient::instantiate(const std::string& templatePath, Vec3 position, Quat rotation,
                                                InstantiateOptions options) {
    if (state_ != NetState::InRoom) {
        log_.error("rooms client: instantiate '" + templatePath + "' outside a room");
        return nullptr;
    }
    if (options.roomObject && !isMaster()) {
        log_.error("rooms client: only the master client instantiates room objects");
        return nullptr;
    }
    if (templatePath.empty() || templatePath.size() > limit::kTemplate ||
        options.data.size() > limit::kValues) {
        log_.error("rooms client: invalid instantiation of '" + templatePath + "'");
        return nullptr;
    }
    // Serials are not reused after a destroy, so this limits the views made during one stay in a
    // room, not those alive together.
    if (nextViewSerial_ >= kViewIdsPerActor) {
        log_.error("rooms client: this player has used up its view ids");
        return nullptr;
    }
    // Each actor owns a block of ids, so clients can number views without asking the server. If
    // the block size were 1000, actor 3 would use 3001 to 3999; the ids below the first block
    // belong to scene views.
    int id = room_.actor * kViewIdsPerActor + nextViewSerial_++;
    auto v = std::make_shared<NetView>(this, id);
    // A room object belongs to no player, which owner 0 stands for; creator_ still names this
    // actor.
    v->owner_ = options.roomObject ? 0 : room_.actor;
    v->creator_ = room_.actor;
    v->roomObject_ = options.roomObject;
    v->templatePath_ = templatePath;
    v->ownership_ = options.ownership;
    v->sync_ = options.sync;
    v->group_ = options.group;
    v->data_ = options.data;
    v->position_ = position;
    v->rotation_ = rotation;
    views_[id] = v;
    Instantiate msg{id,           templatePath,  options.roomObject,
                    position,     rotation,      options.ownership,
                    options.sync, options.group, std::move(options.data)};
    // Sent before the spawner runs, so calls that spawning code makes on the view reach the server
    // after the view itself.
    send(msg);
    if (spawner_) spawner_->spawn(v, SpawnRequest{templatePath, position, rotation, true});
    return v;
}

void NetClient::spawnRemote(Instantiated& e) {
    int id = e.spec.viewId;
    // The first view with an id stays; a second would cut off the object already bound to it.
    if (views_.count(id)) {
        log_.warning("rooms client: view " + std::to_string(id) + " instantiated twice; ignored");
        return;
    }
    auto v = std::make_shared<NetView>(this, id);
    v->owner_ = e.owner;
    v->creator_ = e.sender;
    v->roomObject_ = e.spec.roomObject;
    v->templatePath_ = e.spec.templatePath;
    v->ownership_ = e.spec.ownership;
    v->sync_ = e.spec.sync;
    v->group_ = e.spec.group;
    v->data_ = std::move(e.spec.data);
    v->position_ = e.spec.position;
    v->rotation_ = e.spec.rotation;
    views_[id] = v;
    if (spawner_) spawner_->spawn(v, SpawnRequest{v->templatePath_, v->position_, v->rotation_, false});
}

bool NetClient::destroy(int viewId) {
    auto v = view(viewId);
    if (!v || !inRoom() || v->isSceneView()) return false;
    // A view with owner 0 belongs to no player, so only the master gets past this test.
    if (v->owner_ != room_.actor && !isMaster()) {
        log_.warning("rooms client: only the owner or the master destroys view " + std::to_string(viewId));
        return false;
    }
    send(Destroy{viewId});
    // Removed here without waiting for the server. Should a Destroyed for this id arrive later,
    // destroyLocal() finds nothing and returns.
    destroyLocal(viewId);
    return true;
}

void NetClient::destroyLocal(int viewId) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    auto v = it->second;
    // Out of the map before the spawner runs, so a despawn that destroys the same id again finds
    // nothing. client_ is cleared only afterwards, which leaves the view attached during despawn.
    views_.erase(it);
    if (spawner_) spawner_->despawn(v);
    v->client_ = nullptr;
}

std::shared_ptr<NetView> NetClient::registerSceneView(int viewId) {
    if (!isSceneViewId(viewId)) {
        log_.error("rooms client: scene view ids run from 1 to " + std::to_string(kViewIdsPerActor - 1));
        return nullptr;
    }
    // Registering an id twice returns the same view, so its handlers and observers are kept.
    auto& slot = views_[viewId];
    if (!slot) slot = std::make_shared<NetView>(this, viewId);
    return slot;
}

void NetClient::unregisterSceneView(int viewId) {
    if (!isSceneViewId(viewId)) return;
    if (auto v = view(viewId)) release(*v);
}

// Detaches a view without telling the server or the spawner.
void NetClient::release(NetView& view) {
    auto it = views_.find(view.id());
    // The map may hold the last reference, so keep holds the view until clear() is done. Comparing
    // addresses protects another view that has since taken the same id.
    auto keep = it != views_.end() && it->second.get() == &view ? it->second : nullptr;
    if (keep) views_.erase(it);
    view.client_ = nullptr;
    view.clear();
}

std::shared_ptr<NetView> NetClient::view(int viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second;
}

bool NetClient::controls(const NetView& view) const {
    // The room test comes first because outside a room room_.actor names nobody.
    return inRoom() && view.controller() == room_.actor;
}

// Encodes and checks the call before anything runs, so one that is too large runs neither here nor
// elsewhere. Returns false only if the call was refused.
bool NetClient::sendCall(NetView& view, const std::string& method, CallTarget target, NetArgs args) {
    if (state_ != NetState::InRoom) return false;
    if (method.empty() || method.size() > limit::kMethod || args.size() > limit::kValues) {
        log_.error("rooms client: invalid call '" + method + "'");
        return false;
    }
    Message msg = Call{view.id(), method, target, std::move(args)};
    Bytes bytes = encode(msg);
    if (bytes.size() > limit::kMessageBytes) {
        log_.error("rooms client: call '" + method + "' is too large");
        return false;
    }
    // args was moved into the message, so the local run reads them from there.
    const NetArgs& sent = std::get<Call>(msg).args;
    // The room-order targets run here when the server's copy comes back, in the room's order.
    bool runHere = target == CallTarget::All || target == CallTarget::AllBuffered ||
                   (target == CallTarget::Master && isMaster());
    // A master calling Master runs the call here and sends nothing; All and AllBuffered do both;
    // the other targets, and Master from a player who is not the master, only send.
    bool sendIt = !(target == CallTarget::Master && isMaster());
    if (sendIt && session_.link()) session_.link()->send(bytes, Delivery::Reliable);
    if (runHere) dispatchCall(view, CallInfo{room_.actor, isMaster(), serverTime()}, method, sent);
    return true;
}

void NetClient::dispatchCall(NetView& view, const CallInfo& info, const std::string& method,
                             const NetArgs& args) {
    auto it = view.calls_.find(method);
    if (it == view.calls_.end() || it->second.empty()) {
        log_.warning("rooms client: no handler for call '" + method + "' on view " +
                     std::to_string(view.id()));
        return;
    }
    // Copied: a handler may add or remove handlers, or drop the view's object.
    auto handlers = it->second;
    // Because of the copy, a handler removed during this loop still runs this one time.
    for (auto& h : handlers) {
        // A handler that trips over arguments another client sent must not take this client down.
        try {
            h.fn(info, args);
        } catch (const std::exception& e) {
            log_.error("rooms client: call '" + method + "' from actor " + std::to_string(info.sender) +
                       " on view " + std::to_string(view.id()) + " failed: " + e.what());
        }
    }
}

// Writes one tick for each view this client controls that has sync on and observers. The result
// tells service() whether to flush early.
bool NetClient::writeStreams() {
    // Gathered first, with shared pointers, because observers may create or destroy views while
    // the tick is written.
    std::vector<std::shared_ptr<NetView>> mine;
    for (auto& [id, v] : views_)
        if (v->sync_ != SyncMode::Off && !v->observers_.empty() && controls(*v)) mine.push_back(v);
    if (mine.empty()) return false;
    // One number serves the whole tick; receivers compare it view by view.
    ++streamSeq_;
    for (auto& v : mine) {
        // An observer that ran earlier in this loop may have dropped this view.
        if (!v->alive()) continue;
        Stream msg;
        msg.viewId = v->id();
        msg.seq = streamSeq_;
        msg.reliable = v->sync_ == SyncMode::Reliable;
        std::size_t total = 0;
        v->beginObservers();
        for (std::size_t i = 0; i < v->observers_.size(); ++i) {
            NetStream s;
            // An empty slot still adds an empty frame. Receivers match frames to observers by
            // position, so skipping it would shift the later ones; both ends must add their
            // observers in the same order.
            if (v->observers_[i].handle != 0) runObserver(*v, v->observers_[i].fn, s);
            total += s.bytes().size();
            msg.frames.push_back(s.takeBytes());
        }
        v->endObservers();
        // The limit covers all frames of the view together. Only this view loses its tick; the
        // others are still sent.
        if (total > limit::kStreamBytes) {
            log_.error("rooms client: the stream of view " + std::to_string(v->id()) +
                       " is too large; tick dropped");
            continue;
        }
        send(Message{std::move(msg)},
             v->sync_ == SyncMode::Reliable ? Delivery::Reliable : Delivery::Unreliable);
    }
    return true;
}

// Catching here lets the other observers run and makes sure the caller reaches endObservers().
// What an observer wrote before it failed stays in its frame.
void NetClient::runObserver(NetView& view, const StreamObserver& fn, NetStream& s) {
    try {
        fn(s);
    } catch (const std::exception& e) {
        log_.error("rooms client: a stream observer of view " + std::to_string(view.id()) +
                   " failed: " + e.what());
    }
}

void NetClient::receiveStream(const StreamEventView& e) {
    auto v = view(e.viewId);
    if (!v) return;
    // Only the controller's stream counts; a stale tick from the same sender is dropped.
    if (e.sender != v->controller() || e.sender == room_.actor) return;
    // After number 40 from a sender, 39 and a repeated 40 are dropped and 41 is taken. When
    // control passes to another actor, its first stream is accepted whatever its number.
    if (v->lastStreamSender_ == e.sender && !seqNewer(e.seq, v->lastStreamSeq_)) return;
    v->lastStreamSender_ = e.sender;
    v->lastStreamSeq_ = e.seq;
    v->beginObservers();
    for (std::size_t i = 0; i < v->observers_.size(); ++i) {
        if (v->observers_[i].handle == 0) continue;
        // With fewer frames than observers, the remaining observers read from an empty stream;
        // surplus frames are ignored.
        NetStream s(i < e.frames.count ? e.frames.frames[i] : std::span<const std::uint8_t>());
        runObserver(*v, v->observers_[i].fn, s);
    }
    v->endObservers();
}

} // namespace vl::net
