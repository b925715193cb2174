// A hostile client sends truncated, oversized, wrong-typed, out-of-place and spoofed messages
// and floods; the server stays up and the honest clients in the same room are unaffected.
#include "tests/net/ForgedConnects.h"
#include "tests/net/Harness.h"
#include "tests/net/Recorder.h"

#include <gtest/gtest.h>

#include <random>

namespace vl::test {
namespace {

using namespace vl::net;

// A client speaking the wire protocol by hand.
class RawClient {
public:
    explicit RawClient(Harness& h) : link_(h.rawLink()) { link_->open(); }
    bool connected() {
        pump();
        return connected_;
    }
    void send(const Message& m, Delivery d = Delivery::Reliable) { link_->send(encode(m), d); }
    void sendBytes(const Bytes& b, Delivery d = Delivery::Reliable) { link_->send(b, d); }
    void pump() {
        std::vector<LinkEvent> events;
        link_->poll(events);
        for (auto& e : events) {
            if (e.kind == LinkEvent::Kind::Connected)
                connected_ = true;
            else if (e.kind == LinkEvent::Kind::Disconnected)
                closed_ = true;
            else if (auto m = decode(e.data))
                received.push_back(std::move(*m));
        }
        link_->flush();
    }
    template <class T> const T* last() const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (auto* p = std::get_if<T>(&*it)) return p;
        return nullptr;
    }
    bool closed() const { return closed_; }
    std::vector<Message> received;

private:
    std::unique_ptr<ClientLink> link_;
    bool connected_ = false, closed_ = false;
};

// Every rejection is logged here, so that the test can check each one was seen.
rooms::ServerLimits verbose() {
    rooms::ServerLimits l;
    l.logLinesPerPeerPerSecond = 1000;
    return l;
}

class HostileClient : public ::testing::TestWithParam<Transport> {
protected:
    Harness h{GetParam(), verbose()};

    bool waitRaw(RawClient& raw, const std::function<bool()>& cond, double seconds = 3.0) {
        return h.until(
            [&] {
                raw.pump();
                return cond();
            },
            seconds);
    }
};

TEST_P(HostileClient, MalformedAndSpoofedMessagesAreDroppedAndLogged) {
    NetClient& victim = h.addClient("victim");
    ASSERT_TRUE(enterRoom(h, victim, "R1"));
    NetClient& watcher = h.addClient("watcher");
    ASSERT_TRUE(enterRoom(h, watcher, "R1"));
    auto car = victim.instantiate("Player Cars/brz", {}, {}, {});
    int sent = 0, seen = 0;
    car->addObserver([&](NetStream& s) { s.write(++sent); });
    ASSERT_TRUE(h.until([&] { return watcher.view(car->id()) != nullptr; }));
    watcher.view(car->id())->addObserver([&](NetStream& s) {
        int v = s.readInt();
        // A spoofed frame would carry 666.
        EXPECT_NE(v, 666);
        seen = v;
    });
    auto ctl = watcher.registerSceneView(1);
    std::vector<int> callSenders;
    ctl->onCall("Hit", [&](const CallInfo& i, const NetArgs&) { callSenders.push_back(i.sender); });

    RawClient raw(h);
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.connected(); }));
    // Out of place: before hello.
    raw.send(JoinRandom{});
    // Undecodable: empty, truncated header, wrong version, unknown type, trailing bytes.
    raw.sendBytes({});
    raw.sendBytes({kProtocolVersion});
    raw.sendBytes({99, 0});
    raw.sendBytes({kProtocolVersion, 250});
    Bytes hello = encode(Hello{"1", "mallory", {}});
    Bytes trailing = hello;
    trailing.push_back(0);
    raw.sendBytes(trailing);
    // Every truncation of a valid message.
    for (std::size_t n = 2; n < hello.size(); ++n)
        raw.sendBytes(Bytes(hello.begin(), hello.begin() + n));
    // Oversized: refused by the decoder; over ENet it never gets that far (see below).
    if (GetParam() == Transport::InProcess) raw.sendBytes(Bytes(limit::kMessageBytes + 100, 7));
    raw.sendBytes(hello);
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.last<Welcome>() != nullptr; }));
    raw.send(JoinRoom{"R1"});
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.last<RoomJoined>() != nullptr; }));
    int me = raw.last<RoomJoined>()->actor;

    // Wrong-typed: an array as a property is refused by the decoder.
    {
        WireWriter w;
        w.u8(kProtocolVersion);
        w.u8(static_cast<std::uint8_t>(Message(SetPlayerProps{}).index()));
        w.u16(1);
        w.text("Ready");
        writeValue(w, NetValue{std::vector<std::int32_t>{1, 2, 3}});
        raw.sendBytes(w.take());
    }
    // Spoofed: another player's stream, view ids, destroy, master-only requests.
    WireWriter spoof;
    writeValue(spoof, NetValue{std::int32_t{666}});
    raw.send(Stream{car->id(), 1u << 30, false, {spoof.take()}}, Delivery::Unreliable);
    raw.send(Instantiate{
        car->id() + 1, "Player Cars/fake", false, {}, {}, Ownership::Fixed, SyncMode::Unreliable, 0, {}});
    raw.send(Instantiate{me * kViewIdsPerActor + 1,
                         "Player Cars/bot",
                         true,
                         {},
                         {},
                         Ownership::Fixed,
                         SyncMode::Unreliable,
                         0,
                         {}});
    raw.send(Destroy{car->id()});
    raw.send(LoadScene{{3, ""}});
    raw.send(SetRoomProps{{{"gametype", std::string("hacked")}}, false, false});
    // A call is relayed, but stamped with the raw client's own actor.
    raw.send(Call{1, "Hit", CallTarget::All, {}});

    int before = seen;
    ASSERT_TRUE(h.until([&] {
        raw.pump();
        return seen > before + 20 && !callSenders.empty();
    }));
    EXPECT_EQ(callSenders, std::vector<int>{me});
    EXPECT_TRUE(victim.inRoom());
    EXPECT_TRUE(watcher.inRoom());
    ASSERT_NE(watcher.view(car->id()), nullptr) << "the spoofed destroy did nothing";
    EXPECT_EQ(watcher.view(car->id() + 1), nullptr);
    EXPECT_EQ(watcher.roomProperties().count("gametype"), 0u);
    EXPECT_TRUE(h.server().room("R1")->options.open);
    EXPECT_TRUE(h.log.contains("before hello"));
    EXPECT_TRUE(h.log.contains("malformed"));
    EXPECT_TRUE(h.log.contains("does not control"));
    EXPECT_TRUE(h.log.contains("not this player's next one"));
    EXPECT_TRUE(h.log.contains("does not own"));
    EXPECT_GT(h.server().stats().dropped, 10u);
}

TEST_P(HostileClient, AFlooderIsThrottledThenDisconnected) {
    NetClient& honest = h.addClient("honest");
    ASSERT_TRUE(enterRoom(h, honest, "R1"));
    RawClient raw(h);
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.connected(); }));
    raw.send(Hello{"1", "flood", {}});
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.last<Welcome>() != nullptr; }));
    raw.send(JoinRoom{"R1"});
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.last<RoomJoined>() != nullptr; }));
    for (int i = 0; i < 1500; ++i)
        raw.send(SetPlayerProps{{{"n", i}}});
    ASSERT_TRUE(waitRaw(
        raw, [&] { return raw.closed(); }, 10.0));
    const Kicked* k = raw.last<Kicked>();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->cause, DisconnectCause::Flooding);
    EXPECT_GE(h.server().stats().disconnectedForAbuse, 1u);
    // The honest client saw the flooder come and go and is still fine.
    ASSERT_TRUE(h.until([&] { return honest.roomPlayerCount() == 1; }));
    EXPECT_TRUE(honest.setLocalProperties({{"Ready", true}}));
    EXPECT_TRUE(honest.inRoom());
}

TEST_P(HostileClient, RandomBytesNeverHurtTheServer) {
    NetClient& honest = h.addClient("honest");
    ASSERT_TRUE(enterRoom(h, honest, "R1"));
    std::mt19937 rng(3);
    for (int round = 0; round < 5; ++round) {
        RawClient raw(h);
        ASSERT_TRUE(waitRaw(raw, [&] { return raw.connected(); }));
        raw.send(Hello{"1", "noise", {}});
        raw.send(JoinRoom{"R1"});
        for (int i = 0; i < 150; ++i) {
            Bytes b(rng() % 64);
            for (auto& x : b)
                x = static_cast<std::uint8_t>(rng());
            if (!b.empty() && rng() % 2) b[0] = kProtocolVersion;
            if (b.size() > 1 && rng() % 2)
                b[1] = static_cast<std::uint8_t>(rng() % std::variant_size_v<Message>);
            raw.sendBytes(b, rng() % 2 ? Delivery::Reliable : Delivery::Unreliable);
        }
        h.runFor(0.2);
    }
    EXPECT_TRUE(honest.inRoom());
    EXPECT_TRUE(honest.setRoomProperties({{"still", true}}));
    EXPECT_TRUE(h.until([&] { return honest.roomProperties().count("still") == 1; }));
}

TEST_P(HostileClient, OversizedMessagesAreNeverReassembled) {
    NetClient& honest = h.addClient("honest");
    ASSERT_TRUE(enterRoom(h, honest, "R1"));
    RawClient raw(h);
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.connected(); }));
    raw.send(Hello{"1", "big", {}});
    ASSERT_TRUE(waitRaw(raw, [&] { return raw.last<Welcome>() != nullptr; }));
    auto bytesIn = h.server().stats().bytesIn;
    for (int i = 0; i < 4; ++i) {
        raw.sendBytes(Bytes(256 * 1024, 7), Delivery::Unreliable);
        raw.sendBytes(Bytes(256 * 1024, 7), Delivery::Reliable);
    }
    h.runFor(0.5);
    if (GetParam() == Transport::Enet) {
        // ENet drops them before reassembly; the sender's stalled connection times out.
        EXPECT_LT(h.server().stats().bytesIn - bytesIn, 4096u);
    }
    EXPECT_TRUE(honest.setRoomProperties({{"still", true}}));
    EXPECT_TRUE(h.until([&] { return honest.roomProperties().count("still") == 1; }));
}

TEST(HostileEnet, AForgedConnectBurstLocksNobodyOutAndGetsFewReplies) {
    Harness h(Transport::Enet);
    ForgedConnects forged;
    ASSERT_TRUE(forged.open(100));
    // 5,000 forged connects from 100 addresses, in chunks the server reads between them, and a
    // real client connecting in the middle of it.
    NetClient& real = h.addClient("real");
    for (int chunk = 0; chunk < 50; ++chunk) {
        forged.burst(h.enetHost()->port(), 100);
        if (chunk == 45) real.connect();
        h.step();
    }
    ASSERT_TRUE(enterRoom(h, real, "R1"));
    const auto& guard = h.enetHost()->handshakeStats();
    EXPECT_GT(guard.refused + guard.evicted, 3000u) << "most forged connects never kept a slot";
    EXPECT_LE(h.enetHost()->openHandshakes(), rooms::HandshakeLimits{}.total);
    h.runFor(2.0); // the window passes: every forged handshake is over
    EXPECT_GT(guard.expired, 0u);
    std::size_t admitted = 5000 - guard.refused;
    EXPECT_LE(forged.drainReplies(), 3 * admitted) << "ENet's reply is re-sent twice at most";
    EXPECT_TRUE(real.inRoom());
}

INSTANTIATE_TEST_SUITE_P(Transports, HostileClient, ::testing::Values(Transport::InProcess, Transport::Enet),
                         [](const auto& info) { return transportName(info.param); });

} // namespace
} // namespace vl::test
