/*
 * Runs parseServerConfig on short argument lists plus a lookup function that plays the
 * environment, where null means the variable is unset. The result holds either a config or an
 * error text, so the tests assert which one it is before they read it. Covered are the precedence
 * of flags over variables, the refusal of single bad values, and the rule that ties a non-loopback
 * address to a decision on how chat ids are checked.
 */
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
    // Hands out pointers into the strings of env, so env must outlive the parse and stay unchanged
    // during it.
    auto lookup = [&](const char* n) -> const char* {
        auto it = env.find(n);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    // Both spellings of an option occur, two arguments and name=value. Port 7000 beats the 6000
    // from the environment, while the player limit has no flag here and so comes out as 8. The
    // auth URL is needed because the address is not loopback.
    auto c = parseServerConfig(
        {"--port", "7000", "--address=0.0.0.0", "--idle-timeout", "5", "--auth-url", "http://10.0.0.2:8470"},
        lookup);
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
    // Each expected text is a fragment of the error. 70000 exceeds the 16-bit port range and 12x
    // has a trailing letter. The last two rows hold valid values whose combination is refused; =0
    // switches the option off, so it does not lift the refusal.
    std::vector<Case> cases = {
        {{"--port", "70000"}, "bad value for --port"},
        {{"--port", "12x"}, "bad value for --port"},
        {{"--port"}, "missing value"},
        {{"--max-players", "0"}, "bad value"},
        {{"--idle-timeout", "60"}, "bad value"},
        {{"--frobnicate"}, "unknown option"},
        {{"--auth-url", "backend:8470"}, "bad value for --auth-url"},
        {{"--insecure-chat-ids=maybe"}, "bad value for --insecure-chat-ids"},
        {{"--address", "0.0.0.0"}, "would let anyone claim any chat user id"},
        {{"--address", "192.168.1.5", "--insecure-chat-ids=0"}, "--auth-url"},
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

TEST(ServerConfig, BeyondLoopbackChatIdsAreCheckedUnlessExplicitlyNot) {
    auto noEnv = [](const char*) -> const char* { return nullptr; };
    auto checked = parseServerConfig({"--address", "0.0.0.0", "--auth-url=https://backend.example"}, noEnv);
    ASSERT_TRUE(checked) << checked.error();
    EXPECT_EQ(checked->authUrl, "https://backend.example");
    EXPECT_FALSE(checked->insecureChatIds);

    auto insecure = parseServerConfig({"--address", "0.0.0.0", "--insecure-chat-ids"}, noEnv);
    ASSERT_TRUE(insecure) << insecure.error();
    EXPECT_TRUE(insecure->insecureChatIds);
    EXPECT_TRUE(insecure->authUrl.empty());

    auto fromEnv = parseServerConfig({}, [](const char* n) -> const char* {
        std::string name = n;
        if (name == "VL_ROOMS_ADDRESS") return "0.0.0.0";
        if (name == "VL_ROOMS_AUTH_URL") return "http://127.0.0.1:8470";
        return nullptr;
    });
    ASSERT_TRUE(fromEnv) << fromEnv.error();
    EXPECT_EQ(fromEnv->authUrl, "http://127.0.0.1:8470");

    for (const char* loopback : {"127.0.0.1", "127.0.0.2", "localhost", "::1"})
        EXPECT_TRUE(parseServerConfig({"--address", loopback}, noEnv)) << loopback;
}

} // namespace
} // namespace vl::rooms
