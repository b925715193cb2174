// The cloud client inside a running world: awaited results resume on the world's main thread
// during its ticks, and the embedded backend is what a game with no server configured gets.
#include "engine/core/World.h"
#include "CloudTestSupport.h"
#include "server/backend/CloudSetup.h"

#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace vl::test {
namespace {

// The coroutine fills this through a reference while the test body polls it, so the object has to
// stay alive until the task has finished.
struct Progress {
    std::vector<std::thread::id> resumedOn;
    std::int64_t coins = 0;
    bool done = false;
};

// Both parameters are references kept across suspensions. A thread id is pushed after each of the
// three awaits, and done is set last, so a true done means coins and all three ids are in place.
Task<void> signInAndSave(CloudClient& cloud, Progress& p) {
    AuthUser u = co_await cloud.auth().signInAsGuest();
    p.resumedOn.push_back(std::this_thread::get_id());
    // The path needs the uid, so sign-in has to complete before the reference can be built.
    auto coins = cloud.database().ref("users/" + u.uid + "/QuillmarkOrtak/Genel/Currency");
    co_await coins.set(2000);
    p.resumedOn.push_back(std::this_thread::get_id());
    p.coins = (co_await coins.get()).value().asInt();
    p.resumedOn.push_back(std::this_thread::get_id());
    p.done = true;
}

// Taking done by reference lets the loop see the change a task makes inside tick. The cap means at
// least 20 s of sleeping (100000 times 200 microseconds), after which it returns even if done is
// still false, so callers check the result themselves.
void tickUntil(World& world, const bool& done) {
    for (int i = 0; i < 100000 && !done; ++i) {
        world.tick(0.016f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST(CloudInWorld, AwaitsResumeOnTheMainThreadDuringTicks) {
    TempDir dir;
    World world;
    auto env = [](const char*) { return std::string(); }; // no server configured
    CloudSetup setup = CloudSetup::fromEnvironment(dir.file("user-data"), env);
    ASSERT_TRUE(setup.embedded());
    world.services().put<CloudClient>(std::shared_ptr<CloudClient>(makeCloudClient(setup, world.log())));
    Progress p;
    world.tasks().spawn(signInAndSave(*world.services().get<CloudClient>(), p));
    tickUntil(world, p.done);
    ASSERT_TRUE(p.done);
    EXPECT_EQ(p.coins, 2000);
    for (auto id : p.resumedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_TRUE(std::filesystem::exists(dir.file("user-data/cloud.db")));
    EXPECT_TRUE(std::filesystem::exists(setup.sessionFile()));
}

TEST(CloudInWorld, EmbeddedBackendOnADamagedFileReportsUnavailable) {
    TempDir dir;
    // An ofstream does not create missing folders, so this comes first. The stream below is a
    // temporary and closes at the end of its statement, before the backend opens the file.
    std::filesystem::create_directories(dir.file("user-data"));
    { std::ofstream(dir.file("user-data/cloud.db")) << "not a database"; }
    World world;
    world.log().setSink({});
    world.log().capture(true);
    CloudSetup setup;
    setup.dataDir = dir.file("user-data");
    auto cloud = makeCloudClient(setup, world.log());
    std::optional<std::string> status;
    bool done = false;
    // The lambda captures nothing on purpose: the closure is a temporary that dies with this
    // statement, while the coroutine resumes in later ticks. Parameters live in the coroutine
    // frame, so the references passed in stay usable.
    world.tasks().spawn([](CloudClient& c, std::optional<std::string>& s, bool& d) -> Task<void> {
        s = co_await c.auth().checkReadiness();
        d = true;
    }(*cloud, status, done));
    tickUntil(world, done);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, "unavailable");
    EXPECT_TRUE(world.log().contains("embedded backend cannot start", LogLevel::Error));
}

} // namespace
} // namespace vl::test
