// The game's start-up choice of services: which backend and room host the environment names,
// and a world that reaches both through its services once they are installed.
#include "GameServices.h"
#include "CloudTestSupport.h"
#include "engine/net/NetClient.h"

#include <gtest/gtest.h>
#include <map>

namespace vl::app {
namespace {

// The returned lookup owns its map by move, so it stays valid after the caller's temporary is
// gone. A name that isn't in the map yields an empty string, so the code under test sees an unset
// variable and an empty one alike.
EnvLookup envOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) {
        auto it = vars.find(name);
        return it == vars.end() ? std::string() : it->second;
    };
}

TEST(GameServices, EnvironmentChoosesTheBackendAndTheRoomHost) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string address; // empty: in-process
        int port;
        std::string cloudUrl;
    };
    const Case cases[] = {
        {{}, "", 5056, ""},
        {{{"VL_ROOMS_ADDRESS", "rooms.example"}}, "rooms.example", 5056, ""},
        {{{"VL_ROOMS_ADDRESS", "10.0.0.2:6000"}}, "10.0.0.2", 6000, ""},
        {{{"VL_ROOMS_ADDRESS", "10.0.0.2"}, {"VL_ROOMS_PORT", "7000"}}, "10.0.0.2", 7000, ""},
        {{{"VL_ROOMS_ADDRESS", "[::1]:6001"}}, "::1", 6001, ""},
        {{{"VL_ROOMS_ADDRESS", "::1"}}, "::1", 5056, ""},
        {{{"VL_CLOUD_URL", "https://cloud.example"}}, "", 5056, "https://cloud.example"},
    };
    for (const auto& c : cases) {
        auto s = OnlineSetup::fromEnvironment("/data", envOf(c.env));
        // Stops the test on a failed parse, since the lines below dereference the result.
        ASSERT_TRUE(s) << s.error();
        EXPECT_EQ(s->rooms.address, c.address);
        EXPECT_EQ(s->rooms.inProcess(), c.address.empty());
        EXPECT_EQ(s->rooms.port, c.port);
        EXPECT_EQ(s->cloud.serverUrl, c.cloudUrl);
        EXPECT_EQ(s->cloud.embedded(), c.cloudUrl.empty());
    }
}

TEST(GameServices, MalformedRoomAddressOrPortIsAnErrorNamingTheVariable) {
    // The first two ports lie just outside 1 to 65535 or well past it, "12ab" starts with digits
    // but does not end with them, and ":6000" has no host. The last case sets the port without an
    // address, so the port is checked even when the rooms would run in-process.
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"VL_ROOMS_ADDRESS", "host:0"}}, "VL_ROOMS_ADDRESS"},
        {{{"VL_ROOMS_ADDRESS", "host:99999"}}, "VL_ROOMS_ADDRESS"},
        {{{"VL_ROOMS_ADDRESS", "host:12ab"}}, "VL_ROOMS_ADDRESS"},
        {{{"VL_ROOMS_ADDRESS", ":6000"}}, "VL_ROOMS_ADDRESS"},
        {{{"VL_ROOMS_PORT", "-1"}}, "VL_ROOMS_PORT"},
    };
    for (const auto& [env, variable] : cases) {
        auto s = OnlineSetup::fromEnvironment("/data", envOf(env));
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().find(variable), std::string::npos) << s.error();
    }
}

// A scripted world with the online services installed as the game does it. Members are destroyed
// in reverse order, so the world goes first, while its time source and the folder holding its data
// still exist.
struct GameWorld {
    explicit GameWorld(const EnvLookup& env) {
        auto options = WorldOptions::scripted(time);
        world = std::make_unique<World>(std::move(options));
        // Capturing starts before installOnline(), because the tests look for the lines logged
        // during installation.
        world->log().capture(true);
        world->scenes().add("initScene", [](Scene&) {});
        world->scenes().loadNow(0);
        auto setup = OnlineSetup::fromEnvironment(dir.file("user-data"), env);
        installOnline(*world, *setup);
    }
    // Moves the scripted clock and ticks by the same 0.02 s, so the time source and the frame step
    // agree.
    void frame() {
        time->advance(0.02);
        world->tick(0.02f);
    }
    // Cloud replies come from the client's worker thread, so the loop also waits a little.
    bool until(const std::function<bool()>& cond) {
        // Gives up after 20000 frames, which is 400 s of game time but at least 2 s of real time
        // for the worker thread. The condition is evaluated once more on return, so it must be
        // repeatable and free of side effects.
        for (int i = 0; i < 20000 && !cond(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return cond();
    }
    // Dereferences the lookup, so it may be called only once installOnline() has registered the
    // client; the same holds for rooms().
    CloudClient& cloud() { return *world->services().get<CloudClient>(); }
    net::NetClient& rooms() { return *world->services().get<net::NetClient>(); }

    test::TempDir dir;
    std::shared_ptr<ManualTimeSource> time = std::make_shared<ManualTimeSource>();
    std::unique_ptr<World> world;
};

TEST(GameServices, OfflineWorldReachesTheEmbeddedBackendAndTheInProcessRoomHost) {
    GameWorld g(envOf({}));
    EXPECT_TRUE(g.world->log().contains("cloud: the embedded backend on", LogLevel::Message));
    EXPECT_TRUE(g.world->log().contains("rooms: the in-process room host", LogLevel::Message));
    ASSERT_NE(g.world->services().get<LocalRoomsSystem>(), nullptr);

    // The room host answers the world's own rooms client inside the world's frames.
    g.rooms().setNickname("driver");
    ASSERT_TRUE(g.rooms().connect());
    ASSERT_TRUE(g.until([&] { return g.rooms().isConnectedAndReady(); }));
    ASSERT_TRUE(g.rooms().joinOrCreateRoom("offline", {}));
    ASSERT_TRUE(g.until([&] { return g.rooms().inRoom(); }));
    // Looks at the host from the server's side, which shows that the room was created in this
    // world's own server.
    EXPECT_EQ(g.world->services().get<LocalRoomsSystem>()->server().roomCount(), 1u);

    // The cloud client keeps the database in the user's data folder.
    std::int64_t coins = -1;
    bool done = false;
    // The lambda captures nothing and takes its references as parameters: the lambda object dies
    // with this statement while the coroutine is still suspended, and captures would die with it.
    // The flag is set last, so once done is true the value in coins is final.
    g.world->tasks().spawn([](CloudClient& c, std::int64_t& out, bool& d) -> Task<void> {
        AuthUser u = co_await c.auth().signInAsGuest();
        auto ref = c.database().ref("users/" + u.uid + "/QuillmarkOrtak/Genel/Currency");
        co_await ref.set(2000);
        out = (co_await ref.get()).value().asInt();
        d = true;
    }(g.cloud(), coins, done));
    ASSERT_TRUE(g.until([&] { return done; }));
    EXPECT_EQ(coins, 2000);
    // The same folder that the GameWorld constructor passed to fromEnvironment().
    EXPECT_TRUE(std::filesystem::exists(g.dir.file("user-data/cloud.db")));
}

TEST(GameServices, ServedBackendIsReachedThroughTheConfiguredUrl) {
    // Declared before the world so that teardown runs backwards: the world goes before the backend
    // it talks to, and the backend before its data folder.
    test::TempDir serverDir;
    test::BackendProcess backend(serverDir.file("data"));
    backend.start();
    // Nothing has to listen on port 1, as this test never calls connect() on the rooms client; it
    // checks which address was chosen.
    GameWorld g(envOf({{"VL_CLOUD_URL", backend.url()}, {"VL_ROOMS_ADDRESS", "127.0.0.1:1"}}));
    EXPECT_TRUE(g.world->log().contains("cloud: the served backend at " + backend.url(), LogLevel::Message));
    EXPECT_TRUE(g.world->log().contains("rooms: the room server at 127.0.0.1:1", LogLevel::Message));
    EXPECT_EQ(g.world->services().get<LocalRoomsSystem>(), nullptr);
    EXPECT_EQ(g.rooms().settings().port, 1);
    std::optional<std::string> status;
    // The empty optional doubles as the "not answered yet" state, so no separate flag is needed.
    g.world->tasks().spawn([](CloudClient& c, std::optional<std::string>& s) -> Task<void> {
        s = co_await c.auth().checkReadiness();
    }(g.cloud(), status));
    ASSERT_TRUE(g.until([&] { return status.has_value(); }));
    EXPECT_EQ(*status, "available");
    EXPECT_FALSE(std::filesystem::exists(g.dir.file("user-data/cloud.db")));
}

} // namespace
} // namespace vl::app
