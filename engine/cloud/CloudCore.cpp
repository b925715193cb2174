/*
 * Signs requests with the kept session and maintains that session in memory and on file. The mutex
 * guards only the copy in memory; file access happens outside it.
 */
#include "engine/cloud/CloudCore.h"

namespace vl {

CloudCore::CloudCore(std::unique_ptr<CloudExecutor> executor, std::string sessionFile, Log& log)
    : file_(std::move(sessionFile)), log_(log), executor_(std::move(executor)) {
    session_ = file_.load(log_);
}

// Stops the executor while the session, mutex and file still exist, because its last callbacks use
// them.
CloudCore::~CloudCore() {
    executor_.reset();
}

void CloudCore::send(std::string op, nlohmann::json body, std::function<void(CloudReply&)> done) {
    CloudRequest req{std::move(op), {}, std::move(body)};
    {
        std::lock_guard lock(mutex_);
        if (session_) req.token = session_->token;
    }
    // Remembers which token signed this request; `req` is moved away below and the session may
    // change before the reply.
    std::string token = req.token;
    executor_->submit(std::move(req), [this, token, done = std::move(done)](CloudReply reply) {
        std::string code = reply.errorCode();
        if (!token.empty() && (code == "session-invalid" || code == "session-expired")) {
            // Only the session that was refused is dropped; a newer sign-in stays.
            std::unique_lock lock(mutex_);
            if (session_ && session_->token == token) {
                session_.reset();
                lock.unlock();
                file_.clear(log_);
                log_.warning("cloud: the service refused the kept session; signed out");
            }
        }
        // Runs after the session check, so the callback already sees a refused session gone.
        if (done) done(reply);
    });
}

std::optional<StoredSession> CloudCore::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

void CloudCore::setSession(StoredSession session) {
    file_.save(session, log_);
    std::lock_guard lock(mutex_);
    session_ = std::move(session);
}

void CloudCore::updateUser(const AuthUser& user) {
    std::optional<StoredSession> copy;
    {
        std::lock_guard lock(mutex_);
        // A reply about an earlier user must not overwrite the one signed in now.
        if (!session_ || session_->user.uid != user.uid) return;
        session_->user = user;
        copy = session_;
    }
    file_.save(*copy, log_);
}

void CloudCore::clearSession() {
    {
        std::lock_guard lock(mutex_);
        session_.reset();
    }
    file_.clear(log_);
}

} // namespace vl
