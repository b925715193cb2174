// Service behaviour that depends on time (slow-down after failed sign-ins, expiry of sessions
// and reset links), driven through a service with a test clock.
#include "CloudTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vl::test {
namespace {

using nlohmann::json;

class TimedService : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<BackendHost>(BackendKind::Embedded, dir_.file("backend"),
                                              [this] { return now_; });
        t_ = host_->transport();
    }
    CloudReply call(const std::string& op, json body, const std::string& token = {}) {
        return t_->exchange({op, token, std::move(body)});
    }
    CloudReply signIn(const std::string& password) {
        return call(cloud_op::signIn, {{"email", "rider@example.com"}, {"password", password}});
    }

    std::int64_t now_ = 1'700'000'000'000;
    TempDir dir_;
    std::unique_ptr<BackendHost> host_;
    std::unique_ptr<CloudTransport> t_;
};

TEST_F(TimedService, RepeatedFailedSignInsAreSlowedDown) {
    ASSERT_TRUE(
        call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}}).ok());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(signIn("wrong-1").errorCode(), "wrong-credentials") << i;
    // Now even the right password waits, and the wait grows with each further failure.
    CloudReply locked = signIn("secret1");
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.errorMessage(), "Too many failed sign-in attempts. Please wait a moment and try again.");
    now_ += 1001;
    EXPECT_EQ(signIn("wrong-2").errorCode(), "wrong-credentials");
    now_ += 1001;
    EXPECT_EQ(signIn("secret1").status, 429); // the sixth failure doubled the wait
    now_ += 1000;
    EXPECT_TRUE(signIn("secret1").ok());
    // Success clears the count.
    EXPECT_EQ(signIn("wrong-3").errorCode(), "wrong-credentials");
    EXPECT_TRUE(signIn("secret1").ok());
    // Another address is not affected by this one's failures.
    EXPECT_EQ(call(cloud_op::signIn, {{"email", "other@example.com"}, {"password", "x12345"}}).errorCode(),
              "wrong-credentials");
}

TEST_F(TimedService, SessionsAndResetLinksExpire) {
    CloudReply reg = call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}});
    std::string token = reg.body["token"];
    ASSERT_TRUE(call(cloud_op::currentUser, json::object(), token).ok());
    ASSERT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    std::string resetToken = resetTokenIn(host_->outbox().at(0).body);
    ASSERT_FALSE(resetToken.empty());

    now_ += 3600LL * 1000 + 1;
    EXPECT_EQ(call(cloud_op::completeReset, {{"token", resetToken}, {"password", "newer-1"}}).errorCode(),
              "reset-invalid");
    now_ += 30LL * 24 * 3600 * 1000;
    CloudReply expired = call(cloud_op::currentUser, json::object(), token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.errorMessage(), "The session has expired. Please sign in again.");
    EXPECT_TRUE(signIn("secret1").ok());
}

TEST_F(TimedService, ResetMailsToOneAccountAreSpacedOut) {
    ASSERT_TRUE(
        call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}}).ok());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    EXPECT_EQ(host_->outbox().size(), 1u);
    now_ += 61'000;
    EXPECT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    EXPECT_EQ(host_->outbox().size(), 2u);
}

TEST_F(TimedService, CompletedResetSignsOutEverySession) {
    CloudReply reg = call(cloud_op::registerEmail, {{"email", "rider@example.com"}, {"password", "secret1"}});
    std::string token = reg.body["token"];
    ASSERT_TRUE(call(cloud_op::sendReset, {{"email", "rider@example.com"}}).ok());
    std::string resetToken = resetTokenIn(host_->outbox().at(0).body);
    EXPECT_EQ(call(cloud_op::completeReset, {{"token", resetToken}, {"password", "123"}}).errorCode(),
              "weak-password");
    ASSERT_TRUE(call(cloud_op::completeReset, {{"token", resetToken}, {"password", "newer-1"}}).ok());
    EXPECT_EQ(call(cloud_op::currentUser, json::object(), token).status, 401);
}

} // namespace
} // namespace vl::test
