// What another client sends cannot take this client down: wrong-shaped call arguments, a
// throwing handler, observers that add and remove observers while they run.
#include "tests/net/Harness.h"

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace vl::net;

TEST(ClientSafety, WrongShapedArgumentsAndThrowingHandlersAreContained) {
    Harness h(Transport::InProcess);
    NetClient& a = h.addClient("a");
    NetClient& b = h.addClient("b");
    ASSERT_TRUE(enterRoom(h, a, "R"));
    ASSERT_TRUE(enterRoom(h, b, "R"));
    auto va = a.registerSceneView(1);
    auto vb = b.registerSceneView(1);
    std::vector<int> got;
    vb->onCall("Spawned", [&](const CallInfo&, const NetArgs& args) {
        got.push_back(argOr<std::int32_t>(args, 0, -1));
        (void)std::get<std::string>(args.at(1)); // a careless handler
    });
    va->onCall("Spawned", [](const CallInfo&, const NetArgs&) {});
    va->call("Spawned", CallTarget::Others, {std::string("not an int")});
    va->call("Spawned", CallTarget::Others, {std::int32_t{7}, std::string("fine")});
    ASSERT_TRUE(h.until([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<int>{-1, 7}));
    EXPECT_TRUE(h.log.contains("call 'Spawned' from actor 1 on view 1 failed", LogLevel::Error));
    EXPECT_TRUE(b.inRoom());
}

TEST(ClientSafety, ObserversMayChangeTheObserverListWhileTheyRun) {
    Harness h(Transport::InProcess);
    NetClient& a = h.addClient("a");
    NetClient& b = h.addClient("b");
    ASSERT_TRUE(enterRoom(h, a, "R"));
    ASSERT_TRUE(enterRoom(h, b, "R"));
    auto car = a.instantiate("car", {}, {}, {});
    int first = 0, second = 0, third = 0;
    int handle = 0;
    handle = car->addObserver([&](NetStream& s) {
        s.write(++first);
        car->removeObserver(handle); // once only
        car->addObserver([&](NetStream& s2) { s2.write(++third); });
    });
    car->addObserver([&](NetStream& s) { s.write(++second); });
    ASSERT_TRUE(h.until([&] { return third >= 3; }));
    EXPECT_EQ(first, 1);
    EXPECT_GE(second, 3);
    EXPECT_EQ(car->observerCount(), 2u);
    EXPECT_TRUE(h.until([&] { return b.view(car->id()) != nullptr; }));
}

} // namespace
} // namespace vl::test
