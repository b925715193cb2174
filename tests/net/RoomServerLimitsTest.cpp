// The room server's own limits, driven directly on a recording transport and a hand-moved
// clock: the hello deadline, what the door lets through, actor numbers under join churn, and
// the server-wide memory budget.
#include "server/rooms/RoomServer.h"

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace vl::net;

// Stands in for the network: each outgoing message is decoded again and filed under its peer, so a
// test reads typed messages instead of bytes. Nothing is ever removed from the record, so counts
// run over the whole test.
class RecordingTransport : public ServerTransport {
public:
    void send(PeerId peer, std::span<const std::uint8_t> bytes, Delivery) override {
        auto m = decode(bytes, limit::kServerMessageBytes);
        // The fatal assertion returns from send, so a message that fails to decode or breaks the
        // size limit is reported and never dereferenced below.
        ASSERT_TRUE(m) << "the server sent garbage: " << m.error();
        received[peer].push_back(std::move(*m));
    }
    void disconnect(PeerId peer) override { disconnected.insert(peer); }
    // Copies out the messages of one type in the order they were sent. A peer that was sent
    // nothing gives an empty vector, so tests can ask about anyone.
    template <class T> std::vector<T> all(PeerId peer) const {
        std::vector<T> out;
        if (auto it = received.find(peer); it != received.end())
            for (const auto& m : it->second)
                if (auto* p = std::get_if<T>(&m)) out.push_back(*p);
        return out;
    }
    std::map<PeerId, std::vector<Message>> received;
    std::set<PeerId> disconnected;
};

// The log, the transport and the clock value are declared before the server because members are
// built in declaration order and the server's constructor is handed all three. The clock lambda
// holds this, so a Server must stay where it was built.
struct Server {
    explicit Server(rooms::ServerLimits limits = {})
        : server(
              log, transport, [this] { return now; }, limits) {
        log.setSink({});
        log.capture(true);
    }
    void connect(PeerId id) { server.onConnected(id); }
    void say(PeerId id, const Message& m) { server.onReceived(id, encode(m), Delivery::Reliable); }
    void hello(PeerId id) {
        connect(id);
        say(id, Hello{"1", "p" + std::to_string(id), {}});
    }
    // Moves the clock in steps of 0.05 s with a tick after each, so deadlines are met gradually:
    // advance(0.1) makes two ticks. Tests that write to now directly pass time without any tick.
    void advance(double seconds) {
        for (double t = 0; t < seconds; t += 0.05) {
            now += 0.05;
            server.tick();
        }
    }
    bool logged(const std::string& text) const {
        for (const auto& e : log.captured())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
    Log log;
    RecordingTransport transport;
    double now = 0;
    rooms::RoomServer server;
};

// Forty rounds of 0.1 s make 4 s, one second past the deadline. Peer 2 sends the same pings after
// a hello, which shows that the missing hello costs peer 1 its connection, not the traffic.
TEST(RoomServerLimits, APeerThatNeverSaysHelloIsDroppedAfterTheDeadline) {
    Server s;
    s.connect(1); // only pings: still no hello
    s.hello(2);
    for (int i = 0; i < 40; ++i) {
        s.say(1, Ping{s.now});
        s.say(2, Ping{s.now});
        s.advance(0.1);
    }
    EXPECT_TRUE(s.transport.disconnected.count(1));
    EXPECT_FALSE(s.transport.disconnected.count(2));
    EXPECT_EQ(s.server.peerCount(), 1u);
    EXPECT_TRUE(s.logged("said no hello within 3 s"));
}

TEST(RoomServerLimits, TheDoorRefusesWhatAPeerMayNotSayYet) {
    struct Case {
        const char* name;
        // Brings peer 1 to the state the case needs; the message under test is then sent by that
        // same peer.
        std::function<void(Server&)> setUp;
        Message message;
        const char* logLine;
    };
    std::vector<Case> cases = {
        {"room message before hello", [](Server& s) { s.connect(1); }, JoinLobby{}, "JoinLobby before hello"},
        {"a second hello", [](Server& s) { s.hello(1); }, Hello{"1", "again", {}}, "a second hello"},
        {"a chat hello after a rooms hello", [](Server& s) { s.hello(1); }, ChatHello{"1", "u", ""},
         "a second hello"},
        {"chat on a rooms connection", [](Server& s) { s.hello(1); }, ChatPublish{"All", "x"},
         "unexpected ChatPublish"},
        {"rooms on a chat connection",
         [](Server& s) {
             s.connect(1);
             s.say(1, ChatHello{"1", "u", ""});
         },
         JoinLobby{}, "JoinLobby on a chat connection"},
        {"a server message from a client", [](Server& s) { s.hello(1); }, Welcome{}, "unexpected Welcome"},
    };
    for (const auto& c : cases) {
        // A fresh server per case keeps the captured log clean: several cases expect the same
        // line, and an earlier one would satisfy the search.
        Server s;
        c.setUp(s);
        // Read after the setup, so the difference of one belongs to the tested message alone.
        auto dropped = s.server.stats().dropped;
        s.say(1, c.message);
        EXPECT_EQ(s.server.stats().dropped, dropped + 1) << c.name;
        EXPECT_TRUE(s.logged(c.logLine)) << c.name;
    }
}

// Peer 2 joins and leaves 2600 times while peer 1 stays in the room and one object from the first
// visit stays behind.
TEST(RoomServerLimits, JoinChurnNeverWearsOutARoomNorReusesANumberInUse) {
    Server s;
    s.hello(1);
    RoomOptions keep;
    keep.cleanupOnLeave = false; // what a leaver made stays, and keeps its actor number taken
    s.say(1, CreateRoom{"R", keep});
    ASSERT_EQ(s.transport.all<RoomJoined>(1).size(), 1u);
    s.hello(2);
    std::set<int> seen;
    int leftBehind = 0;
    for (int i = 0; i < 2600; ++i) {
        s.say(2, JoinRoom{"R"});
        auto joined = s.transport.all<RoomJoined>(2);
        // Joins pile up in the record, so pass i must find i + 1 of them; a refused join leaves
        // the count one short and stops the test at once.
        ASSERT_EQ(joined.size(), static_cast<std::size_t>(i + 1)) << "join " << i << " was refused";
        int actor = joined.back().actor;
        EXPECT_NE(actor, 1) << "the honest member's number is never handed out";
        // On the first pass leftBehind is still 0, so this merely asks for a nonzero number. From
        // the second pass on it guards the number of the first visit.
        EXPECT_NE(actor, leftBehind) << "nor the number of an object left behind";
        seen.insert(actor);
        if (i == 0) {
            leftBehind = actor;
            // The view id is taken from the block belonging to this actor number. Handing the
            // number out again would let a newcomer create ids that collide with the object still
            // in the room.
            s.say(2, Instantiate{actor * kViewIdsPerActor + 1,
                                 "Player Cars/x",
                                 false,
                                 {},
                                 {},
                                 Ownership::Fixed,
                                 SyncMode::Unreliable,
                                 0,
                                 {}});
        }
        s.say(2, LeaveRoom{});
        // Spaces the passes 10 ms apart on the server's clock, 26 s over the whole loop, without
        // running a tick.
        s.now += 0.01;
    }
    EXPECT_EQ(s.server.room("R")->members.size(), 1u);
    // A std::set is sorted, so its last element is the highest number handed out; if that one
    // fits, the others do too.
    EXPECT_LE(*seen.rbegin(), kMaxActor) << "view ids of every actor still fit";
    s.hello(3);
    s.say(3, JoinRoom{"R"});
    EXPECT_EQ(s.transport.all<RoomJoined>(3).size(), 1u) << "a newcomer still gets in";
    EXPECT_TRUE(s.transport.all<OpFailed>(3).empty());
}

TEST(RoomServerLimits, TheMemoryBudgetRefusesBufferedCallsServerWideAndRecovers) {
    rooms::ServerLimits limits;
    limits.memoryBudgetBytes = 64 * 1024;
    Server s(limits);
    // Each peer makes a room of its own, R1 and R2, so that the shared budget is filled from two
    // sides.
    for (PeerId p : {1, 2}) {
        s.hello(p);
        s.say(p, CreateRoom{"R" + std::to_string(p), {}});
    }
    auto bufferedCall = [](int i) {
        return Call{1, "m", CallTarget::AllBuffered, {std::string(900, static_cast<char>('a' + i % 26))}};
    };
    int accepted = 0;
    // Even passes speak for peer 1 and odd ones for peer 2. The refusal lists never shrink, so
    // accepted stops growing for good at the first refusal in either room.
    for (int i = 0; i < 200; ++i) {
        s.say(1 + i % 2, bufferedCall(i));
        s.now += 0.02;
        if (s.transport.all<OpFailed>(1).empty() && s.transport.all<OpFailed>(2).empty()) ++accepted;
    }
    EXPECT_GT(accepted, 20);
    // The budget is 65536 bytes and each call carries 900 characters, so at most 72 texts fit even
    // with nothing else counted. Separate budgets of that size would let about twice as many
    // through.
    EXPECT_LT(accepted, 80) << "two rooms share one budget";
    EXPECT_LE(s.server.memory().used(), limits.memoryBudgetBytes);
    auto refusals = s.transport.all<OpFailed>(1);
    ASSERT_FALSE(refusals.empty());
    EXPECT_EQ(refusals.back().code, NetError::ServerFull);
    EXPECT_NE(refusals.back().message.find("memory budget"), std::string::npos);
    EXPECT_TRUE(s.logged("buffered message refused"));

    // Chat keeps working while the budget is spent: lines are relayed, just not kept.
    s.connect(5);
    s.say(5, ChatHello{"1", "talker", ""});
    s.say(5, ChatSubscribe{{"All"}, 0});
    s.say(5, ChatPublish{"All", std::string(1000, 'x')});
    EXPECT_EQ(s.transport.all<ChatMessage>(5).size(), 1u);
    s.connect(6);
    s.say(6, ChatHello{"1", "late", ""});
    s.say(6, ChatSubscribe{{"All"}, 10});
    ASSERT_EQ(s.transport.all<ChatSubscribed>(6).size(), 1u);
    EXPECT_TRUE(s.transport.all<ChatSubscribed>(6)[0].history.empty());

    // A closed room gives its share back.
    s.say(2, LeaveRoom{});
    s.say(1, LeaveRoom{});
    // Both rooms lost their last member, so the count has to return to exactly zero; anything left
    // over would shrink the budget for later rooms.
    EXPECT_EQ(s.server.memory().used(), 0u);
    s.say(1, CreateRoom{"again", {}});
    // Peer 1 already has refusals on record from the loop, so the check below compares counts
    // instead of asking for an empty list.
    auto before = s.transport.all<OpFailed>(1).size();
    s.say(1, bufferedCall(0));
    EXPECT_EQ(s.transport.all<OpFailed>(1).size(), before);
}

} // namespace
} // namespace vl::test
