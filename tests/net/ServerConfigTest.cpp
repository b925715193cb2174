#include "server/rooms/ServerConfig.h"

#include <gtest/gtest.h>

#include <map>

namespace vl::rooms {
namespace {

TEST(ServerConfig, DefaultsToLoopbackAndFlagsWinOverEnvironment) {
    auto none = parseServerConfig({}, [](const char*) -> const char* { return nullptr; });
    ASSERT_TRUE(none);
    EXPECT_EQ(none->host.address, "127.0.0.1");
    EXPECT_EQ(none->host.port, 5056);

    std::map<std::string, std::string> env = {{"VL_ROOMS_PORT", "6000"}, {"VL_ROOMS_MAX_PLAYERS", "8"}};
    auto lookup = [&](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    auto c = parseServerConfig({"--port", "7000", "--address=0.0.0.0", "--idle-timeout", "5"}, lookup);
    ASSERT_TRUE(c) << c.error();
    EXPECT_EQ(c->host.port, 7000);
    EXPECT_EQ(c->host.address, "0.0.0.0");
    EXPECT_EQ(c->limits.maxPlayersPerRoom, 8);
    EXPECT_DOUBLE_EQ(c->limits.idleTimeout, 5.0);
}

TEST(ServerConfig, RefusesBadValuesWithAClearError) {
    auto noEnv = [](const char*) -> const char* { return nullptr; };
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    std::vector<Case> cases = {
        {{"--port", "70000"}, "bad value for --port"},
        {{"--port", "12x"}, "bad value for --port"},
        {{"--port"}, "missing value"},
        {{"--max-players", "0"}, "bad value"},
        {{"--idle-timeout", "60"}, "bad value"},
        {{"--frobnicate"}, "unknown option"},
    };
    for (const auto& k : cases) {
        auto r = parseServerConfig(k.args, noEnv);
        ASSERT_FALSE(r) << k.args[0];
        EXPECT_NE(r.error().find(k.error), std::string::npos) << r.error();
    }
    auto badEnv = parseServerConfig({}, [](const char* n) -> const char* {
        return std::string(n) == "VL_ROOMS_PORT" ? "nope" : nullptr;
    });
    ASSERT_FALSE(badEnv);
    EXPECT_NE(badEnv.error().find("VL_ROOMS_PORT"), std::string::npos);
}

} // namespace
} // namespace vl::rooms
