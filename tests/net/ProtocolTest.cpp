// The wire protocol: every message survives a round trip, and the decoder refuses anything
// that is not exactly a valid message.
#include "engine/net/Protocol.h"

#include <gtest/gtest.h>

namespace vl::net {
namespace {

std::vector<Message> samples() {
    RoomOptions o;
    o.maxPlayers = 6;
    o.open = false;
    o.properties = {{"scene", std::string("Scene_1")}, {"n", 3}, {"f", 1.5f}, {"b", true}};
    o.lobbyProperties = {"scene"};
    NetArgs args = {true,
                    std::int32_t{-7},
                    2.5f,
                    std::string("txt"),
                    Vec3{1, 2, 3},
                    Quat{0, 1, 0, 0},
                    std::vector<bool>{true, false},
                    std::vector<std::int32_t>{1, 2},
                    std::vector<float>{0.5f},
                    std::vector<std::string>{"a", ""},
                    std::vector<Vec3>{{1, 1, 1}},
                    std::vector<Quat>{{}}};
    Instantiate inst{
        1000001, "Player Cars/brz", true, {1, 2, 3}, {0, 0, 0, 1}, Ownership::Takeover, SyncMode::Reliable, 3,
        args};
    return {
        Hello{"1.0", "nick", {{"Ready", false}}},
        Ping{12.5},
        JoinLobby{},
        CreateRoom{"R", o},
        JoinOrCreate{"R", o},
        SetRoomProps{{{"k", 1}}, true, std::nullopt},
        LoadScene{{2, "Scene_1"}},
        inst,
        Call{5, "NetworkPlayerSpawned", CallTarget::AllBuffered, args},
        Stream{5, 77, false, {{1, 2, 3}, {}, {4}}},
        ChatHello{"1", "user", "token"},
        ChatSubscribe{{"All", "Crew"}, 10, 41},
        ChatSetStatus{6, true, {"racing", "87"}},
        ChatSetProperties{"All", "a", {{"team", 2}}},
        Welcome{1.25, 3, 4},
        OpFailed{Op::JoinRandom, NetError::NoMatchFound, "none"},
        RoomList{true, {RoomListEntry{"R", 2, 6, true, false, true, {{"scene", std::string("S")}}}}},
        RoomJoined{
            true, "R", 2, 1, o, {PlayerInfo{1, "a", {}}, PlayerInfo{2, "b", {{"x", 1}}}}, true, {2, ""}},
        Instantiated{2, 0, 3.5, inst},
        CallEvent{2, true, 9.75, 5, "Hit", args},
        StreamEvent{2, 5, 78, {{9}}},
        Kicked{DisconnectCause::Flooding, "slow down"},
        ChatSubscribed{"All", {ChatLine{"a", "hi", 7}}, {"a", "b"}, {{"topic", std::string("cars")}}},
        ChatPrivateMessage{"a", "b", "psst"},
        ChatFriendStatus{"b", 2, false, {}},
        ChatPropertiesChanged{"All", "", "b", {{"topic", std::string("drift")}}},
        ChatUserJoined{"All", "b"},
    };
}

// Round trips compare re-encodings: equal bytes mean equal fields.
TEST(Protocol, EveryMessageRoundTrips) {
    for (const Message& m : samples()) {
        Bytes bytes = encode(m);
        auto back = decode(bytes);
        ASSERT_TRUE(back) << messageName(m) << ": " << back.error();
        EXPECT_EQ(back->index(), m.index()) << messageName(m);
        EXPECT_EQ(encode(*back), bytes) << messageName(m);
    }
}

TEST(Protocol, EveryTruncationAndEveryExtraByteIsRefused) {
    for (const Message& m : samples()) {
        Bytes bytes = encode(m);
        for (std::size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(decode(std::span(bytes.data(), n))) << messageName(m) << " cut at " << n;
        bytes.push_back(0);
        EXPECT_FALSE(decode(bytes)) << messageName(m) << " with a trailing byte";
    }
}

struct BadCase {
    const char* name;
    Bytes bytes;
    const char* error;
};

Bytes withHeader(std::size_t type, const std::function<void(WireWriter&)>& body) {
    WireWriter w;
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(type));
    body(w);
    return w.take();
}

TEST(Protocol, RefusesWhatIsNotExactlyValid) {
    const std::size_t call = Message(Call{}).index();
    const std::size_t props = Message(SetPlayerProps{}).index();
    const std::size_t stream = Message(Stream{}).index();
    const std::size_t join = Message(JoinRoom{}).index();
    std::vector<BadCase> cases = {
        {"wrong version", Bytes{kProtocolVersion + 1, 0}, "protocol version"},
        {"unknown type", Bytes{kProtocolVersion, 200}, "unknown message type"},
        {"oversized", Bytes(limit::kMessageBytes + 1, 0), "too large"},
        {"bad call target", withHeader(call, [](WireWriter& w) { w.i32(1), w.text("m"), w.u8(9), w.u16(0); }),
         "enum out of range"},
        {"unknown value tag",
         withHeader(call, [](WireWriter& w) { w.i32(1), w.text("m"), w.u8(0), w.u16(1), w.u8(99); }),
         "unknown value type"},
        {"too many arguments",
         withHeader(call, [](WireWriter& w) { w.i32(1), w.text("m"), w.u8(0), w.u16(limit::kValues + 1); }),
         "too many values"},
        {"overlong method",
         withHeader(call,
                    [](WireWriter& w) {
                        w.i32(1), w.text(std::string(limit::kMethod + 1, 'm')), w.u8(0), w.u16(0);
                    }),
         "text too long"},
        {"array property",
         withHeader(props,
                    [](WireWriter& w) {
                        w.u16(1), w.text("k");
                        writeValue(w, NetValue{std::vector<float>{1}});
                    }),
         "non-scalar"},
        {"duplicate property",
         withHeader(props,
                    [](WireWriter& w) {
                        w.u16(2), w.text("k"), writeValue(w, NetValue{1}), w.text("k"),
                            writeValue(w, NetValue{2});
                    }),
         "duplicate"},
        {"property keys out of order",
         withHeader(props,
                    [](WireWriter& w) {
                        w.u16(2), w.text("b"), writeValue(w, NetValue{1}), w.text("a"),
                            writeValue(w, NetValue{2});
                    }),
         "out of order"},
        {"empty property key",
         withHeader(props, [](WireWriter& w) { w.u16(1), w.text(""), writeValue(w, NetValue{1}); }),
         "empty property key"},
        {"bad bool",
         withHeader(call, [](WireWriter& w) { w.i32(1), w.text("m"), w.u8(0), w.u16(1), w.u8(1), w.u8(2); }),
         "bad bool"},
        {"stream too large",
         withHeader(stream,
                    [](WireWriter& w) {
                        w.i32(1), w.u32(1), w.boolean(false), w.u8(2);
                        for (int i = 0; i < 2; ++i) {
                            w.u16(700);
                            w.raw(Bytes(700, 0));
                        }
                    }),
         "stream too large"},
        {"length past the end",
         withHeader(join,
                    [](WireWriter& w) {
                        w.u16(40), w.raw(Bytes{1, 2});
                    }),
         "truncated"},
    };
    for (const auto& c : cases) {
        auto r = decode(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.name << ": " << r.error();
    }
}

} // namespace
} // namespace vl::net
