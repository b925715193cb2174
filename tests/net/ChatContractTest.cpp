// The chat contract over both transports: channels, history, private messages, friends.
#include "tests/net/Harness.h"

#include <gtest/gtest.h>

namespace vl::test {
namespace {

using namespace vl::net;

struct ChatLog : ChatListener {
    explicit ChatLog(ChatClient& c) : client(c) { c.addListener(*this); }
    ~ChatLog() override { client.removeListener(*this); }
    void onConnected() override { lines.push_back("connected"); }
    void onDisconnected(DisconnectCause c) override {
        lines.push_back(std::string("disconnected ") + disconnectCauseName(c));
    }
    void onSubscribed(const std::vector<std::string>& ch, const std::vector<bool>&) override {
        for (auto& c : ch)
            lines.push_back("subscribed " + c);
    }
    void onUnsubscribed(const std::vector<std::string>& ch) override {
        for (auto& c : ch)
            lines.push_back("unsubscribed " + c);
    }
    void onMessages(const std::string& ch, const std::vector<std::string>& s,
                    const std::vector<std::string>& m) override {
        for (std::size_t i = 0; i < m.size(); ++i)
            lines.push_back(ch + " " + s[i] + ": " + m[i]);
    }
    void onPrivateMessage(const std::string& sender, const std::string& m, const std::string& ch) override {
        lines.push_back("private " + ch + " " + sender + ": " + m);
    }
    void onStatusUpdate(const std::string& user, int status, bool gotMessage,
                        const std::vector<std::string>& m) override {
        std::string text;
        for (const auto& part : m)
            text += (text.empty() ? "" : ",") + part;
        lines.push_back("status " + user + " " + std::to_string(status) + (gotMessage ? " " + text : ""));
    }
    void onSubscribedWithUsers(const std::string& ch, const std::vector<std::string>& users,
                               const Properties& props) override {
        std::string text;
        for (const auto& u : users)
            text += " " + u;
        lines.push_back("users " + ch + text + " props " + std::to_string(props.size()));
    }
    void onChannelPropertiesChanged(const std::string& ch, const std::string& sender,
                                    const Properties& p) override {
        for (const auto& [k, v] : p)
            lines.push_back("channelProp " + ch + " by " + sender + " " + k);
    }
    void onUserPropertiesChanged(const std::string& ch, const std::string& user, const std::string& sender,
                                 const Properties& p) override {
        for (const auto& [k, v] : p)
            lines.push_back("userProp " + ch + " " + user + " by " + sender + " " + k);
    }
    void onUserSubscribed(const std::string& ch, const std::string& user) override {
        lines.push_back("userJoined " + ch + " " + user);
    }
    void onUserUnsubscribed(const std::string& ch, const std::string& user) override {
        lines.push_back("userLeft " + ch + " " + user);
    }
    void onError(NetError code, const std::string&) override {
        lines.push_back("error " + std::to_string(static_cast<int>(code)));
    }
    bool has(const std::string& l) const { return std::find(lines.begin(), lines.end(), l) != lines.end(); }
    ChatClient& client;
    std::vector<std::string> lines;
};

class ChatContract : public ::testing::TestWithParam<Transport> {
protected:
    Harness h{GetParam()};
    ChatClient& online(const std::string& user) {
        ChatClient& c = h.addChat();
        EXPECT_TRUE(c.connect(user));
        EXPECT_TRUE(h.until([&] { return c.isConnected(); }));
        return c;
    }
};

TEST_P(ChatContract, ChannelsCarryMessagesWithHistoryAndEcho) {
    ChatClient& a = online("alice");
    ChatClient& b = online("bob");
    ChatLog la(a), lb(b);
    ASSERT_TRUE(a.subscribe({"All", "Crew"}, 10));
    ASSERT_TRUE(h.until([&] { return la.has("subscribed All") && la.has("subscribed Crew"); }));
    EXPECT_FALSE(a.publish("Nowhere", "x")) << "publishing needs a subscription";
    for (int i = 1; i <= 5; ++i)
        a.publish("All", "line " + std::to_string(i));
    ASSERT_TRUE(h.until([&] { return la.has("All alice: line 5"); }))
        << "the sender gets its own message back";

    // A later subscriber gets the last N as history, sender names stamped by the server.
    ASSERT_TRUE(b.subscribe({"All"}, 3));
    ASSERT_TRUE(h.until([&] { return lb.has("All alice: line 5"); }));
    EXPECT_FALSE(lb.has("All alice: line 2"));
    ASSERT_NE(b.channel("All"), nullptr);
    EXPECT_EQ(b.channel("All")->messages, (std::vector<std::string>{"line 3", "line 4", "line 5"}));
    EXPECT_EQ(b.channel("All")->toText(), "alice: line 3\nalice: line 4\nalice: line 5");

    b.publish("All", "hi");
    ASSERT_TRUE(h.until([&] { return la.has("All bob: hi") && lb.has("All bob: hi"); }));
    EXPECT_FALSE(la.has("Crew bob: hi"));

    EXPECT_TRUE(la.has("userJoined All bob"));
    EXPECT_FALSE(la.has("userJoined Crew bob"));
    ASSERT_TRUE(b.unsubscribe({"All"}));
    ASSERT_TRUE(h.until([&] { return lb.has("unsubscribed All"); }));
    EXPECT_TRUE(h.until([&] { return la.has("userLeft All bob"); }));
    EXPECT_EQ(b.channel("All"), nullptr);
    a.publish("All", "after");
    ASSERT_TRUE(h.until([&] { return la.has("All alice: after"); }));
    h.runFor(0.1);
    EXPECT_FALSE(lb.has("All alice: after"));
    EXPECT_TRUE(b.clearChannel("All") == false);
}

TEST_P(ChatContract, ResubscribingWithTheLastIdBringsOnlyMissedLinesAndPropertiesReachTheChannel) {
    ChatClient& a = online("alice");
    ChatClient& b = online("bob");
    ChatLog la(a), lb(b);
    ASSERT_TRUE(a.subscribe({"All"}));
    ASSERT_TRUE(b.subscribe({"All"}, 0, -1));
    ASSERT_TRUE(h.until([&] { return lb.has("users All alice bob props 0"); }))
        << "subscribed with the channel's users";
    for (int i = 1; i <= 3; ++i)
        a.publish("All", "line " + std::to_string(i));
    ASSERT_TRUE(h.until([&] { return b.channel("All") && b.channel("All")->messages.size() == 3; }));
    const int seen = b.channel("All")->lastMessageId;
    EXPECT_EQ(seen, 3);

    // Bob misses two lines while his client is away from the channel's stream, then catches up.
    ASSERT_TRUE(b.unsubscribe({"All"}));
    ASSERT_TRUE(h.until([&] { return lb.has("unsubscribed All"); }));
    a.publish("All", "line 4");
    a.publish("All", "line 5");
    ASSERT_TRUE(h.until([&] { return la.has("All alice: line 5"); }));
    ASSERT_TRUE(b.subscribe({"All"}, 0, seen));
    ASSERT_TRUE(h.until([&] { return lb.has("All alice: line 5"); }));
    EXPECT_EQ(b.channel("All")->messages, (std::vector<std::string>{"line 4", "line 5"}));
    EXPECT_EQ(b.channel("All")->lastMessageId, 5);

    // A local line shows here only.
    EXPECT_TRUE(b.addLocalMessage("All", "Bot", "local"));
    EXPECT_FALSE(b.addLocalMessage("Nowhere", "Bot", "local"));
    EXPECT_EQ(b.channel("All")->messages.back(), "local");

    // Channel and own user properties, stamped with the sender.
    ASSERT_TRUE(a.setChannelProperties("All", {{"topic", std::string("drift")}}));
    ASSERT_TRUE(b.setUserProperties("All", {{"car", 3}}));
    ASSERT_TRUE(h.until(
        [&] { return lb.has("channelProp All by alice topic") && la.has("userProp All bob by bob car"); }));
    EXPECT_EQ(std::get<std::int32_t>(a.channel("All")->userProperties.at("bob").at("car")), 3);
    EXPECT_FALSE(a.setChannelProperties("Nowhere", {{"x", 1}}));

    // Status messages are lists of texts (seen by friends both ways).
    ASSERT_TRUE(a.addFriends({"bob"}));
    ASSERT_TRUE(b.addFriends({"alice"}));
    ASSERT_TRUE(b.setStatus(2, std::vector<std::string>{"i am state 0", "87"}));
    EXPECT_TRUE(h.until([&] { return la.has("status bob 2 i am state 0,87"); }));
}

TEST_P(ChatContract, PrivateMessagesUseBothIdsAroundAColon) {
    ChatClient& a = online("alice");
    ChatClient& b = online("bob");
    ChatLog la(a), lb(b);
    ASSERT_TRUE(a.sendPrivate("bob", "Private Chat Started."));
    ASSERT_TRUE(h.until([&] { return lb.has("private bob:alice alice: Private Chat Started."); }));
    EXPECT_TRUE(h.until([&] { return la.has("private alice:bob alice: Private Chat Started."); }));
    ASSERT_NE(b.channel("bob:alice"), nullptr);
    EXPECT_TRUE(b.channel("bob:alice")->isPrivate);
    EXPECT_TRUE(b.removePrivateChannel("bob:alice"));
    EXPECT_EQ(b.channel("bob:alice"), nullptr);
    // To oneself (the panel's test message) works too.
    a.sendPrivate("alice", "me");
    EXPECT_TRUE(h.until([&] { return la.has("private alice:alice alice: me"); }));
    // Colon in a channel or user id is refused.
    EXPECT_FALSE(a.subscribe({"a:b"}));
    ChatClient& bad = h.addChat();
    EXPECT_FALSE(bad.connect("x:y"));
}

TEST_P(ChatContract, FriendsBothWaysSeeStatusChanges) {
    ChatClient& a = online("alice");
    ChatLog la(a);
    ASSERT_TRUE(a.addFriends({"bob", "carol"}));
    ASSERT_TRUE(h.until([&] { return la.has("status bob 0") && la.has("status carol 0"); }))
        << "offline until online";
    ChatClient& b = online("bob");
    ChatLog lb(b);
    ASSERT_TRUE(b.setStatus(static_cast<int>(ChatStatus::Online)));
    h.runFor(0.2);
    EXPECT_FALSE(la.has("status bob 2")) << "bob has not added alice: she may not watch him";
    ASSERT_TRUE(b.addFriends({"alice"}));
    ASSERT_TRUE(h.until([&] { return la.has("status bob 2") && lb.has("status alice 0"); }))
        << "both ways now: each learns the other's status";
    b.setStatus(static_cast<int>(ChatStatus::Playing), std::string("racing"));
    ASSERT_TRUE(h.until([&] { return la.has("status bob 6 racing"); }));
    b.setStatus(static_cast<int>(ChatStatus::Invisible));
    ASSERT_TRUE(h.until([&] { return la.lines.back() == "status bob 0"; })) << "invisible shows as offline";
    b.setStatus(static_cast<int>(ChatStatus::Away));
    ASSERT_TRUE(h.until([&] { return la.has("status bob 3"); }));
    b.removeFriends({"alice"});
    ASSERT_TRUE(h.until([&] { return la.lines.back() == "status bob 0"; })) << "unfriending hides him again";
    b.setStatus(static_cast<int>(ChatStatus::Online));
    b.addFriends({"alice"});
    ASSERT_TRUE(h.until([&] { return la.lines.back() == "status bob 2"; }));
    b.disconnect();
    ASSERT_TRUE(h.until([&] { return la.lines.back() == "status bob 0"; })) << "leaving pushes offline";
    // A user who did not add alice hears nothing of her, though she added him.
    ChatClient& c = online("carol");
    ChatLog lc(c);
    a.setStatus(2);
    h.runFor(0.2);
    EXPECT_TRUE(
        std::none_of(lc.lines.begin(), lc.lines.end(), [](auto& l) { return l.rfind("status", 0) == 0; }));
}

TEST_P(ChatContract, AUserIdThatIsOnlineIsRefused) {
    online("alice");
    ChatClient& twin = h.addChat();
    ChatLog lt(twin);
    ASSERT_TRUE(twin.connect("alice"));
    ASSERT_TRUE(h.until([&] { return lt.has("error 10"); }));
    EXPECT_TRUE(h.until([&] { return !twin.isConnected() && twin.state() == ChatState::Disconnected; }));
}

TEST_P(ChatContract, OverlongTextIsRefusedBeforeSending) {
    ChatClient& a = online("alice");
    a.subscribe({"All"});
    ASSERT_TRUE(h.until([&] { return a.channel("All") != nullptr; }));
    EXPECT_FALSE(a.publish("All", std::string(limit::kChatText + 1, 'x')));
    EXPECT_TRUE(a.publish("All", std::string(limit::kChatText, 'x')));
}

INSTANTIATE_TEST_SUITE_P(Transports, ChatContract, ::testing::Values(Transport::InProcess, Transport::Enet),
                         [](const auto& info) { return transportName(info.param); });

} // namespace
} // namespace vl::test
