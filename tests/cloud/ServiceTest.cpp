// Service behaviour that depends on time (slow-down after failed sign-ins, limits per source
// address, expiry of sessions, reset links, mails and guests), driven through a service with a
// test clock.
#include "CloudTestSupport.h"

#include "server/backend/SqliteStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <latch>
#include <sys/stat.h>

namespace vl::test {
namespace {

using nlohmann::json;

// Runs the backend inside the test process on a clock that stands still until a test adds to now_,
// so hours and days pass without sleeping.
class TimedService : public ::testing::Test {
protected:
    void SetUp() override {
        // The options hook reads guestPurgeAfterMs_ while the host is being built, so a derived
        // fixture has to set it before this SetUp runs.
        host_ = std::make_unique<BackendHost>(
            BackendKind::Embedded, dir_.file("backend"), [this] { return now_.load(); },
            [this](ServiceOptions& o) { o.guestPurgeAfterMs = guestPurgeAfterMs_; });
        t_ = host_->transport();
    }
    // An empty source stands for the in-process player, who is outside the sign-up limit per
    // address. An empty token means signed out.
    CloudReply call(const std::string& op, json body, const std::string& token = {},
                    const std::string& source = {}) {
        return t_->exchange({op, token, std::move(body), source});
    }
    CloudReply signIn(const std::string& password, const std::string& source = {},
                      const std::string& email = "rider@example.com") {
        return call(cloud_op::signIn, {{"email", email}, {"password", password}}, {}, source);
    }
    // A failed ASSERT leaves this helper but not the test that called it; the test goes on with
    // the failure recorded.
    void registerRider() {
        ASSERT_TRUE(
            call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}}).ok());
    }

    // Atomic because the service reads the clock on whichever thread makes the call, and one test
    // signs in from forty threads.
    std::atomic<std::int64_t> now_ = 1'700'000'000'000;
    std::int64_t guestPurgeAfterMs_ = 0;

    TempDir dir_;
    // Members are destroyed in reverse order: the transport goes before its host, and the host
    // before the folder it writes to and the clock its lambda reads.
    std::unique_ptr<BackendHost> host_;
    std::unique_ptr<CloudTransport> t_;
};

// Five failures are free. The fifth starts a wait of about a second, and a failure made after that
// wait starts one of about two seconds.
TEST_F(TimedService, RepeatedFailedSignInsAreSlowedDown) {
    ASSERT_TRUE(
        call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}}).ok());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(signIn("wrong-1").errorCode(), "wrong-credentials") << i;
    // Now even the right password waits, and the wait grows with each further failure.
    CloudReply locked = signIn("secret1");
    // The refusal comes although the password is right, so a locked account does not tell a
    // correct guess from a wrong one.
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.errorMessage(), "Too many failed sign-in attempts. Please wait a moment and try again.");
    now_ += 1001;
    EXPECT_EQ(signIn("wrong-2").errorCode(), "wrong-credentials");
    now_ += 1001;
    EXPECT_EQ(signIn("secret1").status, 429); // the sixth failure doubled the wait
    // 1001 + 1000 = 2001 ms have now passed since the sixth failure, just over the doubled wait.
    now_ += 1000;
    EXPECT_TRUE(signIn("secret1").ok());
    // Success clears the count.
    EXPECT_EQ(signIn("wrong-3").errorCode(), "wrong-credentials");
    // Had the count survived the success, the failure before this would have been the seventh and
    // this call would get 429.
    EXPECT_TRUE(signIn("secret1").ok());
    // Another address is not affected by this one's failures.
    EXPECT_EQ(call(cloud_op::signIn, {{"email", "other@example.com"}, {"password", "x12345"}}).errorCode(),
              "wrong-credentials");
}

// Steps first past the hour a reset link lives, then past the thirty days of a session, and checks
// that the password outlives both.
TEST_F(TimedService, SessionsAndResetLinksExpire) {
    CloudReply reg = call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}});
    std::string token = reg.body["token"];
    ASSERT_TRUE(call(cloud_op::currentUser, json::object(), token).ok());
    ASSERT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    // at(0) throws if no mail was written, so a missing mail ends the test here instead of reading
    // past the end.
    std::string resetToken = resetTokenIn(host_->outbox().at(0).body);
    ASSERT_FALSE(resetToken.empty());

    now_ += 3600LL * 1000 + 1;
    EXPECT_EQ(call(cloud_op::completeReset, {{"token", resetToken}, {"password", "newer-1"}}).errorCode(),
              "reset-invalid");
    // The LL suffix is needed: thirty days are 2,592,000,000 ms, more than a 32-bit int holds.
    now_ += 30LL * 24 * 3600 * 1000;
    CloudReply expired = call(cloud_op::currentUser, json::object(), token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.errorMessage(), "The session has expired. Please sign in again.");
    EXPECT_TRUE(signIn("secret1").ok());
}

// Requests inside the spacing are answered with success but send nothing, so the reply does not
// show that a mail was held back. The outbox size is what tells them apart.
TEST_F(TimedService, ResetMailsToOneAccountAreSpacedOut) {
    ASSERT_TRUE(
        call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}}).ok());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    EXPECT_EQ(host_->outbox().size(), 1u);
    // 61 seconds step over the one-minute spacing, so the next request sends a second mail.
    now_ += 61'000;
    EXPECT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    EXPECT_EQ(host_->outbox().size(), 2u);
}

TEST_F(TimedService, CompletedResetSignsOutEverySession) {
    CloudReply reg = call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}});
    std::string token = reg.body["token"];
    ASSERT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    std::string resetToken = resetTokenIn(host_->outbox().at(0).body);
    // A password refused as too weak must not use up the link: the same token completes the reset
    // in the next call.
    EXPECT_EQ(call(cloud_op::completeReset, {{"token", resetToken}, {"password", "123"}}).errorCode(),
              "weak-password");
    ASSERT_TRUE(call(cloud_op::completeReset, {{"token", resetToken}, {"password", "newer-1"}}).ok());
    EXPECT_EQ(call(cloud_op::currentUser, json::object(), token).status, 401);
}

// The clock does not move here, so no wait can run out between guesses. If failures were counted
// only after the password check, more than five of these parallel guesses could slip through.
TEST_F(TimedService, GuessesSentAtOnceAreAllCounted) {
    registerRider();
    constexpr int n = 40;
    // Holds the threads back until the last of the forty has arrived, so that the guesses overlap
    // as far as possible.
    std::latch start(n);
    // Sized beforehand so that each thread writes its own element; no lock is needed and nothing
    // is reallocated under them.
    std::vector<CloudReply> replies(n);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            replies[i] = signIn("wrong-" + std::to_string(i), "198.51.100.7");
        });
    for (auto& t : threads)
        t.join();
    int checked = 0, refused = 0;
    for (const auto& r : replies) {
        checked += r.errorCode() == "wrong-credentials";
        refused += r.status == 429;
    }
    EXPECT_EQ(checked, 5); // the free ones; every other guess waits
    EXPECT_EQ(refused, n - 5);
}

// The wait belongs to the pair of account and source address, so failures from one address leave
// the owner's sign-in from another alone.
TEST_F(TimedService, AnAttackerElsewhereCannotLockTheOwnerOut) {
    registerRider();
    const std::string attacker = "203.0.113.9", owner = "198.51.100.20";
    for (int i = 0; i < 5; ++i)
        signIn("guess", attacker);
    EXPECT_EQ(signIn("guess", attacker).status, 429);
    // One failure per quarter hour keeps the attacker's own lock alive for hours...
    for (int hour = 0; hour < 4; ++hour) {
        for (int q = 0; q < 4; ++q) {
            // One millisecond short of a quarter hour, 899,999 ms, so that a count forgotten after
            // fifteen quiet minutes would not yet be forgotten.
            now_ += 15 * 60 * 1000 - 1;
            signIn("guess", attacker);
        }
        // ...and the owner still signs in at every turn.
        EXPECT_TRUE(signIn("secret1", owner).ok()) << hour;
    }
}

// Fifty addresses fail once each, which stays within the free tries of any one address, so the
// refusal that follows can come only from the count kept for the account.
TEST_F(TimedService, GuessesFromManyAddressesLockTheAccountButNotItsKnownPlaces) {
    registerRider();
    const std::string home = "198.51.100.20";
    // This success must come before the guesses: it is what makes the address a known place for
    // the account.
    ASSERT_TRUE(signIn("secret1", home).ok());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(signIn("guess", "203.0.113." + std::to_string(i)).errorCode(), "wrong-credentials") << i;
    // An address not used in the loop, which covers 0 to 49, so it has no failures of its own.
    EXPECT_EQ(signIn("guess", "203.0.113.200").status, 429);
    EXPECT_EQ(signIn("secret1", "192.0.2.1").status, 429); // a new place waits with the attackers
    EXPECT_TRUE(signIn("secret1", home).ok());             // where the owner signed in before does not
    now_ += 3600LL * 1000;
    EXPECT_TRUE(signIn("secret1", "192.0.2.1").ok());
}

TEST_F(TimedService, LimitsPerSourceAddress) {
    registerRider();
    const std::string sprayer = "203.0.113.50";
    // Spraying a few passwords over many accounts: twenty failures per ten minutes, then waiting.
    int refused = 0;
    // Five accounts with five guesses make 25 attempts. No account goes past its five free
    // failures, so the limit per address is what refuses the last 5 after 20.
    for (int account = 0; account < 5; ++account)
        for (int guess = 0; guess < 5; ++guess)
            refused += signIn("guess-" + std::to_string(guess), sprayer,
                              "player" + std::to_string(account) + "@example.com")
                           .status == 429;
    EXPECT_EQ(refused, 5);
    // The text differs from the one for a locked account, which shows that the address limit
    // answered.
    EXPECT_EQ(signIn("secret1", sprayer).errorMessage(),
              "Too many failed attempts from this address. Please try again later.");
    EXPECT_TRUE(signIn("secret1", "198.51.100.1").ok()); // others are not affected
    now_ += 10 * 60 * 1000;
    EXPECT_TRUE(signIn("secret1", sprayer).ok());

    // "In use" answers of register tell who plays: they count like failed sign-ins.
    const std::string prober = "203.0.113.51";
    // Uses an address of its own, so the count starts at zero: twenty answers are given and the
    // twenty-first is refused.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}}, {},
                       prober)
                      .errorCode(),
                  "email-in-use");
    EXPECT_EQ(
        call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}}, {}, prober)
            .status,
        429);

    // New accounts: thirty an hour from one address; the in-process player has no such limit.
    const std::string farm = "203.0.113.52";
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(call(cloud_op::guest, json::object(), {}, farm).ok()) << i;
    CloudReply refusedGuest = call(cloud_op::guest, json::object(), {}, farm);
    EXPECT_EQ(refusedGuest.errorCode(), "too-many-signups");
    // Guests and e-mail accounts draw on one budget: the address is new, so without the thirty
    // guests this would have succeeded.
    EXPECT_EQ(call(cloud_op::registerEmail, {{"email", "new@example.com"}, {"password", "secret1"}}, {}, farm)
                  .errorCode(),
              "too-many-signups");
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(call(cloud_op::guest, json::object()).ok());
    // The budget refills steadily: thirty an hour is one every two minutes, so one more sign-up
    // fits without waiting out the hour.
    now_ += 2 * 60 * 1000 + 1;
    EXPECT_TRUE(call(cloud_op::guest, json::object(), {}, farm).ok());
}

TEST_F(TimedService, VerifyNamesTheTokensOwnerAndThrottlesFailures) {
    CloudReply g = call(cloud_op::guest, json::object());
    std::string token = g.body["token"], uid = g.body["user"]["uid"];
    const std::string rooms = "198.51.100.30";
    // The token to check travels in the body while the caller itself is signed out. The whole body
    // is compared, so an extra field in the reply would fail here.
    EXPECT_EQ(call(cloud_op::verify, {{"token", token}}, {}, rooms).body,
              json({{"uid", uid}, {"anonymous", true}, {"name", nullptr}}));
    now_ += 31LL * 24 * 3600 * 1000;
    CloudReply expired = call(cloud_op::verify, {{"token", token}}, {}, rooms);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.errorCode(), "session-invalid");
    // Starts at 1 because the expired token above was already the first failure; nineteen more
    // make twenty. The made-up token has the length of a real one.
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(call(cloud_op::verify, {{"token", std::string(64, 'a')}}, {}, rooms).errorCode(),
                  "session-invalid");
    std::string fresh = call(cloud_op::guest, json::object()).body["token"];
    // Once the budget is spent even a valid token is refused from this address, while the next
    // line shows it accepted from another.
    EXPECT_EQ(call(cloud_op::verify, {{"token", fresh}}, {}, rooms).status, 429);
    EXPECT_TRUE(call(cloud_op::verify, {{"token", fresh}}, {}, "198.51.100.31").ok());
    // Failed checks are a budget of their own: sign-ins from that address still work.
    registerRider();
    EXPECT_TRUE(signIn("secret1", rooms).ok());
}

// The two mails are 61 seconds apart, and the steps at the end are chosen so that they expire one
// at a time.
TEST_F(TimedService, SentMailsExpireAndOneResetVoidsTheOthers) {
    registerRider();
    ASSERT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    now_ += 61'000;
    ASSERT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    auto mails = host_->outbox();
    ASSERT_EQ(mails.size(), 2u);
    std::string first = resetTokenIn(mails[0].body), second = resetTokenIn(mails[1].body);
    ASSERT_TRUE(call(cloud_op::completeReset, {{"token", second}, {"password", "newer-1"}}).ok());
    EXPECT_EQ(call(cloud_op::completeReset, {{"token", first}, {"password", "hijack-1"}}).errorCode(),
              "reset-invalid");
    EXPECT_TRUE(signIn("newer-1").ok());

    // Database and mail files are for their owner only.
    struct stat st {};
    ASSERT_EQ(stat(dir_.file("backend/backend.db").c_str(), &st), 0);
    // The mask drops the file type bits that stat() puts in the same field.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(host_->outboxDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(host_->outboxDir())) {
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
        ++files;
    }
    // Also proves that the loop above ran, since an empty folder would have passed its checks.
    EXPECT_EQ(files, 2u);

    // The mails go once their links have expired, from the table and the folder.
    now_ += 3600LL * 1000 - 60'000;
    // The first mail is now 61,000 + 3,540,000 = 3,601,000 ms old, a second past the hour; the
    // second is 59 minutes old and stays.
    host_->service().maintain();
    EXPECT_EQ(host_->outbox().size(), 1u);
    now_ += 61'000;
    host_->service().maintain();
    EXPECT_TRUE(host_->outbox().empty());
    EXPECT_TRUE(std::filesystem::is_empty(host_->outboxDir()));
}

// What the store holds for a user: the account and the tree under users/<uid>.
struct Stored {
    bool account = false, tree = false;
};
// Opens the database file directly, beside the running host, so the answer does not pass through
// the service or its rules.
Stored storedFor(const std::string& file, const std::string& uid) {
    auto store = SqliteStore::open(file);
    // Throws because ASSERT macros need a function returning void; gtest reports the exception as
    // a failure of the test.
    if (!store) throw std::runtime_error(store.error());
    Stored s;
    (*store)->read([&](StoreView& v) {
        s.account = v.userById(uid).has_value();
        s.tree = !v.readTree(DbPath::parse("users/" + uid).value()).isNone();
    });
    return s;
}

// Forty days is longer than the thirty of a session, so a guest's last token has expired by the
// time the account is old enough to go.
class GuestPurge : public TimedService {
protected:
    void SetUp() override {
        guestPurgeAfterMs_ = 40LL * 24 * 3600 * 1000;
        TimedService::SetUp();
    }
    // Stores a value with the guest's own token, so that there is a tree whose removal can be
    // seen, and returns the uid.
    std::string guestWithData() {
        CloudReply g = call(cloud_op::guest, json::object());
        std::string uid = g.body["user"]["uid"];
        EXPECT_TRUE(call(cloud_op::set, {{"path", "users/" + uid + "/Genel/Coins"}, {"value", 5}},
                         g.body["token"].get<std::string>())
                        .ok());
        return uid;
    }
    Stored stored(const std::string& uid) { return storedFor(dir_.file("backend/backend.db"), uid); }
};

TEST_F(GuestPurge, GuestsNobodyCanSignInToGoWithTheirTrees) {
    std::string old = guestWithData();
    CloudReply reg = call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}});
    std::string member = reg.body["user"]["uid"];
    now_ += 39LL * 24 * 3600 * 1000; // its session has expired, but it is not old enough yet
    host_->service().maintain();
    EXPECT_TRUE(stored(old).account);
    // Day 41: the first guest is past the limit, the one made next is new, and the member is as
    // old as the first guest.
    now_ += 2LL * 24 * 3600 * 1000;
    std::string recent = guestWithData();
    host_->service().maintain();
    EXPECT_FALSE(stored(old).account);
    EXPECT_FALSE(stored(old).tree);
    EXPECT_TRUE(stored(recent).account && stored(recent).tree); // it can still sign in
    EXPECT_TRUE(stored(member).account);                        // accounts with an e-mail stay
}

// The plain fixture leaves the purge age at 0, which turns the purge off however old the guest is.
TEST_F(TimedService, GuestsStayWhenThePurgeIsOff) {
    CloudReply g = call(cloud_op::guest, json::object());
    std::string uid = g.body["user"]["uid"];
    now_ += 400LL * 24 * 3600 * 1000;
    host_->service().maintain();
    EXPECT_TRUE(storedFor(dir_.file("backend/backend.db"), uid).account);
}

} // namespace
} // namespace vl::test
