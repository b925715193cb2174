/*
 * Turns account operations into requests on the shared CloudCore and keeps its session in step
 * with the replies. Sign-in operations go through startSession(), which stores the token and user;
 * linking and verifying refresh only the user. Replies are handled on the executor's thread, and
 * the session is changed before the result resolves, so a resumed task finds currentUser() already
 * up to date.
 */
#include "engine/cloud/Auth.h"

namespace vl {

namespace {
// Throws when "uid" or "anonymous" is missing or has the wrong type, so call it where exceptions
// are caught: verifySession() has its own try block, and CloudCore::call() wraps its decoders in
// one. The e-mail is optional and is left at its default when absent or not a string.
AuthUser userFrom(const nlohmann::json& j) {
    AuthUser u;
    u.uid = j.at("uid").get<std::string>();
    u.anonymous = j.at("anonymous").get<bool>();
    if (j.contains("email") && j["email"].is_string()) u.email = j["email"].get<std::string>();
    return u;
}

// Gives callers an already failed result, so a missing session is reported the same way as a
// failed request.
template <class T> Deferred<T> failedNow(const std::string& message) {
    Deferred<T> d;
    d.fail(message);
    return d;
}

constexpr const char* kNotSignedIn = "No user is signed in.";
} // namespace

Deferred<std::string> Auth::checkReadiness() {
    Deferred<std::string> result;
    // The callback holds a pointer to the log, which must outlive the requests in flight.
    Log* log = &core_->log();
    core_->send(cloud_op::health, nlohmann::json::object(), [result, log](CloudReply& reply) mutable {
        std::string status = "unavailable";
        if (reply.ok() && reply.body.contains("status") && reply.body["status"].is_string())
            status = reply.body["status"].get<std::string>();
        else
            log->warning("cloud: readiness check failed: " + reply.errorMessage());
        // Errors and replies without a string status resolve too, as "unavailable"; the cause goes
        // only to the log.
        result.resolve(status);
    });
    return result;
}

std::optional<AuthUser> Auth::currentUser() const {
    auto s = core_->session();
    if (!s) return std::nullopt;
    return s->user;
}

Deferred<std::optional<AuthUser>> Auth::verifySession() {
    Deferred<std::optional<AuthUser>> result;
    // With no session there is nothing to ask about, so the answer is empty without a request.
    if (!core_->session()) {
        result.resolve(std::nullopt);
        return result;
    }
    // A plain pointer is enough: the core owns the executor that runs this callback. A shared
    // pointer could make the callback the last owner and destroy the core on the executor's own
    // thread.
    CloudCore* core = core_.get();
    core_->send(cloud_op::currentUser, nlohmann::json::object(), [result, core](CloudReply& reply) mutable {
        if (reply.ok()) {
            try {
                AuthUser u = userFrom(reply.body.at("user"));
                core->updateUser(u);
                result.resolve(u);
            } catch (const std::exception&) {
                result.fail("The service sent an unreadable reply.");
            }
            return;
        }
        // A refused session has been dropped by the core; other failures keep it for later.
        if (reply.status == 401)
            result.resolve(std::nullopt);
        else
            result.fail(reply.errorMessage());
    });
    return result;
}

Deferred<AuthUser> Auth::startSession(const char* op, nlohmann::json body) {
    CloudCore* core = core_.get();
    return core_->call<AuthUser>(op, std::move(body), [core](CloudReply& reply) {
        // Token and user are both read before setSession(), so an unreadable reply throws here and
        // leaves the previous session in place.
        StoredSession s{reply.body.at("token").get<std::string>(), userFrom(reply.body.at("user"))};
        AuthUser u = s.user;
        core->setSession(std::move(s));
        return u;
    });
}

Deferred<AuthUser> Auth::signInAsGuest() {
    return startSession(cloud_op::guest, nlohmann::json::object());
}

Deferred<AuthUser> Auth::registerWithEmail(const std::string& email, const std::string& password) {
    return startSession(cloud_op::registerEmail, {{"email", email}, {"password", password}});
}

Deferred<AuthUser> Auth::signInWithEmail(const std::string& email, const std::string& password) {
    return startSession(cloud_op::signIn, {{"email", email}, {"password", password}});
}

Deferred<Unit> Auth::sendPasswordReset(const std::string& email) {
    return core_->call<Unit>(cloud_op::sendReset, {{"email", email}}, [](CloudReply&) { return Unit{}; });
}

Deferred<Unit> Auth::completePasswordReset(const std::string& token, const std::string& newPassword) {
    // The kept session is not touched here. If the service has ended it, the refusal of a later
    // request makes CloudCore::send() drop it.
    return core_->call<Unit>(cloud_op::completeReset, {{"token", token}, {"password", newPassword}},
                             [](CloudReply&) { return Unit{}; });
}

Deferred<AuthUser> Auth::linkWithEmail(const std::string& email, const std::string& password) {
    if (!core_->session()) return failedNow<AuthUser>(kNotSignedIn);
    CloudCore* core = core_.get();
    return core_->call<AuthUser>(cloud_op::link, {{"email", email}, {"password", password}},
                                 [core](CloudReply& reply) {
                                     AuthUser u = userFrom(reply.body.at("user"));
                                     // Only the user is replaced and saved again; the token stays.
                                     // The update is ignored if another user has signed in
                                     // meanwhile.
                                     core->updateUser(u);
                                     return u;
                                 });
}

Deferred<Unit> Auth::deleteAccount() {
    auto session = core_->session();
    if (!session) return failedNow<Unit>(kNotSignedIn);
    CloudCore* core = core_.get();
    std::string token = session->token;
    return core_->call<Unit>(cloud_op::deleteAccount, nlohmann::json::object(), [core, token](CloudReply&) {
        // The token was copied when the deletion was requested; comparing it keeps a session that
        // was started while the request was under way.
        if (auto s = core->session(); s && s->token == token) core->clearSession();
        return Unit{};
    });
}

void Auth::signOut() {
    // The copy must be taken before clearing, as the token is still needed for the request below.
    auto session = core_->session();
    core_->clearSession();
    if (!session) return;
    // The request carries no session of ours any more: send the old token in the body's place.
    core_->send(cloud_op::signOut, {{"token", session->token}}, nullptr);
}

} // namespace vl
