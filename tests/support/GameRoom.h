#pragma once
// Game worlds of several players in one room over the in-process transport, stepped in
// lock-step with the room host: the fixture of the game's online scenario tests.
#include "engine/core/World.h"
#include "engine/net/LocalNetwork.h"
#include "engine/net/NetSystem.h"
#include "server/rooms/LocalRoomHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vl::test {

// One player's world on a manual clock, its log captured.
struct RoomPlayer {
    explicit RoomPlayer(const std::string& nick) {
        WorldOptions o = WorldOptions::scripted(time);
        o.name = nick;
        world = std::make_unique<World>(std::move(o));
        world->log().capture(true);
    }
    // Gives the world its rooms client on the room's network.
    void connectTo(net::LocalNetwork& network) {
        net::NetSystem::install(*world).rooms().setLinkFactory(network.linkFactory());
    }
    net::NetClient& client() { return *world->services().get<net::NetClient>(); }

    std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>();
    std::unique_ptr<World> world;
};

// The room host and its players; a frame is 20 ms of network, host and every player's world.
struct GameRoom {
    GameRoom() : host(log, network) { log.setSink({}); }
    void frame() {
        network.advance(0.02);
        host.step();
        for (auto* p : players) {
            p->time->advance(0.02);
            p->world->tick(0.02f);
        }
    }
    bool until(const std::function<bool()>& cond, int frames) {
        for (int i = 0; i < frames && !cond(); ++i)
            frame();
        return cond();
    }
    Log log;
    net::LocalNetwork network;
    rooms::LocalRoomHost host;
    std::vector<RoomPlayer*> players;
};

} // namespace vl::test
