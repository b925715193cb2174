/*
 * Turns messages and values into bytes and back. A message is a version byte, a type byte equal to
 * its index in the Message variant, then its fields. The fields overloads list those, and they run
 * with a Writer from encode or a Reader from decode, so both directions share one order. Read
 * errors are recorded in the WireReader, and ok() has to be checked before a result is used.
 * Streams have a second path through peekStream, peekStreamEvent and encodeStreamEvent, which
 * handles the bytes directly and must stay in step with the fields of Stream and StreamEvent.
 */
#include "engine/net/Protocol.h"

#include <concepts>
#include <type_traits>
#include <utility>

namespace vl::net {

namespace {

// Ignores const, so one fields overload accepts both the const message being written and the
// mutable one being read.
template <class M, class T>
concept Is = std::same_as<std::remove_const_t<M>, T>;

// ---- value encoding ----

template <class T> void writeScalar(WireWriter& w, const T& v) {
    // The branch is chosen at compile time from T. readScalar must mirror each branch, since
    // nothing in the bytes of a scalar says how long it is.
    if constexpr (std::is_same_v<T, bool>)
        w.boolean(v);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        w.i32(v);
    else if constexpr (std::is_same_v<T, float>)
        w.f32(v);
    else if constexpr (std::is_same_v<T, std::string>)
        w.text(v);
    else if constexpr (std::is_same_v<T, Vec3>) {
        w.f32(v.x), w.f32(v.y), w.f32(v.z);
    } else if constexpr (std::is_same_v<T, Quat>) {
        w.f32(v.x), w.f32(v.y), w.f32(v.z), w.f32(v.w);
    }
}

template <class T> T readScalar(WireReader& r) {
    if constexpr (std::is_same_v<T, bool>)
        return r.boolean();
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return r.i32();
    else if constexpr (std::is_same_v<T, float>)
        return r.f32();
    else if constexpr (std::is_same_v<T, std::string>)
        return r.text(limit::kText);
    else if constexpr (std::is_same_v<T, Vec3>) {
        Vec3 v;
        // The comma operator runs left to right, which fixes the read order. Passing the three
        // reads as function arguments would leave their order open.
        v.x = r.f32(), v.y = r.f32(), v.z = r.f32();
        return v;
    } else {
        Quat q;
        q.x = r.f32(), q.y = r.f32(), q.z = r.f32(), q.w = r.f32();
        return q;
    }
}

template <class T> struct IsVector : std::false_type {};
// Element lets the array code call readScalar and writeScalar with the type held in the vector.
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };

// Turns a runtime index into a compile-time type by trying each alternative in turn. Index 2 is
// passed on by I = 0 and I = 1 and is handled at I = 2, where T is float.
template <std::size_t I = 0> NetValue readAlternative(WireReader& r, std::size_t index) {
    if constexpr (I < std::variant_size_v<NetValue>) {
        if (index != I) return readAlternative<I + 1>(r, index);
        using T = std::variant_alternative_t<I, NetValue>;
        if constexpr (IsVector<T>::value) {
            using E = typename IsVector<T>::Element;
            std::size_t n = r.u16();
            // The count comes from the wire, so it is checked before reserve allocates for it.
            if (n > limit::kValues) {
                r.fail("array too long");
                return NetValue{};
            }
            T out;
            out.reserve(n);
            // Stops at the first failed read, so a short message with a large count doesn't fill
            // the array with defaults.
            for (std::size_t i = 0; i < n && r.ok(); ++i)
                out.push_back(readScalar<E>(r));
            // Names the alternative by index, so no conversion can pick another type.
            return NetValue{std::in_place_index<I>, std::move(out)};
        } else {
            return NetValue{std::in_place_index<I>, readScalar<T>(r)};
        }
    } else {
        // Reached when the index lies past the last alternative. NetValue has 12, so index 12,
        // which is tag 13, ends here.
        r.fail("unknown value type");
        return NetValue{};
    }
}

// ---- field visitors: one per direction, same field order by construction ----

struct Writer {
    WireWriter& w;
    void u8(std::uint8_t v) { w.u8(v); }
    void i32(std::int32_t v) { w.i32(v); }
    void u32(std::uint32_t v) { w.u32(v); }
    void f64(double v) { w.f64(v); }
    void boolean(bool v) { w.boolean(v); }
    // The unnamed limit is there so that the same fields body compiles against Writer and Reader;
    // it is Reader that enforces it.
    void text(const std::string& s, std::size_t) { w.text(s); }
    void vec3(const Vec3& v) { writeScalar(w, v); }
    void quat(const Quat& q) { writeScalar(w, q); }
    template <class E> void enumeration(E e, E) { w.u8(static_cast<std::uint8_t>(e)); }
    void error(NetError e) { w.i32(static_cast<std::int32_t>(e)); }
    void values(const NetArgs& v) {
        w.u16(static_cast<std::uint16_t>(v.size()));
        for (const auto& x : v)
            writeValue(w, x);
    }
    // The map iterates in ascending key order, which Reader::properties insists on. An unordered
    // container here would produce messages that the decoder rejects.
    void properties(const Properties& p) {
        w.u16(static_cast<std::uint16_t>(p.size()));
        for (const auto& [k, v] : p) {
            w.text(k);
            writeValue(w, v);
        }
    }
    void texts(const std::vector<std::string>& v, std::size_t, std::size_t) {
        w.u16(static_cast<std::uint16_t>(v.size()));
        for (const auto& s : v)
            w.text(s);
    }
    // One byte for the number of frames, then two bytes of length before each frame. readFrames
    // and Reader::frames parse this same layout.
    void frames(const std::vector<Bytes>& v) {
        w.u8(static_cast<std::uint8_t>(v.size()));
        for (const auto& f : v) {
            w.u16(static_cast<std::uint16_t>(f.size()));
            w.raw(f);
        }
    }
    // Three states in one byte: 0 for unset, 1 for false, 2 for true.
    void optionalBool(const std::optional<bool>& v) { w.u8(v ? (*v ? 2 : 1) : 0); }
    template <class T> void object(const T& t);
    template <class T> void list(const std::vector<T>& v, std::size_t) {
        w.u16(static_cast<std::uint16_t>(v.size()));
        for (const auto& e : v)
            object(e);
    }
};

// Has the same method names as Writer but fills its arguments. Most methods store a value even
// when the read failed, so the result counts only if the WireReader is still ok; decodeAlternative
// checks that after the last field.
struct Reader {
    WireReader& r;
    void u8(std::uint8_t& v) { v = r.u8(); }
    void i32(std::int32_t& v) { v = r.i32(); }
    void u32(std::uint32_t& v) { v = r.u32(); }
    void f64(double& v) { v = r.f64(); }
    void boolean(bool& v) { v = r.boolean(); }
    void text(std::string& s, std::size_t max) { s = r.text(max); }
    void vec3(Vec3& v) { v = readScalar<Vec3>(r); }
    void quat(Quat& q) { q = readScalar<Quat>(r); }
    // last is the highest enumerator allowed. A new one added after it is rejected on reading
    // until the calls in fields name it instead.
    template <class E> void enumeration(E& e, E last) {
        auto v = r.u8();
        if (v > static_cast<std::uint8_t>(last)) r.fail("enum out of range");
        e = static_cast<E>(v);
    }
    void error(NetError& e) {
        auto v = r.i32();
        // The code travels as a signed 32-bit number, so both ends of the range are checked.
        // UserIdTaken is the upper bound and has to be replaced here if a later code is added.
        if (v < 0 || v > static_cast<std::int32_t>(NetError::UserIdTaken)) r.fail("error code out of range");
        e = static_cast<NetError>(v);
    }
    void values(NetArgs& v) {
        std::size_t n = r.u16();
        if (n > limit::kValues) return r.fail("too many values");
        v.clear();
        for (std::size_t i = 0; i < n && r.ok(); ++i)
            v.push_back(readValue(r));
    }
    void properties(Properties& p) {
        std::size_t n = r.u16();
        if (n > limit::kProperties) return r.fail("too many properties");
        p.clear();
        // Keys come in ascending byte order, as the encoder writes them: one set of properties
        // has exactly one encoding.
        for (std::size_t i = 0; i < n && r.ok(); ++i) {
            std::string key = r.text(limit::kName);
            // ok() is tested first so that a key cut short keeps its own read error and is not
            // reported as empty.
            if (r.ok() && key.empty()) return r.fail("empty property key");
            NetValue v = readValue(r);
            if (!r.ok()) return;
            if (!isScalar(v)) return r.fail("property of a non-scalar type");
            // Comparing with the last key is enough because the keys so far are ascending. After
            // "b", another "b" is a duplicate and "a" is out of order.
            if (!p.empty() && key == p.rbegin()->first) return r.fail("duplicate property key");
            if (!p.empty() && key < p.rbegin()->first) return r.fail("property keys out of order");
            // The key is greater than those already stored, so the hint at the end is right and no
            // search is needed.
            p.emplace_hint(p.end(), std::move(key), std::move(v));
        }
    }
    void texts(std::vector<std::string>& v, std::size_t maxCount, std::size_t maxLength) {
        std::size_t n = r.u16();
        if (n > maxCount) return r.fail("too many names");
        v.clear();
        for (std::size_t i = 0; i < n && r.ok(); ++i)
            v.push_back(r.text(maxLength));
    }
    void frames(std::vector<Bytes>& v) {
        std::size_t n = r.u8();
        if (n > limit::kObservers) return r.fail("too many stream frames");
        v.clear();
        std::size_t total = 0;
        for (std::size_t i = 0; i < n && r.ok(); ++i) {
            std::size_t len = r.u16();
            // The limit applies to the sum over all frames and is tested before the bytes are
            // read, so many small frames are held to it just as one large frame is.
            total += len;
            if (total > limit::kStreamBytes) return r.fail("stream too large");
            auto s = r.raw(len);
            v.emplace_back(s.begin(), s.end());
        }
    }
    void optionalBool(std::optional<bool>& v) {
        auto t = r.u8();
        // A value above 2 still falls through to the assignment and stores false, but the recorded
        // failure makes decode discard the message.
        if (t > 2) r.fail("bad optional");
        v = t == 0 ? std::nullopt : std::optional<bool>(t == 2);
    }
    template <class T> void object(T& t);
    template <class T> void list(std::vector<T>& v, std::size_t maxCount) {
        std::size_t n = r.u16();
        if (n > maxCount) return r.fail("list too long");
        // Elements are decoded in place: each is added with its defaults and then filled by its
        // own fields overload.
        v.clear();
        for (std::size_t i = 0; i < n && r.ok(); ++i)
            object(v.emplace_back());
    }
};

// Nested records.
void fields(Is<SceneRef> auto& m, auto& f) {
    // Both parts are sent whichever one is in use; NetSystem loads by name when the index is
    // negative.
    f.i32(m.index);
    f.text(m.name, limit::kName);
}
void fields(Is<RoomOptions> auto& m, auto& f) {
    f.u8(m.maxPlayers);
    f.boolean(m.open);
    f.boolean(m.visible);
    f.boolean(m.cleanupOnLeave);
    f.properties(m.properties);
    f.texts(m.lobbyProperties, limit::kProperties, limit::kName);
}
void fields(Is<PlayerInfo> auto& m, auto& f) {
    f.i32(m.actor);
    f.text(m.nickname, limit::kName);
    f.properties(m.properties);
    f.boolean(m.inactive);
}
void fields(Is<PlayerActivity> auto& m, auto& f) {
    f.i32(m.actor);
    f.boolean(m.inactive);
}
void fields(Is<RoomListEntry> auto& m, auto& f) {
    f.text(m.name, limit::kName);
    f.u8(m.players);
    f.u8(m.maxPlayers);
    f.boolean(m.open);
    f.boolean(m.visible);
    f.boolean(m.removed);
    f.properties(m.properties);
}
void fields(Is<ChatLine> auto& m, auto& f) {
    f.text(m.sender, limit::kName);
    f.text(m.text, limit::kChatText);
    f.i32(m.id);
}

// Messages without fields.
template <class M>
requires std::is_empty_v<std::remove_const_t<M>>
void fields(M&, auto&) {}

void fields(Is<Hello> auto& m, auto& f) {
    // The order of the calls in a fields body is the order on the wire. Moving, adding or removing
    // one changes the format for both sides at once.
    f.text(m.appVersion, limit::kName);
    f.text(m.nickname, limit::kName);
    f.properties(m.properties);
}
void fields(Is<Ping> auto& m, auto& f) {
    f.f64(m.clientTime);
}
void fields(Is<CreateRoom> auto& m, auto& f) {
    f.text(m.name, limit::kName);
    f.object(m.options);
}
void fields(Is<JoinRoom> auto& m, auto& f) {
    f.text(m.name, limit::kName);
}
void fields(Is<JoinOrCreate> auto& m, auto& f) {
    f.text(m.name, limit::kName);
    f.object(m.options);
}
void fields(Is<SetPlayerProps> auto& m, auto& f) {
    f.properties(m.properties);
}
void fields(Is<SetRoomProps> auto& m, auto& f) {
    f.properties(m.properties);
    // Optional, so a request can leave a flag unset, which is distinct from setting it to false.
    // RoomProps below carries plain booleans.
    f.optionalBool(m.open);
    f.optionalBool(m.visible);
}
void fields(Is<LoadScene> auto& m, auto& f) {
    f.object(m.scene);
}
void fields(Is<Instantiate> auto& m, auto& f) {
    f.i32(m.viewId);
    f.text(m.templatePath, limit::kTemplate);
    f.boolean(m.roomObject);
    f.vec3(m.position);
    f.quat(m.rotation);
    f.enumeration(m.ownership, Ownership::Request);
    f.enumeration(m.sync, SyncMode::Reliable);
    f.u8(m.group);
    f.values(m.data);
}
void fields(Is<Destroy> auto& m, auto& f) {
    f.i32(m.viewId);
}
void fields(Is<Call> auto& m, auto& f) {
    f.i32(m.viewId);
    f.text(m.method, limit::kMethod);
    f.enumeration(m.target, CallTarget::AllBufferedInRoomOrder);
    f.values(m.args);
}
void fields(Is<Stream> auto& m, auto& f) {
    // The first three fields take 4 + 4 + 1 = 9 bytes. peekStream reads them by hand and skips
    // exactly that many, so a change here has to be repeated there.
    f.i32(m.viewId);
    f.u32(m.seq);
    f.boolean(m.reliable);
    f.frames(m.frames);
}
void fields(Is<ChatHello> auto& m, auto& f) {
    f.text(m.appVersion, limit::kName);
    f.text(m.userId, limit::kName);
    f.text(m.token, limit::kText);
}
void fields(Is<ChatSubscribe> auto& m, auto& f) {
    f.texts(m.channels, limit::kProperties, limit::kName);
    f.i32(m.history);
    f.i32(m.lastMessageId);
}
void fields(Is<ChatUnsubscribe> auto& m, auto& f) {
    f.texts(m.channels, limit::kProperties, limit::kName);
}
void fields(Is<ChatPublish> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
    f.text(m.text, limit::kChatText);
}
void fields(Is<ChatPrivate> auto& m, auto& f) {
    f.text(m.to, limit::kName);
    f.text(m.text, limit::kChatText);
}
void fields(Is<ChatAddFriends> auto& m, auto& f) {
    f.texts(m.users, limit::kProperties, limit::kName);
}
void fields(Is<ChatRemoveFriends> auto& m, auto& f) {
    f.texts(m.users, limit::kProperties, limit::kName);
}
void fields(Is<ChatSetStatus> auto& m, auto& f) {
    f.i32(m.status);
    // The list that follows is written even when this flag is false, so the layout doesn't depend
    // on it.
    f.boolean(m.hasMessage);
    f.texts(m.message, limit::kValues, limit::kChatText);
}
void fields(Is<ChatSetProperties> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
    f.text(m.user, limit::kName);
    f.properties(m.properties);
}
void fields(Is<ChatPropertiesChanged> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
    f.text(m.user, limit::kName);
    f.text(m.sender, limit::kName);
    f.properties(m.properties);
}
void fields(Is<Welcome> auto& m, auto& f) {
    f.f64(m.serverTime);
    f.i32(m.players);
    f.i32(m.rooms);
}
void fields(Is<Pong> auto& m, auto& f) {
    f.f64(m.clientTime);
    f.f64(m.serverTime);
}
void fields(Is<OpFailed> auto& m, auto& f) {
    // Op::Chat is the highest operation accepted; a later one would have to take its place here.
    f.enumeration(m.op, Op::Chat);
    f.error(m.code);
    f.text(m.message, limit::kChatText);
}
void fields(Is<RoomList> auto& m, auto& f) {
    f.boolean(m.full);
    f.list(m.rooms, limit::kList);
}
void fields(Is<AppStats> auto& m, auto& f) {
    f.i32(m.players);
    f.i32(m.rooms);
}
void fields(Is<RoomJoined> auto& m, auto& f) {
    f.boolean(m.created);
    f.text(m.name, limit::kName);
    f.i32(m.actor);
    f.i32(m.master);
    f.object(m.options);
    f.list(m.players, limit::kList);
    // The scene follows in either case, so a receiver has to look at hasScene before it uses it.
    f.boolean(m.hasScene);
    f.object(m.scene);
}
void fields(Is<PlayerEntered> auto& m, auto& f) {
    f.object(m.player);
}
void fields(Is<PlayerLeft> auto& m, auto& f) {
    f.i32(m.actor);
}
void fields(Is<PlayerProps> auto& m, auto& f) {
    f.i32(m.actor);
    f.properties(m.properties);
}
void fields(Is<RoomProps> auto& m, auto& f) {
    f.properties(m.properties);
    f.boolean(m.open);
    f.boolean(m.visible);
}
void fields(Is<MasterSwitched> auto& m, auto& f) {
    f.i32(m.actor);
}
void fields(Is<SceneLoad> auto& m, auto& f) {
    f.object(m.scene);
}
void fields(Is<Instantiated> auto& m, auto& f) {
    f.i32(m.sender);
    f.i32(m.owner);
    f.f64(m.serverTime);
    f.object(m.spec);
}
void fields(Is<Destroyed> auto& m, auto& f) {
    f.i32(m.viewId);
}
void fields(Is<CallEvent> auto& m, auto& f) {
    // The first three fields are the ones a handler sees in CallInfo. The target of the original
    // Call is not passed on.
    f.i32(m.sender);
    f.boolean(m.senderIsMaster);
    f.f64(m.serverTime);
    f.i32(m.viewId);
    f.text(m.method, limit::kMethod);
    f.values(m.args);
}
void fields(Is<StreamEvent> auto& m, auto& f) {
    // These three fields take 12 bytes. encodeStreamEvent writes them and peekStreamEvent reads
    // them without going through this overload, so all three places must agree.
    f.i32(m.sender);
    f.i32(m.viewId);
    f.u32(m.seq);
    f.frames(m.frames);
}
void fields(Is<Kicked> auto& m, auto& f) {
    f.enumeration(m.cause, DisconnectCause::Rejected);
    f.text(m.message, limit::kChatText);
}
void fields(Is<ChatWelcome> auto& m, auto& f) {
    f.text(m.userId, limit::kName);
}
void fields(Is<ChatSubscribed> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
    f.list(m.history, limit::kList);
    // The user list is bounded by kList, unlike the lists of names in requests, which use
    // kProperties.
    f.texts(m.users, limit::kList, limit::kName);
    f.properties(m.properties);
}
void fields(Is<ChatUnsubscribed> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
}
void fields(Is<ChatMessage> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
    f.object(m.line);
}
void fields(Is<ChatPrivateMessage> auto& m, auto& f) {
    f.text(m.from, limit::kName);
    f.text(m.to, limit::kName);
    f.text(m.text, limit::kChatText);
}
void fields(Is<ChatFriendStatus> auto& m, auto& f) {
    f.text(m.user, limit::kName);
    f.i32(m.status);
    f.boolean(m.hasMessage);
    f.texts(m.message, limit::kValues, limit::kChatText);
}
void fields(Is<ChatUserJoined> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
    f.text(m.user, limit::kName);
}
void fields(Is<ChatUserLeft> auto& m, auto& f) {
    f.text(m.channel, limit::kName);
    f.text(m.user, limit::kName);
}

// Defined below the fields overloads so that they are all visible to this call. A CreateRoom, for
// example, goes from its own overload through object to the one for RoomOptions.
template <class T> void Writer::object(const T& t) {
    fields(t, *this);
}
template <class T> void Reader::object(T& t) {
    fields(t, *this);
}

// Finds the message type the way readAlternative finds a value type: each step compares one index
// and passes the rest on, until the index runs past the variant.
template <std::size_t I = 0> Result<Message> decodeAlternative(std::size_t type, WireReader& r) {
    if constexpr (I < std::variant_size_v<Message>) {
        if (type != I) return decodeAlternative<I + 1>(type, r);
        std::variant_alternative_t<I, Message> m{};
        Reader reader{r};
        fields(m, reader);
        // A message must use up its input exactly. Left-over bytes count as an error, so a sender
        // with an extra field is noticed and not silently misread.
        if (r.ok() && !r.atEnd()) r.fail("trailing bytes");
        // The message name is put in front of the reader's error, for example "Ping: trailing
        // bytes".
        if (!r.ok()) return Result<Message>::failure(std::string(messageName(I)) + ": " + r.error());
        return Message{std::in_place_index<I>, std::move(m)};
    } else {
        return Result<Message>::failure("unknown message type " + std::to_string(type));
    }
}

// Indexed by the type byte, so each name must stand at its type's position in Message: "Hello" is
// 0, "Ping" is 1.
constexpr const char* kMessageNames[] = {"Hello",
                                         "Ping",
                                         "JoinLobby",
                                         "LeaveLobby",
                                         "CreateRoom",
                                         "JoinRoom",
                                         "JoinRandom",
                                         "JoinOrCreate",
                                         "LeaveRoom",
                                         "SetPlayerProps",
                                         "SetRoomProps",
                                         "LoadScene",
                                         "Instantiate",
                                         "Destroy",
                                         "Call",
                                         "Stream",
                                         "ChatHello",
                                         "ChatSubscribe",
                                         "ChatUnsubscribe",
                                         "ChatPublish",
                                         "ChatPrivate",
                                         "ChatAddFriends",
                                         "ChatRemoveFriends",
                                         "ChatSetStatus",
                                         "Welcome",
                                         "Pong",
                                         "OpFailed",
                                         "LobbyJoined",
                                         "LobbyLeft",
                                         "RoomList",
                                         "AppStats",
                                         "RoomJoined",
                                         "RoomLeft",
                                         "PlayerEntered",
                                         "PlayerLeft",
                                         "PlayerProps",
                                         "RoomProps",
                                         "MasterSwitched",
                                         "SceneLoad",
                                         "Instantiated",
                                         "Destroyed",
                                         "CallEvent",
                                         "StreamEvent",
                                         "Kicked",
                                         "ChatWelcome",
                                         "ChatSubscribed",
                                         "ChatUnsubscribed",
                                         "ChatMessage",
                                         "ChatPrivateMessage",
                                         "ChatFriendStatus",
                                         "ChatUserJoined",
                                         "ChatUserLeft",
                                         "ChatSetProperties",
                                         "ChatPropertiesChanged",
                                         "PlayerActivity"};
// Catches a missing or surplus name but not two names in the wrong order.
static_assert(std::size(kMessageNames) == std::variant_size_v<Message>);

} // namespace

const char* messageName(std::size_t typeIndex) {
    return typeIndex < std::size(kMessageNames) ? kMessageNames[typeIndex] : "unknown";
}

const char* disconnectCauseName(DisconnectCause c) {
    switch (c) {
    case DisconnectCause::None:
        return "None";
    case DisconnectCause::ClientRequest:
        return "ClientRequest";
    case DisconnectCause::ConnectFailed:
        return "ConnectFailed";
    case DisconnectCause::Timeout:
        return "Timeout";
    case DisconnectCause::ServerClosed:
        return "ServerClosed";
    case DisconnectCause::Flooding:
        return "Flooding";
    case DisconnectCause::ProtocolMismatch:
        return "ProtocolMismatch";
    case DisconnectCause::Rejected:
        return "Rejected";
    }
    // Reached only by a value that is no listed enumerator. Leaving out a default label lets
    // compilers warn when a new cause has no case.
    return "Unknown";
}

const char* valueKindName(const NetValue& v) {
    // In the order of NetValue's alternatives; a new alternative needs a name at the same
    // position.
    constexpr const char* names[] = {"bool",   "int",   "float",   "string",   "vector3",   "quaternion",
                                     "bool[]", "int[]", "float[]", "string[]", "vector3[]", "quaternion[]"};
    return names[v.index()];
}

void writeValue(WireWriter& w, const NetValue& v) {
    // A float has index 2 and so gets tag 3. Tag 0 is left without a meaning, and readValue
    // refuses it.
    w.u8(static_cast<std::uint8_t>(v.index() + 1));
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (IsVector<T>::value) {
                // The elements follow the count without tags of their own, since the array's tag
                // already gives their type.
                w.u16(static_cast<std::uint16_t>(x.size()));
                for (const auto& e : x)
                    writeScalar<typename IsVector<T>::Element>(w, e);
            } else {
                writeScalar(w, x);
            }
        },
        v);
}

NetValue readValue(WireReader& r) {
    std::size_t tag = r.u8();
    // Tested before the tag is looked at, so that input ending here keeps its read error.
    // Otherwise tag 3 becomes index 2, a float.
    if (!r.ok()) return NetValue{};
    if (tag == 0) {
        r.fail("unknown value type");
        return NetValue{};
    }
    return readAlternative(r, tag - 1);
}

bool isStream(std::span<const std::uint8_t> bytes) {
    // Looks at the two header bytes only; the size test comes first so that shorter input is never
    // indexed. A true result says nothing about the rest of the message.
    return bytes.size() >= 2 && bytes[0] == kProtocolVersion && bytes[1] == messageIndex<Stream>();
}

bool isStreamEvent(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == kProtocolVersion && bytes[1] == messageIndex<StreamEvent>();
}

namespace {
// The frames section: a count, then length-prefixed frames, checked as the decoder checks it.
void readFrames(WireReader& r, FrameList* out) {
    // With a null out the section is only checked. Otherwise out receives spans that point into
    // the reader's input, so nothing is copied. The limits must match Reader::frames, or the two
    // paths would accept different messages.
    std::size_t n = r.u8();
    if (n > limit::kObservers) return r.fail("too many stream frames");
    std::size_t total = 0;
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        std::size_t len = r.u16();
        total += len;
        if (total > limit::kStreamBytes) return r.fail("stream too large");
        auto frame = r.raw(len);
        if (out) out->frames[i] = frame;
    }
    // Set even if a frame failed to read, so callers must test the reader before they use the
    // list.
    if (out) out->count = n;
    // The frames are the last field of both stream messages, so the input has to end here.
    if (r.ok() && !r.atEnd()) r.fail("trailing bytes");
}
} // namespace

// Checks a whole Stream without decoding it into a message. The result points into bytes, which
// must outlive it.
Result<StreamView> peekStream(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > limit::kMessageBytes) return Result<StreamView>::failure("message too large");
    if (!isStream(bytes)) return Result<StreamView>::failure("not a stream");
    WireReader r(bytes.subspan(2));
    StreamView v;
    v.viewId = r.i32();
    v.seq = r.u32();
    v.reliable = r.boolean();
    readFrames(r, nullptr);
    if (!r.ok()) return Result<StreamView>::failure(std::string("Stream: ") + r.error());
    // Skips the 2 header bytes and the 9 bytes of fixed fields. What remains is the complete
    // frames section, count byte included, since readFrames has made sure that nothing follows it.
    v.frames = bytes.subspan(2 + 9);
    return v;
}

Result<StreamEventView> peekStreamEvent(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > limit::kMessageBytes) return Result<StreamEventView>::failure("message too large");
    if (!isStreamEvent(bytes)) return Result<StreamEventView>::failure("not a stream event");
    WireReader r(bytes.subspan(2));
    StreamEventView v;
    v.sender = r.i32();
    v.viewId = r.i32();
    v.seq = r.u32();
    // Unlike peekStream, this keeps the single frames, again as spans into bytes.
    readFrames(r, &v.frames);
    if (!r.ok()) return Result<StreamEventView>::failure(std::string("StreamEvent: ") + r.error());
    return v;
}

// Builds a StreamEvent from a checked Stream by putting the sender in front and copying the frames
// section unchanged. This works because both messages encode their frames alike. The reliable flag
// is left out, as StreamEvent has no such field.
Bytes encodeStreamEvent(std::int32_t sender, const StreamView& stream) {
    WireWriter w;
    // Header, three 4-byte fields and the frames: a section of 20 bytes gives 2 + 12 + 20 = 34, so
    // the buffer needs to grow only once.
    w.data().reserve(2 + 12 + stream.frames.size());
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(messageIndex<StreamEvent>()));
    w.i32(sender);
    w.i32(stream.viewId);
    w.u32(stream.seq);
    w.raw(stream.frames);
    return w.take();
}

Bytes encode(const Message& m) {
    WireWriter w;
    w.u8(kProtocolVersion);
    // The type is the position in the variant, so inserting a message in the middle of Message
    // renumbers those after it and breaks the format.
    w.u8(static_cast<std::uint8_t>(m.index()));
    Writer writer{w};
    std::visit([&](const auto& x) { fields(x, writer); }, m);
    return w.take();
}

Result<Message> decode(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
    if (bytes.size() > maxBytes) return Result<Message>::failure("message too large");
    WireReader r(bytes);
    auto version = r.u8();
    auto type = r.u8();
    // One check covers both header reads, so input of 0 or 1 bytes ends here.
    if (!r.ok()) return Result<Message>::failure("truncated header");
    // Compared before the type is used, because type numbers and field layouts hold only within
    // one protocol version.
    if (version != kProtocolVersion)
        return Result<Message>::failure("protocol version " + std::to_string(version) + " is not " +
                                        std::to_string(kProtocolVersion));
    return decodeAlternative(type, r);
}

} // namespace vl::net
