// The in-process transport under bad conditions: unreliable ticks are lost and reordered, yet
// a reader never goes back to an older tick; reliable events keep their order; same seed, same run.
#include "engine/net/LocalNetwork.h"
#include "engine/net/NetClient.h"
#include "server/rooms/LocalRoomHost.h"

#include <gtest/gtest.h>

namespace vl::net {
namespace {

struct World {
    explicit World(std::uint64_t seed) : network(seed), host(log, network) {
        log.setSink({});
        network.setConditions({0.03, 0.06, 0.3});
    }
    NetClient& add(const std::string& nick) {
        clients.push_back(std::make_unique<NetClient>(log, network.clock()));
        clients.back()->setLinkFactory(network.linkFactory());
        clients.back()->setNickname(nick);
        return *clients.back();
    }
    void step() {
        network.advance(0.01);
        host.step();
        for (auto& c : clients)
            c->service();
    }
    bool until(const std::function<bool()>& cond) {
        for (int i = 0; i < 3000 && !cond(); ++i)
            step();
        return cond();
    }
    Log log;
    LocalNetwork network;
    rooms::LocalRoomHost host;
    std::vector<std::unique_ptr<NetClient>> clients;
};

// Runs a room of two over a lossy, jittery network and returns what the reader saw.
std::vector<int> lossyRun(std::uint64_t seed, std::vector<int>* callOrder = nullptr) {
    World w(seed);
    NetClient& a = w.add("a");
    NetClient& b = w.add("b");
    a.connect();
    b.connect();
    EXPECT_TRUE(w.until([&] { return a.isConnectedAndReady() && b.isConnectedAndReady(); }));
    a.joinOrCreateRoom("R", {});
    EXPECT_TRUE(w.until([&] { return a.inRoom(); }));
    b.joinOrCreateRoom("R", {});
    EXPECT_TRUE(w.until([&] { return b.inRoom(); }));
    auto car = a.instantiate("car", {}, {}, {});
    int tick = 0;
    car->addObserver([&](NetStream& s) { s.write(++tick); });
    EXPECT_TRUE(w.until([&] { return b.view(car->id()) != nullptr; }));
    std::vector<int> seen;
    b.view(car->id())->addObserver([&](NetStream& s) { seen.push_back(s.readInt()); });
    std::vector<int> calls;
    b.registerSceneView(1)->onCall(
        "n", [&](const CallInfo&, const NetArgs& args) { calls.push_back(std::get<std::int32_t>(args[0])); });
    auto ctl = a.registerSceneView(1);
    ctl->onCall("n", [](const CallInfo&, const NetArgs&) {});
    for (int i = 0; i < 100; ++i) {
        ctl->call("n", CallTarget::Others, {std::int32_t{i}});
        w.step();
    }
    EXPECT_TRUE(w.until([&] { return calls.size() == 100; }));
    if (callOrder) *callOrder = calls;
    return seen;
}

TEST(LocalNetwork, LostAndReorderedTicksNeverGoBackwards) {
    std::vector<int> calls;
    auto seen = lossyRun(11, &calls);
    ASSERT_GT(seen.size(), 10u);
    for (std::size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]) << "at " << i;
    // Some ticks were lost or overtaken (the reader skipped values).
    EXPECT_LT(seen.size(), static_cast<std::size_t>(seen.back()));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(calls[i], i) << "reliable calls keep their order";
}

TEST(LocalNetwork, TheSameSeedGivesTheSameRun) {
    EXPECT_EQ(lossyRun(5), lossyRun(5));
}

TEST(LocalNetwork, ConnectingWithoutAServerFails) {
    Log log;
    log.setSink({});
    LocalNetwork net;
    net.setServerListening(false);
    NetClient c(log, net.clock());
    c.setLinkFactory(net.linkFactory());
    struct Cb : NetCallbacks {
        DisconnectCause cause = DisconnectCause::None;
        void onDisconnected(DisconnectCause c) override { cause = c; }
    } cb;
    c.addCallbacks(cb);
    ASSERT_TRUE(c.connect());
    c.service();
    EXPECT_EQ(cb.cause, DisconnectCause::ConnectFailed);
    EXPECT_EQ(c.state(), NetState::Disconnected);
}

} // namespace
} // namespace vl::net
