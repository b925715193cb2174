// Chat sessions: both verifiers (in process, and HTTP against a fake of the backend's verify
// endpoint) pass one contract, the HTTP answers are read strictly, and a chat server with a
// verifier stamps the account's uid, so that nobody can take another user's id.
#include "server/rooms/HttpSessionVerifier.h"
#include "server/rooms/LocalSessionVerifier.h"
#include "tests/net/Harness.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vl::test {
namespace {

using namespace vl::net;
using rooms::SessionVerdict;
using rooms::VerifiedUser;
using Outcome = SessionVerdict::Outcome;

// The backend's POST /v1/auth/verify as documented: 200 with the account, or 401.
class FakeBackend {
public:
    // Registers the handler first, then binds, then listens on a second thread. The constructor
    // returns once the server reports that it is running, so a test can send requests at once and
    // the destructor stops a server that has really started.
    FakeBackend() {
        server_.Post("/v1/auth/verify", [this](const httplib::Request& req, httplib::Response& res) {
            // The last argument turns parse exceptions off: malformed JSON gives a discarded
            // value, is_object() is false, and the token falls back to the empty string, which
            // ends in a 401 like any unknown token.
            auto body = nlohmann::json::parse(req.body, nullptr, false);
            std::string token = body.is_object() && body.contains("token") && body["token"].is_string()
                                    ? body["token"].get<std::string>()
                                    : "";
            // Checked before the token, so that during an outage even a valid session gets 503 and
            // not its account.
            if (failing) {
                res.status = 503;
                res.set_content(R"({"error":{"code":"unavailable","message":"down"}})", "application/json");
            } else if (auto it = sessions.find(token); it != sessions.end()) {
                nlohmann::json user = {{"uid", it->second.uid}, {"anonymous", it->second.anonymous}};
                // The key is present for a nameless account too, with an explicit null; the answer
                // without the key is covered by ReadsTheAnswerStrictly.
                user["name"] = it->second.name ? nlohmann::json(*it->second.name) : nlohmann::json(nullptr);
                res.set_content(user.dump(), "application/json");
            } else {
                res.status = 401;
                res.set_content(R"({"error":{"code":"session-invalid","message":"no"}})", "application/json");
            }
        });
        // The system picks a free port, which keeps parallel test runs from colliding; url() is
        // meaningful from here on.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeBackend() {
        // stop() makes listen_after_bind() return, which lets the join finish. Without the join,
        // destroying a running std::thread would terminate the process.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Read by the server thread without a lock, so fill it before the first request is sent.
    std::map<std::string, VerifiedUser> sessions;
    // Atomic because a test flips it while the server thread is already running.
    std::atomic<bool> failing = false;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

enum class Kind { Local, Http };

// One verifier of either kind with the same sessions.
struct VerifierUnderTest {
    explicit VerifierUnderTest(Kind kind) {
        std::map<std::string, VerifiedUser> sessions = {
            {"alice-token", {"uid-alice", false, "Alice"}},
            {"guest-token", {"uid-guest", true, std::nullopt}},
        };
        if (kind == Kind::Local) {
            auto local = std::make_unique<rooms::LocalSessionVerifier>();
            for (auto& [t, u] : sessions)
                local->addSession(t, u);
            // Take the raw pointer before the move: verifier owns the object afterwards, and its
            // type has to be the concrete one for setAvailable().
            localView = local.get();
            verifier = std::move(local);
        } else {
            backend = std::make_unique<FakeBackend>();
            // Filled before the HTTP verifier exists, so no request can read the map while it is
            // being written.
            backend->sessions = sessions;
            verifier =
                std::make_unique<rooms::HttpSessionVerifier>(rooms::HttpVerifierSettings{backend->url()});
        }
    }
    // Exactly one of the two pointers is set, depending on the kind, so one call simulates the
    // outage for either verifier.
    void setAvailable(bool on) {
        if (localView) localView->setAvailable(on);
        if (backend) backend->failing = !on;
    }
    // Turns the asynchronous pair verify() and poll() into one blocking call. It polls up to 500
    // times with 10 ms pauses, about 5 s, then records a failure and returns a default verdict. A
    // test should therefore check the outcome or ticket, not just that the call came back.
    SessionVerdict check(std::uint64_t ticket, const std::string& token) {
        EXPECT_TRUE(verifier->verify(ticket, token));
        std::vector<SessionVerdict> out;
        for (int i = 0; i < 500 && out.empty(); ++i) {
            verifier->poll(out);
            if (out.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? SessionVerdict{} : out[0];
    }
    // Declared before verifier, hence destroyed after it: the HTTP verifier is gone before its
    // server shuts down.
    std::unique_ptr<FakeBackend> backend;
    rooms::LocalSessionVerifier* localView = nullptr;
    std::unique_ptr<rooms::SessionVerifier> verifier;
};

class SessionVerifierContract : public ::testing::TestWithParam<Kind> {};

TEST_P(SessionVerifierContract, NamesTheAccountOrRefusesOrSaysItCannotTell) {
    VerifierUnderTest v(GetParam());
    auto alice = v.check(1, "alice-token");
    EXPECT_EQ(alice.ticket, 1u);
    ASSERT_EQ(alice.outcome, Outcome::Accepted);
    EXPECT_EQ(alice.user.uid, "uid-alice");
    EXPECT_FALSE(alice.user.anonymous);
    EXPECT_EQ(alice.user.name, std::optional<std::string>("Alice"));
    auto guest = v.check(2, "guest-token");
    ASSERT_EQ(guest.outcome, Outcome::Accepted);
    EXPECT_TRUE(guest.user.anonymous);
    EXPECT_FALSE(guest.user.name);
    // The unknown token starts with a valid one, so a verifier that compared only a prefix would
    // fail here.
    auto forged = v.check(3, "alice-token-forged");
    EXPECT_EQ(forged.outcome, Outcome::Refused);
    EXPECT_EQ(forged.ticket, 3u);
    v.setAvailable(false);
    // The same token was accepted above, so the changed outcome comes from the outage alone.
    auto down = v.check(4, "alice-token");
    EXPECT_EQ(down.outcome, Outcome::Unavailable) << "a failing service is not a refusal, nor a yes";
    EXPECT_EQ(down.reason.find("alice-token"), std::string::npos) << "the token is never in a reason";
}

INSTANTIATE_TEST_SUITE_P(Verifiers, SessionVerifierContract, ::testing::Values(Kind::Local, Kind::Http),
                         [](const auto& info) { return info.param == Kind::Local ? "Local" : "Http"; });

TEST(HttpSessionVerifier, ReadsTheAnswerStrictly) {
    struct Case {
        int status;
        const char* body;
        Outcome outcome;
    };
    // A 401 refuses whatever its body says. A 200 is accepted with a non-empty string uid, a
    // boolean anonymous and a name that is a string, null or absent; any other shape counts as
    // Unavailable, since a garbled answer says nothing about the session. The 500 row carries a
    // well-formed account to show that the status is looked at as well.
    std::vector<Case> cases = {
        {200, R"({"uid":"u1","anonymous":false,"name":"N"})", Outcome::Accepted},
        {200, R"({"uid":"u1","anonymous":true,"name":null})", Outcome::Accepted},
        {200, R"({"uid":"u1","anonymous":true})", Outcome::Accepted},
        {401, R"({"error":{"code":"session-invalid"}})", Outcome::Refused},
        {401, "", Outcome::Refused},
        {200, R"({"anonymous":false})", Outcome::Unavailable},
        {200, R"({"uid":"","anonymous":false})", Outcome::Unavailable},
        {200, R"({"uid":7,"anonymous":false})", Outcome::Unavailable},
        {200, R"({"uid":"u1"})", Outcome::Unavailable},
        {200, R"({"uid":"u1","anonymous":"no"})", Outcome::Unavailable},
        {200, R"({"uid":"u1","anonymous":false,"name":3})", Outcome::Unavailable},
        {200, "not json", Outcome::Unavailable},
        {200, R"(["u1"])", Outcome::Unavailable},
        {500, R"({"uid":"u1","anonymous":false})", Outcome::Unavailable},
        {0, "", Outcome::Unavailable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rooms::HttpSessionVerifier::verdictFor(9, c.status, c.body).outcome, c.outcome)
            << c.status << " " << c.body;
    // The result is truthy when there is an error, so EXPECT_FALSE means that the URL is fine. A
    // path with a trailing slash is allowed; another scheme, an empty host and a space in the host
    // are not.
    EXPECT_FALSE(rooms::HttpSessionVerifier::urlError("http://127.0.0.1:8470"));
    EXPECT_FALSE(rooms::HttpSessionVerifier::urlError("http://backend.internal/api/"));
    EXPECT_TRUE(rooms::HttpSessionVerifier::urlError("ftp://x"));
    EXPECT_TRUE(rooms::HttpSessionVerifier::urlError("http://"));
    EXPECT_TRUE(rooms::HttpSessionVerifier::urlError("http://a b"));
}

TEST(HttpSessionVerifier, AnUnreachableServiceIsUnavailable) {
    // A port nothing listens on: bind one and let it go.
    int port;
    {
        httplib::Server probe;
        port = probe.bind_to_any_port("127.0.0.1");
    }
    rooms::HttpSessionVerifier v({"http://127.0.0.1:" + std::to_string(port)});
    // True means that the check was taken on, not that it succeeded; the failed connection shows
    // up later as a verdict from poll().
    ASSERT_TRUE(v.verify(1, "t"));
    std::vector<SessionVerdict> out;
    for (int i = 0; i < 500 && out.empty(); ++i) {
        v.poll(out);
        if (out.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].outcome, Outcome::Unavailable);
}

// Records what a chat client reports, for the span of its own scope. It must go out of scope
// before the client does, because the destructor still calls removeListener() on it.
struct ChatLines : ChatListener {
    explicit ChatLines(ChatClient& c) : client(c) { c.addListener(*this); }
    ~ChatLines() override { client.removeListener(*this); }
    void onError(NetError code, const std::string& m) override {
        // Stored as the numeric code, a space and the message.
        errors.push_back(std::to_string(static_cast<int>(code)) + " " + m);
    }
    void onPrivateMessage(const std::string& sender, const std::string& m, const std::string&) override {
        privates.push_back(sender + ": " + m);
    }
    ChatClient& client;
    std::vector<std::string> errors, privates;
};

class VerifiedChat : public ::testing::TestWithParam<Transport> {
protected:
    // Members are constructed before this body runs, so the server already exists; the verifier is
    // installed before any test adds a client.
    VerifiedChat() {
        auto v = std::make_unique<rooms::LocalSessionVerifier>();
        v->addSession("victim-session", {"uid-victim", false, "Victim"});
        v->addSession("friend-session", {"uid-friend", true, std::nullopt});
        h.server().setSessionVerifier(std::move(v));
    }
    // Built from the test parameter, so each test runs once per transport.
    Harness h{GetParam()};
};

TEST_P(VerifiedChat, TheServerStampsTheAccountsUidAndNobodyTakesIt) {
    ChatClient& victim = h.addChat();
    ChatLines lv(victim);
    ASSERT_TRUE(victim.connect("whatever-i-claim", "victim-session"));
    ASSERT_TRUE(h.until([&] { return victim.isConnected(); }));
    EXPECT_EQ(victim.userId(), "uid-victim") << "the claimed id is replaced by the verified uid";

    // Claiming the victim's uid with a forged token or none at all gets nowhere.
    for (const char* token : {"forged", ""}) {
        ChatClient& attacker = h.addChat();
        ChatLines la(attacker);
        ASSERT_TRUE(attacker.connect("uid-victim", token));
        // Waits for both the error and the disconnected state, since the two need not show up in
        // the same step.
        ASSERT_TRUE(h.until([&] {
            return !la.errors.empty() && attacker.state() == ChatState::Disconnected;
        })) << "token '"
            << token << "'";
        EXPECT_FALSE(attacker.isConnected());
    }
    EXPECT_TRUE(victim.isConnected()) << "the victim keeps its connection";

    ChatClient& other = h.addChat();
    ASSERT_TRUE(other.connect("x", "friend-session"));
    ASSERT_TRUE(h.until([&] { return other.isConnected(); }));
    // Addressed to the verified uid and not to the name claimed in connect(): delivery shows that
    // the server files the connection under the uid.
    other.sendPrivate("uid-victim", "hello");
    ASSERT_TRUE(h.until([&] { return !lv.privates.empty(); }));
    EXPECT_EQ(lv.privates[0], "uid-friend: hello") << "senders are stamped with their verified uid";
}

INSTANTIATE_TEST_SUITE_P(Transports, VerifiedChat, ::testing::Values(Transport::InProcess, Transport::Enet),
                         [](const auto& info) { return transportName(info.param); });

} // namespace
} // namespace vl::test
