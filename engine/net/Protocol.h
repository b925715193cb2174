#pragma once
// The rooms wire protocol: every message starts with the protocol version and its type,
// carries fields of bounded size, and is decoded completely (no trailing bytes) or not at all.
#include "engine/base/Result.h"
#include "engine/net/NetValue.h"
#include "engine/net/Wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace vl::net {

inline constexpr std::uint8_t kProtocolVersion = 1;

// Field limits shared by both ends; the decoder enforces them.
namespace limit {
inline constexpr std::size_t kMessageBytes = 16 * 1024; // from a client
// From the server: a room's state or the lobby's list can be larger than one client's message.
inline constexpr std::size_t kServerMessageBytes = 1024 * 1024;
inline constexpr std::size_t kStreamBytes = 1200;
inline constexpr std::size_t kName = 64;       // nicknames, room names, user ids, channels
inline constexpr std::size_t kMethod = 64;     // call names
inline constexpr std::size_t kTemplate = 128;  // instantiation template paths
inline constexpr std::size_t kText = 8 * 1024; // string values
inline constexpr std::size_t kChatText = 1024;
inline constexpr std::size_t kValues = 64;     // arguments per call, elements per array value
inline constexpr std::size_t kProperties = 32; // keys per property set
inline constexpr std::size_t kList = 512;      // entries of lists (players, rooms, history)
inline constexpr std::size_t kObservers = 16;
} // namespace limit

// View ids: each actor instantiates from its own block, so ids are unique in a room and never
// reused while it lives (actor numbers are not reused). Block 0 holds the scene views.
inline constexpr int kViewIdsPerActor = 1'000'000;
inline constexpr int kMaxActor = 2000;
inline int actorOfViewId(int viewId) {
    return viewId / kViewIdsPerActor;
}
inline bool isSceneViewId(int viewId) {
    return viewId > 0 && viewId < kViewIdsPerActor;
}

// All, AllBuffered: every client, the sender's own handlers at once (before the others').
// AllInRoomOrder, AllBufferedInRoomOrder: every client, the sender included, in the order the
// server relays them, so that calls made at the same time run in one order everywhere.
// Others: everyone but the sender. Master: the master client only.
enum class CallTarget : std::uint8_t {
    All,
    AllBuffered,
    Others,
    Master,
    AllInRoomOrder,
    AllBufferedInRoomOrder
};
enum class Ownership : std::uint8_t { Fixed, Takeover, Request };
enum class SyncMode : std::uint8_t { Off, Unreliable, Reliable };

// Failure codes of lobby and room operations.
enum class NetError : std::int32_t {
    None = 0,
    RoomNameTaken = 1,
    RoomNotFound = 2,
    RoomFull = 3,
    RoomClosed = 4,
    NoMatchFound = 5,
    InvalidRequest = 6,
    NotAllowed = 7,
    VersionMismatch = 8,
    ServerFull = 9,
    UserIdTaken = 10,
};

// Why a connection ended (also sent by the server before it drops a client).
enum class DisconnectCause : std::uint8_t {
    None,
    ClientRequest,
    ConnectFailed,
    Timeout,
    ServerClosed,
    Flooding,
    ProtocolMismatch,
    Rejected,
};
const char* disconnectCauseName(DisconnectCause c);

struct SceneRef {
    std::int32_t index = -1; // -1: load by name
    std::string name;
    bool operator==(const SceneRef&) const = default;
};

struct RoomOptions {
    std::uint8_t maxPlayers = 0; // 0: the server's limit
    bool open = true;
    bool visible = true;
    bool cleanupOnLeave = true;
    Properties properties;
    std::vector<std::string> lobbyProperties; // keys the lobby list shows
};

struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
    Properties properties;
    bool inactive = false;
};

struct RoomListEntry {
    std::string name;
    std::uint8_t players = 0;
    std::uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool removed = false;
    Properties properties; // the lobby-visible ones only
};

struct ChatLine {
    std::string sender;
    std::string text;
    std::int32_t id = 0; // rising per channel, from 1; 0 for lines that never passed the server
};

// Which operation an OpFailed answers.
enum class Op : std::uint8_t { Hello, CreateRoom, JoinRoom, JoinRandom, JoinOrCreate, Room, Chat };

// ---- client to server ----
struct Hello {
    std::string appVersion;
    std::string nickname;
    Properties properties;
};
struct Ping {
    double clientTime = 0;
};
struct JoinLobby {};
struct LeaveLobby {};
struct CreateRoom {
    std::string name;
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
};
struct JoinRandom {};
struct JoinOrCreate {
    std::string name;
    RoomOptions options;
};
struct LeaveRoom {};
struct SetPlayerProps {
    Properties properties;
};
struct SetRoomProps {
    Properties properties;
    std::optional<bool> open;
    std::optional<bool> visible;
};
struct LoadScene {
    SceneRef scene;
};
struct Instantiate {
    std::int32_t viewId = 0;
    std::string templatePath;
    bool roomObject = false;
    Vec3 position;
    Quat rotation;
    Ownership ownership = Ownership::Fixed;
    SyncMode sync = SyncMode::Unreliable;
    std::uint8_t group = 0;
    NetArgs data;
};
struct Destroy {
    std::int32_t viewId = 0;
};
struct Call {
    std::int32_t viewId = 0;
    std::string method;
    CallTarget target = CallTarget::All;
    NetArgs args;
};
struct Stream {
    std::int32_t viewId = 0;
    std::uint32_t seq = 0;
    bool reliable = false;
    std::vector<Bytes> frames;
};
struct ChatHello {
    std::string appVersion;
    std::string userId;
    std::string token;
};
struct ChatSubscribe {
    std::vector<std::string> channels;
    std::int32_t history = 0;        // the last N lines (when lastMessageId is -1)
    std::int32_t lastMessageId = -1; // >= 0: every kept line after this id
};
struct ChatUnsubscribe {
    std::vector<std::string> channels;
};
struct ChatPublish {
    std::string channel;
    std::string text;
};
struct ChatPrivate {
    std::string to;
    std::string text;
};
struct ChatAddFriends {
    std::vector<std::string> users;
};
struct ChatRemoveFriends {
    std::vector<std::string> users;
};
struct ChatSetStatus {
    std::int32_t status = 0;
    bool hasMessage = false;
    std::vector<std::string> message; // a status message is a list of texts
};
// Properties of a channel (user empty) or of the sender in a channel.
struct ChatSetProperties {
    std::string channel;
    std::string user;
    Properties properties;
};

// ---- server to client ----
struct Welcome {
    double serverTime = 0;
    std::int32_t players = 0;
    std::int32_t rooms = 0;
};
struct Pong {
    double clientTime = 0;
    double serverTime = 0;
};
struct OpFailed {
    Op op = Op::Room;
    NetError code = NetError::None;
    std::string message;
};
struct LobbyJoined {};
struct LobbyLeft {};
struct RoomList {
    bool full = false;
    std::vector<RoomListEntry> rooms;
};
struct AppStats {
    std::int32_t players = 0;
    std::int32_t rooms = 0;
};
struct RoomJoined {
    bool created = false;
    std::string name;
    std::int32_t actor = 0;
    std::int32_t master = 0;
    RoomOptions options;
    std::vector<PlayerInfo> players;
    bool hasScene = false;
    SceneRef scene;
};
struct RoomLeft {};
struct PlayerEntered {
    PlayerInfo player;
};
struct PlayerLeft {
    std::int32_t actor = 0;
};
struct PlayerProps {
    std::int32_t actor = 0;
    Properties properties;
};
struct RoomProps {
    Properties properties;
    bool open = true;
    bool visible = true;
};
struct MasterSwitched {
    std::int32_t actor = 0;
};
struct SceneLoad {
    SceneRef scene;
};
struct Instantiated {
    std::int32_t sender = 0;
    std::int32_t owner = 0;
    double serverTime = 0;
    Instantiate spec;
};
struct Destroyed {
    std::int32_t viewId = 0;
};
struct CallEvent {
    std::int32_t sender = 0;
    bool senderIsMaster = false;
    double serverTime = 0;
    std::int32_t viewId = 0;
    std::string method;
    NetArgs args;
};
struct StreamEvent {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::uint32_t seq = 0;
    std::vector<Bytes> frames;
};
struct Kicked {
    DisconnectCause cause = DisconnectCause::Rejected;
    std::string message;
};
struct ChatWelcome {
    std::string userId;
};
struct ChatSubscribed {
    std::string channel;
    std::vector<ChatLine> history;
    std::vector<std::string> users; // who is subscribed, this client included
    Properties properties;          // the channel's
};
struct ChatUnsubscribed {
    std::string channel;
};
struct ChatMessage {
    std::string channel;
    ChatLine line;
};
struct ChatPrivateMessage {
    std::string from;
    std::string to;
    std::string text;
};
struct ChatFriendStatus {
    std::string user;
    std::int32_t status = 0;
    bool hasMessage = false;
    std::vector<std::string> message;
};
// Someone else subscribed to, or left, a channel this client is in.
struct ChatUserJoined {
    std::string channel;
    std::string user;
};
struct ChatUserLeft {
    std::string channel;
    std::string user;
};
// A room member fell silent for a while (inactive) or was heard again.
struct PlayerActivity {
    std::int32_t actor = 0;
    bool inactive = false;
};
// A channel's properties (user empty) or a user's in a channel changed; sender stamped.
struct ChatPropertiesChanged {
    std::string channel;
    std::string user;
    std::string sender;
    Properties properties;
};

using Message = std::variant<
    Hello, Ping, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinRandom, JoinOrCreate, LeaveRoom,
    SetPlayerProps, SetRoomProps, LoadScene, Instantiate, Destroy, Call, Stream, ChatHello, ChatSubscribe,
    ChatUnsubscribe, ChatPublish, ChatPrivate, ChatAddFriends, ChatRemoveFriends, ChatSetStatus, Welcome,
    Pong, OpFailed, LobbyJoined, LobbyLeft, RoomList, AppStats, RoomJoined, RoomLeft, PlayerEntered,
    PlayerLeft, PlayerProps, RoomProps, MasterSwitched, SceneLoad, Instantiated, Destroyed, CallEvent,
    StreamEvent, Kicked, ChatWelcome, ChatSubscribed, ChatUnsubscribed, ChatMessage, ChatPrivateMessage,
    ChatFriendStatus, ChatUserJoined, ChatUserLeft, ChatSetProperties, ChatPropertiesChanged, PlayerActivity>;

// The message type on the wire is the variant index; names are for logs.
template <class T, std::size_t I = 0> constexpr std::size_t messageIndex() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Message>, T>)
        return I;
    else
        return messageIndex<T, I + 1>();
}
const char* messageName(std::size_t typeIndex);
inline const char* messageName(const Message& m) {
    return messageName(m.index());
}

Bytes encode(const Message& m);
// Validates everything: version, type, every length and count, every enum, no trailing bytes.
Result<Message> decode(std::span<const std::uint8_t> bytes, std::size_t maxBytes = limit::kMessageBytes);

// The hottest message gets a path without copies: a Stream is checked exactly as decode()
// checks it, and relayed as the StreamEvent the others receive with its frames as they came.
struct StreamView {
    std::int32_t viewId = 0;
    std::uint32_t seq = 0;
    bool reliable = false;
    std::span<const std::uint8_t> frames; // the frame count and the length-prefixed frames
};
// The frames of a received tick, pointing into the message.
struct FrameList {
    std::array<std::span<const std::uint8_t>, limit::kObservers> frames{};
    std::size_t count = 0;
};
struct StreamEventView {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::uint32_t seq = 0;
    FrameList frames;
};
bool isStream(std::span<const std::uint8_t> bytes);
bool isStreamEvent(std::span<const std::uint8_t> bytes);
Result<StreamEventView> peekStreamEvent(std::span<const std::uint8_t> bytes);
Result<StreamView> peekStream(std::span<const std::uint8_t> bytes);
Bytes encodeStreamEvent(std::int32_t sender, const StreamView& stream);

// Typed values inside a stream frame use the same encoding as call arguments.
void writeValue(WireWriter& w, const NetValue& v);
NetValue readValue(WireReader& r);

} // namespace vl::net
