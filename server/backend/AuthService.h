#pragma once
// Accounts and sessions: guest and e-mail accounts, sign-in with slow-down after failures,
// password reset through the outbox, linking a guest to an e-mail, deletion and sign-out, and
// the check of a session token on behalf of another service (the room server's chat).
#include "server/backend/ServiceContext.h"

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace vl {

class AuthService {
public:
    explicit AuthService(ServiceContext& ctx) : ctx_(ctx) {}
    CloudReply handle(const CloudRequest& request);
    // The caller behind a token: signed out for an empty token; a bad or expired token is refused.
    AuthInfo authenticate(const std::string& token);
    // Drops expired sessions, reset links and sent mails, and (when set) guest accounts that
    // nobody can sign in to any more, with their trees.
    void maintain();

private:
    CloudReply guest(const std::string& source);
    CloudReply registerEmail(const nlohmann::json& body, const std::string& source);
    CloudReply signIn(const nlohmann::json& body, const std::string& source);
    CloudReply verify(const nlohmann::json& body, const std::string& source);
    CloudReply currentUser(const AuthInfo& auth);
    CloudReply sendReset(const nlohmann::json& body);
    CloudReply completeReset(const nlohmann::json& body);
    CloudReply link(const AuthInfo& auth, const nlohmann::json& body, const std::string& source);
    CloudReply deleteAccount(const AuthInfo& auth);
    CloudReply signOut(const std::string& token);

    // A new session for the user, stored (as a hash) by the caller's job.
    CloudReply sessionReply(StoreView& view, const UserRecord& user);
    std::string hashChecked(const std::string& password);
    bool verifyChecked(const std::string& hash, const std::string& password);
    void writeMailFile(const MailRecord& mail);
    void purgeMailFiles(std::int64_t createdBeforeMs);

    // Sessions already looked up, so that a request does not read the store to learn who sent
    // it. Every change of a session or its account drops the account's entries.
    struct CachedSession {
        AuthInfo auth;
        std::int64_t expiresMs;
    };
    std::optional<CachedSession> cached(const std::string& tokenHash);
    std::uint64_t cacheGeneration();
    void remember(const std::string& tokenHash, CachedSession session, std::uint64_t generation);
    void forgetUser(const std::string& uid);
    void forgetSession(const std::string& tokenHash);

    ServiceContext& ctx_;
    std::shared_mutex cacheMutex_;
    std::unordered_map<std::string, CachedSession> cache_;
    std::uint64_t generation_ = 0; // raised by every change that drops entries
    std::once_flag dummyOnce_;
    std::string dummyHash_; // verified against when the address is unknown, to hide that it is
};

} // namespace vl
