#pragma once
// The realtime rooms client the game calls: connection, lobby, rooms, players and their
// properties, the master client, scene loading for all, networked views with per-tick streams
// and named calls, and the shared server clock. Single-threaded: call service() once a frame;
// every callback, stream observer and call handler runs inside it.
#include "engine/base/Log.h"
#include "engine/net/ClientSession.h"
#include "engine/net/Link.h"
#include "engine/net/NetCallbacks.h"
#include "engine/net/NetView.h"
#include "engine/net/ServerClock.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vl::net {

struct NetSettings {
    std::string address = "127.0.0.1";
    std::uint16_t port = 5056;
    std::string appVersion = "1";
    int sendRate = 50;          // link flushes per second
    int serializationRate = 50; // stream ticks per second
    std::string fixedRegion;    // "" is the best region; the service has one region
    double timeout = 10.0;      // seconds of server silence before the client gives up
};

enum class NetState : std::uint8_t {
    Disconnected,
    Connecting,
    ConnectedToServer, // connected, neither in the lobby nor in a room
    JoiningLobby,
    InLobby,
    Joining, // creating or joining a room
    InRoom,
    Leaving,
    Disconnecting,
};
const char* netStateName(NetState s);

struct InstantiateOptions {
    bool roomObject = false;
    Ownership ownership = Ownership::Fixed;
    SyncMode sync = SyncMode::Unreliable;
    std::uint8_t group = 0;
    NetArgs data;
};

// What the game builds when a networked object appears (locally or from another client).
struct SpawnRequest {
    std::string templatePath;
    Vec3 position;
    Quat rotation;
    bool local = false; // instantiated by this client just now
};

// The engine glue that turns templates into objects and tears them down.
class NetSpawner {
public:
    virtual ~NetSpawner() = default;
    virtual void spawn(const std::shared_ptr<NetView>& view, const SpawnRequest& request) = 0;
    virtual void despawn(const std::shared_ptr<NetView>& view) = 0;
};

class NetClient {
public:
    using Clock = std::function<double()>;
    using SceneLoader = std::function<void(const SceneRef&)>;

    NetClient(Log& log, Clock clock);
    ~NetClient();
    NetClient(const NetClient&) = delete;
    NetClient& operator=(const NetClient&) = delete;

    NetSettings& settings() { return settings_; }
    // The transport; the default is ENet to settings().address and port.
    void setLinkFactory(LinkFactory factory) { linkFactory_ = std::move(factory); }

    // ---- connection ----
    void setNickname(std::string nickname);
    const std::string& nickname() const { return nickname_; }
    bool connect();
    void disconnect();
    NetState state() const { return state_; }
    const char* stateName() const { return netStateName(state_); }
    bool isConnected() const;
    bool isConnectedAndReady() const;
    bool inLobby() const { return state_ == NetState::InLobby; }
    bool inRoom() const { return state_ == NetState::InRoom || state_ == NetState::Leaving; }
    int pingMs() const;
    int appPlayerCount() const { return appPlayers_; }
    int appRoomCount() const { return appRooms_; }
    double serverTime();

    void addCallbacks(NetCallbacks& target);
    void removeCallbacks(NetCallbacks& target);

    // Runs the client: reads the link, dispatches callbacks, writes streams at the
    // serialisation rate, flushes at the send rate, keeps the clock in sync.
    void service();

    // ---- lobby and rooms (false: not possible in the current state, nothing sent) ----
    bool joinLobby();
    bool leaveLobby();
    bool joinRandomRoom();
    bool createRoom(const std::string& name, const RoomOptions& options);
    bool joinRoom(const std::string& name);
    bool joinOrCreateRoom(const std::string& name, const RoomOptions& options);
    bool leaveRoom();
    // Master only.
    bool setRoomOpen(bool open);
    bool setRoomVisible(bool visible);
    bool setRoomProperties(const Properties& properties);

    const std::string& roomName() const { return room_.name; }
    const RoomOptions& roomOptions() const { return room_.options; }
    const Properties& roomProperties() const { return room_.options.properties; }
    int roomPlayerCount() const { return static_cast<int>(room_.players.size()); }

    // ---- players ----
    int localActor() const { return room_.actor; }
    bool isMaster() const { return inRoom() && room_.master == room_.actor; }
    int masterActor() const { return room_.master; }
    const NetPlayer* player(int actor) const;
    const NetPlayer* masterPlayer() const { return player(room_.master); }
    // The room's players in ascending actor order.
    std::vector<const NetPlayer*> players() const;
    // The local player's properties; settable before connecting too.
    bool setLocalProperties(const Properties& properties);
    const Properties& localProperties() const { return localProps_; }

    // ---- scenes ----
    // The engine's scene loading. While a load is pending, incoming calls and instantiations
    // are held until sceneLoaded() says the scene and its views are there.
    void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    void setAutoSyncScene(bool on);
    bool autoSyncScene() const { return autoSyncScene_; }
    // Master only: loads the scene here and in every client of the room, late joiners too.
    bool loadScene(const SceneRef& scene);
    void sceneLoaded();
    bool sceneLoadPending() const { return holding_; }

    // ---- networked objects ----
    void setSpawner(NetSpawner* spawner) { spawner_ = spawner; }
    // Returns the new view (already spawned here) or null when not in a room.
    std::shared_ptr<NetView> instantiate(const std::string& templatePath, Vec3 position, Quat rotation,
                                         InstantiateOptions options = {});
    // Destroys for all; only the owner or the master may.
    bool destroy(int viewId);
    // Scene objects carry fixed ids from 1 to kViewIdsPerActor-1, equal on every client.
    // A registered scene view stays until unregistered; a re-registered id starts clean.
    std::shared_ptr<NetView> registerSceneView(int viewId);
    void unregisterSceneView(int viewId);
    // Forgets a view here only (its object is gone locally): it leaves the client's views, runs
    // no more observers or handlers, and sends nothing. The others keep their copies; use
    // destroy() to remove an object for everyone.
    void release(NetView& view);
    std::shared_ptr<NetView> view(int viewId) const;
    std::size_t viewCount() const { return views_.size(); }

    // Used by NetView.
    bool sendCall(NetView& view, const std::string& method, CallTarget target, NetArgs args);

private:
    struct RoomState {
        std::string name;
        RoomOptions options;
        int actor = 0;
        int master = 0;
        std::map<int, NetPlayer> players;
        std::optional<SceneRef> scene;
    };

    void send(const Message& m, Delivery d = Delivery::Reliable);
    void drainHeld();
    bool validName(const std::string& name, const char* what) const;
    bool validProperties(const Properties& p) const;
    void handle(Message& m);
    void handleRoomEvent(Message& m);
    void enterRoom(RoomJoined& joined);
    void clearRoom();
    void applyScene(const SceneRef& scene);
    void spawnRemote(Instantiated& ev);
    void destroyLocal(int viewId);
    void dispatchCall(NetView& view, const CallInfo& info, const std::string& method, const NetArgs& args);
    void receiveStream(const StreamEventView& ev);
    void runObserver(NetView& view, const StreamObserver& fn, NetStream& s);
    bool writeStreams();
    bool controls(const NetView& view) const;
    template <class F> void notify(F&& f);

    friend class NetView;

    Log& log_;
    Clock clock_;
    NetSettings settings_;
    LinkFactory linkFactory_;
    ClientSession session_;
    ClientSession::Handlers hooks_;
    NetState state_ = NetState::Disconnected;
    std::string nickname_;
    Properties localProps_;
    std::vector<NetCallbacks*> callbacks_; // not owned; removed by their owners
    std::uint64_t callbacksVersion_ = 0;

    ServerClock serverClock_;
    double nextPing_ = 0;
    double nextSerialize_ = 0;
    double nextFlush_ = 0;
    int pingsSent_ = 0;
    int appPlayers_ = 0;
    int appRooms_ = 0;

    RoomState room_;
    std::map<int, std::shared_ptr<NetView>> views_;
    int nextViewSerial_ = 1;
    std::uint32_t streamSeq_ = 0;
    NetSpawner* spawner_ = nullptr;

    SceneLoader sceneLoader_;
    bool autoSyncScene_ = true;
    bool holding_ = false;
    std::optional<SceneRef> loadedScene_;
    std::deque<Message> held_;
    bool draining_ = false;
    NetState stateBeforeJoin_ = NetState::ConnectedToServer;
};

} // namespace vl::net
