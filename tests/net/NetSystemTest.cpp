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

// A networked car's part: looks at its view when created, streams through it and handles "Hit".
struct CarPart : Component {
    int seenView = -1;
    bool seenMine = false;
    bool registerLate = false; // registers its handler at its first frame instead
    std::shared_ptr<std::vector<std::string>> hits = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<int> observerRuns = std::make_shared<int>(0);
    std::string label = "part";

protected:
    void onCreated() override {
        NetObject* o = NetObject::of(*this);
        if (!o) return;
        seenView = o->viewId();
        seenMine = o->isMine();
        o->addObserver(*this, [runs = observerRuns](NetStream& s) {
            ++*runs;
            if (s.hasMore())
                s.readInt();
            else
                s.write(1);
        });
        if (!registerLate) listen(*o);
    }
    void onFirstFrame() override {
        if (registerLate)
            if (NetObject* o = NetObject::of(*this)) listen(*o);
    }

private:
    void listen(NetObject& o) {
        o.onCall(*this, "Hit", [this](const CallInfo& i, const NetArgs&) {
            hits->push_back(label + " from " + std::to_string(i.sender));
        });
    }
};

struct LifetimeFixture : ::testing::Test {
    Fixture f;
    Player a{f.net, "alice"}, b{f.net, "bob"};
    void SetUp() override {
        f.players = {&a, &b};
        for (Player* p : f.players) {
            p->world->templates().add("Player Cars/sedan", [](Entity& root) {
                auto& body = root.add<CarPart>();
                body.label = "body";
                body.registerLate = true; // registers after "wheels", yet runs first
                auto& wheels = root.add<CarPart>();
                wheels.label = "wheels";
                wheels.hits = body.hits; // one record of the object's handlers
            });
            // The scene's own networked object: a fixed view tied to its entity.
            p->world->scenes().add("Track", [](Scene& s) {
                Entity& e = s.world().createEntity("controller");
                NetObject::attachSceneView(e, 5);
                e.add<CarPart>().label = "controller";
            });
        }
        for (Player* p : f.players) {
            p->client().connect();
            ASSERT_TRUE(f.until([&] { return p->client().isConnectedAndReady(); }));
            p->client().joinOrCreateRoom("R", {});
            ASSERT_TRUE(f.until([&] { return p->client().inRoom(); }));
        }
    }
    NetSystem& system(Player& p) { return *p.world->system<NetSystem>(); }
};

TEST_F(LifetimeFixture, ComponentsSeeTheirViewWhenCreatedAndCallsReachEachHandlerInComponentOrder) {
    auto car = a.client().instantiate("Player Cars/sedan", {}, {}, {});
    ASSERT_TRUE(car);
    ASSERT_TRUE(f.until([&] { return system(b).object(car->id()) != nullptr; }));
    for (Player* p : {&a, &b}) {
        auto* part = system(*p).component<CarPart>(car->id());
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->seenView, car->id());
        EXPECT_EQ(part->seenMine, p == &a) << "ownership is known in the creation hook";
        EXPECT_EQ(system(*p).entity(car->id()), &part->entity());
    }
    f.frame();
    ASSERT_TRUE(b.client().view(car->id())->call("Hit", CallTarget::AllInRoomOrder, {}));
    auto* body = system(a).component<CarPart>(car->id());
    ASSERT_TRUE(f.until([&] { return body->hits->size() == 2; }));
    EXPECT_EQ(*body->hits, (std::vector<std::string>{"body from 2", "wheels from 2"}))
        << "every handler of the name, in component order, stamped with the sender";
}

TEST_F(LifetimeFixture, ALocallyDestroyedObjectReleasesItsViewAndItsObserversNeverRunAgain) {
    auto car = a.client().instantiate("Player Cars/sedan", {}, {}, {});
    ASSERT_TRUE(f.until([&] { return system(b).object(car->id()) != nullptr; }));
    auto* watcher = system(b).component<CarPart>(car->id());
    ASSERT_TRUE(f.until([&] { return *watcher->observerRuns > 3; }));
    auto runs = watcher->observerRuns;
    auto hits = watcher->hits;
    b.world->destroy(watcher->entity());
    f.frame();
    const int runsAtDestruction = *runs;
    EXPECT_EQ(b.client().view(car->id()), nullptr);
    EXPECT_EQ(system(b).object(car->id()), nullptr);
    car->call("Hit", CallTarget::All, {});
    for (int i = 0; i < 20; ++i)
        f.frame();
    EXPECT_EQ(*runs, runsAtDestruction) << "no observer runs after its component is gone";
    EXPECT_TRUE(hits->empty());

    // A part destroyed on its own takes its observer with it; the object keeps the others.
    auto* mine = system(a).object(car->id());
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(car->observerCount(), 2u);
    a.world->destroy(*mine->entity().get<CarPart>());
    f.frame();
    EXPECT_EQ(car->observerCount(), 1u);
}

TEST_F(LifetimeFixture, AReloadedSceneRegistersItsViewAfreshAndTheOldHandlersAreGone) {
    for (Player* p : {&a, &b}) {
        p->world->scenes().loadNow(p->world->scenes().indexOf("Track"));
    }
    auto firstHits = system(a).component<CarPart>(5)->hits;
    a.world->scenes().reload();
    f.frame();
    auto* controller = system(a).component<CarPart>(5);
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(controller->hits, firstHits) << "a new object";
    auto view = a.client().view(5);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->observerCount(), 1u) << "the reloaded scene's view starts clean";
    EXPECT_EQ(view->callHandlerCount("Hit"), 1u);
    ASSERT_TRUE(b.client().view(5)->call("Hit", CallTarget::Others, {}));
    ASSERT_TRUE(f.until([&] { return !controller->hits->empty(); }));
    EXPECT_EQ(*controller->hits, std::vector<std::string>{"controller from 2"});
    EXPECT_TRUE(firstHits->empty());
}

} // namespace
} // namespace vl::net
