// The test executor's controls, used the way game tests will use them: to show that reads are
// awaited one after another, that saves are not awaited, and how a failing path is handled.
#include "CloudTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vl::test {
namespace {

// Runs database calls as a signed-in guest against an embedded backend and steers them through the
// world's executor. Each fixture test sets a control first, then spawns a coroutine or awaits a
// call, and pumps until the executor reaches the state to be checked. The directory is declared
// before the host and the host before the world, so destruction runs the other way and the world
// goes first. The last test needs no fixture: it destroys a SerialExecutor with requests still
// queued and counts their answers.
class ExecutorControls : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<BackendHost>(BackendKind::Embedded, dir_.file("backend"));
        world_ = std::make_unique<ClientWorld>(host_->transport(), dir_.file("session.json"), true);
        uid_ = world_->await(world_->auth().signInAsGuest()).uid;
    }
    std::size_t submittedOf(const std::string& op) {
        std::size_t n = 0;
        for (const auto& r : world_->executor().submitted())
            n += r.op == op;
        return n;
    }
    std::string at(const std::string& rel) { return "users/" + uid_ + "/" + rel; }

    TempDir dir_;
    std::unique_ptr<BackendHost> host_;
    std::unique_ptr<ClientWorld> world_;
    std::string uid_;
};

// The paths are taken by value so that the coroutine frame owns them across suspensions; db and
// seen are references and must outlive the task.
Task<void> readTwo(Database& db, std::string a, std::string b, std::vector<std::string>& seen) {
    auto first = co_await db.ref(a).get();
    seen.push_back(first.key());
    auto second = co_await db.ref(b).get();
    seen.push_back(second.key());
}

TEST_F(ExecutorControls, HeldReadShowsTheNextReadWaitsForIt) {
    world_->executor().hold({cloud_op::get, at("Genel")});
    std::vector<std::string> seen;
    world_->spawn(readTwo(world_->db(), at("Genel"), at("Chest"), seen));
    world_->pumpUntil([&] { return world_->executor().holding(); });
    // One more pump gives a second read the chance to be issued, so the count of 1 below means
    // something.
    world_->pump();
    EXPECT_EQ(submittedOf(cloud_op::get), 1u); // the second read has not been issued
    EXPECT_TRUE(seen.empty());
    world_->executor().release();
    world_->pumpUntil([&] { return seen.size() == 2; });
    EXPECT_EQ(seen, (std::vector<std::string>{"Genel", "Chest"}));
    EXPECT_EQ(submittedOf(cloud_op::get), 2u);
}

// Hands the pending write out through a reference, so the test can look at it after the coroutine
// has moved on.
Task<void> saveAndGoOn(Database& db, std::string path, bool& wentOn, Deferred<Unit>& write) {
    write = db.ref(path).set(2000); // started, not awaited
    wentOn = true;
    co_await db.ref(path + "Other").set(1);
}

TEST_F(ExecutorControls, NeverCompletingWriteShowsTheCallerDidNotWait) {
    world_->executor().neverComplete({cloud_op::set, at("Genel/Currency")});
    bool wentOn = false;
    Deferred<Unit> write;
    world_->spawn(saveAndGoOn(world_->db(), at("Genel/Currency"), wentOn, write));
    world_->pumpUntil([&] { return world_->executor().completedCount() >= 2; }); // sign-in and the other set
    EXPECT_TRUE(wentOn);
    EXPECT_FALSE(write.done());
    EXPECT_EQ(world_->executor().droppedCount(), 1u);
    // The control names only the set operation, so this get on the same path goes through and
    // shows that nothing was stored.
    EXPECT_FALSE(world_->await(world_->db().ref(at("Genel/Currency")).get()).exists());
}

TEST_F(ExecutorControls, FailureInjectedByPathReachesTheCallerAndTheLog) {
    // The control names a parent path and the write below goes two levels deeper, so a failure
    // covers the whole subtree.
    world_->executor().fail({"", at("QuillmarkOrtak/Car")}, "The disk is full.");
    EXPECT_EQ(world_->failure(world_->db().ref(at("QuillmarkOrtak/Car/Kesh/KeshOwned")).set(1)),
              "The disk is full.");
    EXPECT_TRUE(world_->log().contains("The disk is full.", LogLevel::Warning));
    // Other paths, and a sibling whose name merely starts the same, are untouched.
    world_->await(world_->db().ref(at("QuillmarkOrtak/Cards")).set(1));
    world_->await(world_->db().ref(at("Genel/Cup")).set(1));
    world_->executor().clearControls();
    world_->await(world_->db().ref(at("QuillmarkOrtak/Car/Kesh/KeshOwned")).set(1));
}

} // namespace
} // namespace vl::test

namespace vl::test {
namespace {

// A service that answers slowly, like one behind a dying connection.
class SlowTransport : public CloudTransport {
public:
    // The counter belongs to the test because the transport is moved into the executor and is gone
    // when the count is read.
    explicit SlowTransport(std::atomic<int>& sent) : sent_(sent) {}
    CloudReply exchange(const CloudRequest&) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ++sent_;
        return CloudReply{};
    }

private:
    std::atomic<int>& sent_;
};

TEST(SerialExecutorShutdown, DrainsForABoundedTimeAndAnswersEveryRequest) {
    // Declared outside the block below, since callbacks still raise these counters while the
    // executor is being destroyed.
    std::atomic<int> sent{0}, answered{0}, unsent{0};
    auto transport = std::make_unique<SlowTransport>(sent);
    {
        // 30 requests at 100 ms each need about 3 s, far more than the 250 ms allowed, so some
        // must be left unsent.
        SerialExecutor exec(std::move(transport), std::chrono::milliseconds(250));
        for (int i = 0; i < 30; ++i)
            exec.submit({cloud_op::set, {}, {{"path", "a"}}}, [&](CloudReply r) {
                ++answered;
                if (r.errorMessage() == "The game closed before this request was sent.") ++unsent;
            });
    }
    EXPECT_EQ(answered, 30);
    EXPECT_GE(sent, 1);
    // Each request is either sent or told it was not; a request counted twice or lost would break
    // the sum.
    EXPECT_EQ(sent + unsent, 30);
    EXPECT_GT(unsent, 0);
}

} // namespace
} // namespace vl::test
