// The rooms client inside worlds: serviced each frame, scene loads through the world's scene
// list with the room's events held until the scene is there, objects built from templates.
#include "engine/net/NetSystem.h"
#include "engine/net/LocalNetwork.h"
#include "server/rooms/LocalRoomHost.h"

#include <gtest/gtest.h>

namespace vl::net {
namespace {

struct Player {
    explicit Player(LocalNetwork& net, const std::string& nick) {
        WorldOptions o = WorldOptions::scripted(time);
        o.name = nick;
        world = std::make_unique<World>(std::move(o));
        world->scenes().add("Menu", [](Scene&) {});
        world->scenes().add("Race", [this](Scene&) {
            // The scene's own networked object registers its fixed view while it is built.
            raceController = world->services().get<NetClient>()->registerSceneView(1);
            raceController->onCall("NetworkPlayerSpawned", [this](const CallInfo&, const NetArgs& args) {
                spawnedFor.push_back(std::get<std::int32_t>(args[0]));
            });
        });
        world->templates().add("Player Cars/brz", [](Entity&) {});
        world->scenes().loadNow(0);
        net::NetSystem::install(*world).rooms().setLinkFactory(net.linkFactory());
        client().setNickname(nick);
    }
    NetClient& client() { return *world->services().get<NetClient>(); }
    std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>();
    std::unique_ptr<World> world;
    std::shared_ptr<NetView> raceController;
    std::vector<int> spawnedFor;
};

struct Fixture {
    Fixture() : host(log, net) { log.setSink({}); }
    void frame() {
        net.advance(0.02);
        host.step();
        for (auto* p : players) {
            p->time->advance(0.02);
            p->world->tick(0.02f);
        }
    }
    bool until(const std::function<bool()>& cond) {
        for (int i = 0; i < 500 && !cond(); ++i)
            frame();
        return cond();
    }
    Log log;
    LocalNetwork net;
    rooms::LocalRoomHost host;
    std::vector<Player*> players;
};

TEST(NetSystem, ScenesAndObjectsFollowTheRoomInsideTheWorlds) {
    Fixture f;
    Player a(f.net, "alice"), b(f.net, "bob");
    f.players = {&a, &b};
    a.client().connect();
    ASSERT_TRUE(f.until([&] { return a.client().isConnectedAndReady(); }));
    a.client().joinOrCreateRoom("R", {});
    ASSERT_TRUE(f.until([&] { return a.client().inRoom(); }));
    ASSERT_TRUE(a.client().loadScene({1, ""}));
    ASSERT_TRUE(
        f.until([&] { return a.world->scenes().activeName() == "Race" && !a.client().sceneLoadPending(); }));
    ASSERT_TRUE(a.raceController);
    auto car = a.client().instantiate("Player Cars/brz", {4, 0, 0}, {}, {});
    ASSERT_TRUE(car);
    a.raceController->call("NetworkPlayerSpawned", CallTarget::AllBuffered, {car->id()});

    // Bob joins the running race: the world loads the scene, then the car and the call arrive.
    b.client().connect();
    ASSERT_TRUE(f.until([&] { return b.client().isConnectedAndReady(); }));
    b.client().joinRoom("R");
    ASSERT_TRUE(f.until([&] { return !b.spawnedFor.empty(); }));
    EXPECT_EQ(b.world->scenes().activeName(), "Race");
    EXPECT_EQ(b.spawnedFor, std::vector<int>{car->id()});
    EXPECT_EQ(a.spawnedFor, std::vector<int>{car->id()}) << "the sender's own handler ran at once";
    auto objects = b.world->findAll<NetObject>();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->view()->id(), car->id());
    EXPECT_FLOAT_EQ(objects[0]->transform().position().x, 4.0f);

    a.client().destroy(car->id());
    EXPECT_TRUE(f.until([&] { return b.world->findAll<NetObject>().empty(); }));
}

} // namespace
} // namespace vl::net
