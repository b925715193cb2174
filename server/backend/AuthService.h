#pragma once
// Accounts and sessions: guest and e-mail accounts, sign-in with slow-down after failures,
// password reset through the outbox, linking a guest to an e-mail, deletion and sign-out.
#include "server/backend/ServiceContext.h"

namespace vl {

class AuthService {
public:
    explicit AuthService(ServiceContext& ctx) : ctx_(ctx) {}
    CloudReply handle(const CloudRequest& request);
    // The caller behind a token: signed out for an empty token; a bad or expired token is refused.
    AuthInfo authenticate(const std::string& token);

private:
    CloudReply guest();
    CloudReply registerEmail(const nlohmann::json& body);
    CloudReply signIn(const nlohmann::json& body);
    CloudReply currentUser(const AuthInfo& auth);
    CloudReply sendReset(const nlohmann::json& body);
    CloudReply completeReset(const nlohmann::json& body);
    CloudReply link(const AuthInfo& auth, const nlohmann::json& body);
    CloudReply deleteAccount(const AuthInfo& auth);
    CloudReply signOut(const std::string& token);

    // A new session for the user, stored (as a hash) by the caller's job.
    CloudReply sessionReply(StoreView& view, const UserRecord& user);
    std::string hashChecked(const std::string& password);
    bool verifyChecked(const std::string& hash, const std::string& password);
    void writeMailFile(const MailRecord& mail);

    ServiceContext& ctx_;
    std::once_flag dummyOnce_;
    std::string dummyHash_; // verified against when the address is unknown, to hide that it is
};

} // namespace vl
