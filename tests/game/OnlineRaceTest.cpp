// Two game worlds in one room over the in-process transport (with latency, jitter and loss):
// the master loads the race for both, each sees the other's car, a remote copy follows its
// owner, drift points travel in the score stream, a leaver's car disappears, and a hostile
// peer's non-finite states, forged hits and oversized bubbles change nothing.
#include "engine/net/LocalNetwork.h"
#include "engine/net/NetStream.h"
#include "engine/net/NetSystem.h"
#include "game/content/GameScenes.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/template/Drav_PlayerManager.h"
#include "game/vehicle/netplay/Qelv_NetplaySync.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "tests/support/GameRoom.h"

#include <gtest/gtest.h>

namespace {
using namespace vl;

struct RacePlayer : test::RoomPlayer {
    RacePlayer(net::LocalNetwork& network, const std::string& nick) : RoomPlayer(nick) {
        World::Scope scope(*world);
        connectTo(network);
        GameScenes::Register(*world);
        world->scenes().loadNow(1);
        client().setNickname(nick);
    }
    Drav_GameplayManager* race() {
        World::Scope scope(*world);
        return Drav_GameplayManager::Instance();
    }
};

struct Room : test::GameRoom {
    bool until(const std::function<bool()>& cond, int frames = 3000) { return GameRoom::until(cond, frames); }
    void join(RacePlayer& p) {
        players.push_back(&p);
        p.client().connect();
        ASSERT_TRUE(until([&] { return p.client().isConnectedAndReady(); }));
        p.client().joinRandomRoom();
        until([&] { return p.client().inRoom() || p.client().state() == net::NetState::ConnectedToServer; },
              200);
        if (!p.client().inRoom()) p.client().joinOrCreateRoom("race", {});
        ASSERT_TRUE(until([&] { return p.client().inRoom(); }));
        if (p.client().isMaster()) p.client().loadScene({2, ""});
        ASSERT_TRUE(until([&] { return p.race() && p.race()->currentPlayerCar; }));
    }
};

Qelv_CarController* carOf(RacePlayer& p, int viewId) {
    auto* sys = p.world->system<net::NetSystem>();
    return sys ? sys->component<Qelv_CarController>(viewId) : nullptr;
}

TEST(OnlineRace, TwoPlayersMeetAndTheCopyFollowsItsOwner) {
    Room room;
    room.network.setConditions({0.05, 0.02, 0.05});
    RacePlayer a(room.network, "alice"), b(room.network, "bob");
    room.join(a);
    room.join(b);
    EXPECT_EQ(a.world->scenes().activeName(), "Scene_1");
    EXPECT_EQ(b.world->scenes().activeName(), "Scene_1");
    const int aCar = a.race()->localCarViewId, bCar = b.race()->localCarViewId;
    ASSERT_TRUE(room.until(
        [&] { return a.race()->allNetworkPlayers.size() == 2 && b.race()->allNetworkPlayers.size() == 2; }));
    EXPECT_TRUE(b.race()->allNetworkPlayers.contains(aCar));
    EXPECT_TRUE(a.race()->allNetworkPlayers.contains(bCar));

    // Alice drives off; Bob's copy of her car follows within 1 m and 3 degrees.
    auto* own = carOf(a, aCar);
    ASSERT_TRUE(own);
    for (int i = 0; i < 250; ++i) {
        own->throttleInput_V = 1;
        room.frame();
    }
    auto* copy = carOf(b, aCar);
    ASSERT_TRUE(copy);
    double worst = 0, worstAngle = 0;
    for (int i = 0; i < 100; ++i) {
        room.frame();
        worst =
            std::max<double>(worst, (copy->transform().position() - own->transform().position()).length());
        worstAngle =
            std::max<double>(worstAngle, angle(copy->transform().rotation(), own->transform().rotation()));
    }
    EXPECT_LT(worst, 1.0);
    EXPECT_LT(worstAngle, 3.0);

    // A drift banked on Alice's side shows on Bob's.
    a.world->system<net::NetSystem>()->component<Drav_PlayerManager>(aCar)->totalDriftPoints = 1234;
    auto* seen = b.world->system<net::NetSystem>()->component<Drav_PlayerManager>(aCar);
    ASSERT_TRUE(room.until([&] { return seen->SubTotalPoints() == 1234; }));

    // Bob leaves: his car disappears from Alice's ranking.
    b.client().leaveRoom();
    EXPECT_TRUE(room.until([&] { return a.race()->allNetworkPlayers.size() == 1 && !carOf(a, bCar); }));
}

TEST(OnlineRace, AHostilePeerChangesNothing) {
    Room room;
    RacePlayer a(room.network, "alice"), b(room.network, "mallory");
    room.join(a);
    room.join(b);
    const int aCar = a.race()->localCarViewId, bCar = b.race()->localCarViewId;
    ASSERT_TRUE(room.until([&] { return a.race()->allNetworkPlayers.size() == 2; }));
    auto* sysB = b.world->system<net::NetSystem>();
    auto* sysA = a.world->system<net::NetSystem>();
    auto* victim = sysA->component<Qelv_CarController>(aCar);
    const Vec3 before = victim->transform().position();
    // A forged hit on Alice's car from a car that is nowhere near it.
    sysB->object(aCar)->call("SyncCollision", net::CallTarget::Others, {aCar, Vec3{1e9f, 1e9f, 0}});
    // A horn and an oversized bubble with markup on Alice's car.
    sysB->object(aCar)->call("Send3DChatNet", net::CallTarget::Others, {aCar, std::string(5000, 'x')});
    // Non-finite state and a wild gear on Mallory's own car.
    auto* mine = sysB->component<Qelv_CarController>(bCar);
    mine->transform().setPosition({NAN, 0, 0});
    mine->currentGear = 999;
    for (int i = 0; i < 100; ++i)
        room.frame();
    EXPECT_LT((victim->transform().position() - before).length(), 0.5f);
    auto* copy = sysA->component<Qelv_CarController>(bCar);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(std::isfinite(copy->transform().position().x));
    auto* sync = sysA->component<Qelv_NetplaySync>(bCar);
    EXPECT_LE(sync->gear, 5);
    auto* bubble = sysA->component<Wyl_PlayerManager>(aCar);
    EXPECT_TRUE(!bubble->textMsg3D || bubble->textMsg3D->text.empty());
}

TEST(OnlineRace, ChatTextIsCutAndLosesItsMarkup) {
    EXPECT_EQ(Wyl_PlayerManager::CleanChatText("<color=red>hi</color>"), "hi");
    EXPECT_EQ(Wyl_PlayerManager::CleanChatText(std::string(500, 'a')).size(),
              Wyl_PlayerManager::maxChatLength);
}

} // namespace
