#pragma once
// The backend's storage, behind an interface so that another database (PostgreSQL, for scale)
// can take SQLite's place. Reads run on a consistent snapshot; writes run in groups that are
// committed durably at once (group commit), each write in its own savepoint.
#include "engine/cloud/DbPath.h"
#include "engine/cloud/DbValue.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vl {

// A storage failure (disk full, corrupt file). Raised by store views; the service turns it
// into an "unavailable" reply and nothing of the failed write is kept.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct UserRecord {
    std::string uid;
    bool anonymous = true;
    std::string email;        // normalised; empty for a guest
    std::string passwordHash; // Argon2id string; empty for a guest
    std::int64_t createdMs = 0;
};

struct SessionRecord {
    std::string tokenHash; // SHA-256 of the token, hex; the token itself is never stored
    std::string uid;
    std::int64_t expiresMs = 0;
};

struct ResetRecord {
    std::string tokenHash;
    std::string uid;
    std::int64_t expiresMs = 0;
};

struct MailRecord {
    std::int64_t id = 0;
    std::string recipient;
    std::string subject;
    std::string body;
    std::int64_t createdMs = 0;
};

// One connection's view of the data. Inside a read only the getters may be used.
class StoreView {
public:
    virtual ~StoreView() = default;

    // The whole subtree at the path (none when absent).
    virtual DbValue readTree(const DbPath& path) = 0;
    // Replaces the subtree at the path; none removes it. Ancestors holding scalars are
    // replaced by the maps the write creates.
    virtual void writeTree(const DbPath& path, const DbValue& value) = 0;
    // What the subtree below the path takes: the bytes of its keys below the path and of its
    // values (8 for a number or a boolean).
    virtual std::int64_t subtreeBytes(const DbPath& path) = 0;

    virtual std::optional<UserRecord> userById(const std::string& uid) = 0;
    virtual std::optional<UserRecord> userByEmail(const std::string& email) = 0;
    virtual void putUser(const UserRecord& user) = 0;
    // Removes the account with its sessions and reset tokens; its tree data stays.
    virtual void deleteUser(const std::string& uid) = 0;

    virtual std::optional<SessionRecord> session(const std::string& tokenHash) = 0;
    virtual void putSession(const SessionRecord& session) = 0;
    virtual void deleteSession(const std::string& tokenHash) = 0;
    virtual void deleteSessionsOf(const std::string& uid) = 0;

    virtual std::optional<ResetRecord> reset(const std::string& tokenHash) = 0;
    // The latest expiry among the user's reset tokens (0 when there is none).
    virtual std::int64_t latestResetExpiry(const std::string& uid) = 0;
    virtual void putReset(const ResetRecord& reset) = 0;
    virtual void deleteReset(const std::string& tokenHash) = 0;
    virtual void deleteResetsOf(const std::string& uid) = 0;

    // Drops sessions and reset tokens that expired before `nowMs`.
    virtual void purgeExpired(std::int64_t nowMs) = 0;
    // Guest accounts created before `createdBeforeMs` with no session valid at `nowMs`: nobody
    // can sign in to them any more. At most `limit` of them.
    virtual std::vector<std::string> unreachableGuests(std::int64_t createdBeforeMs, std::int64_t nowMs,
                                                       std::size_t limit) = 0;

    virtual std::int64_t addMail(const MailRecord& mail) = 0;
    virtual std::vector<MailRecord> mails() = 0;
    // Drops the mails created before `createdBeforeMs` (their links have expired).
    virtual void purgeMails(std::int64_t createdBeforeMs) = 0;
};

using StoreJob = std::function<void(StoreView&)>;

class BackendStore {
public:
    virtual ~BackendStore() = default;
    // Runs `fn` on a consistent snapshot; concurrent reads are allowed.
    virtual void read(const std::function<void(StoreView&)>& fn) = 0;
    // Runs the jobs in one transaction, each in a savepoint: a job that throws is undone alone
    // and its exception returned at its index. The transaction is then committed durably; when
    // the commit fails, every job fails with that error. Called from one thread at a time.
    virtual std::vector<std::exception_ptr> writeGroup(std::span<StoreJob> jobs) = 0;
};

} // namespace vl
