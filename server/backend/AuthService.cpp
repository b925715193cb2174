#include "server/backend/AuthService.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace vl {

namespace {
ServiceError notSignedIn() {
    return ServiceError(401, "not-signed-in", "No user is signed in.");
}
ServiceError sessionInvalid() {
    return ServiceError(401, "session-invalid", "The session is invalid. Please sign in again.");
}
ServiceError wrongCredentials() {
    return ServiceError(400, "wrong-credentials", "The email address or password is incorrect.");
}
ServiceError emailInUse() {
    return ServiceError(409, "email-in-use", "The email address is already in use by another account.");
}

std::string checkedEmail(const nlohmann::json& body) {
    auto email = normaliseEmail(requireText(body, "email"));
    if (!email) throw ServiceError(400, "invalid-email", email.error());
    return std::move(email).value();
}

void checkNewPassword(const std::string& password) {
    if (auto err = passwordError(password)) throw ServiceError(400, "weak-password", *err);
}

bool isHexToken(const std::string& t) {
    return t.size() == 64 && std::all_of(t.begin(), t.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}
} // namespace

CloudReply AuthService::handle(const CloudRequest& req) {
    const auto& op = req.op;
    if (op == cloud_op::guest) return guest();
    if (op == cloud_op::registerEmail) return registerEmail(req.body);
    if (op == cloud_op::signIn) return signIn(req.body);
    if (op == cloud_op::sendReset) return sendReset(req.body);
    if (op == cloud_op::completeReset) return completeReset(req.body);
    if (op == cloud_op::signOut) {
        // A client that has already forgotten its session names the token in the body.
        auto it = req.body.find("token");
        return signOut(req.token.empty() && it != req.body.end() && it->is_string() ? it->get<std::string>()
                                                                                    : req.token);
    }
    AuthInfo auth = authenticate(req.token);
    if (!auth.signedIn()) throw notSignedIn();
    if (op == cloud_op::currentUser) return currentUser(auth);
    if (op == cloud_op::link) return link(auth, req.body);
    if (op == cloud_op::deleteAccount) return deleteAccount(auth);
    throw ServiceError(404, "not-found", "Unknown operation.");
}

std::optional<AuthService::CachedSession> AuthService::cached(const std::string& tokenHash) {
    std::shared_lock lock(cacheMutex_);
    auto it = cache_.find(tokenHash);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

std::uint64_t AuthService::cacheGeneration() {
    std::shared_lock lock(cacheMutex_);
    return generation_;
}

void AuthService::remember(const std::string& tokenHash, CachedSession session, std::uint64_t generation) {
    std::unique_lock lock(cacheMutex_);
    // A change committed while the store was read may have made what was read stale.
    if (generation != generation_) return;
    if (cache_.size() >= 100000) cache_.clear(); // a bound, not a policy: entries reload on use
    cache_[tokenHash] = std::move(session);
}

void AuthService::forgetUser(const std::string& uid) {
    std::unique_lock lock(cacheMutex_);
    ++generation_;
    std::erase_if(cache_, [&](const auto& e) { return e.second.auth.uid == uid; });
}

void AuthService::forgetSession(const std::string& tokenHash) {
    std::unique_lock lock(cacheMutex_);
    ++generation_;
    cache_.erase(tokenHash);
}

AuthInfo AuthService::authenticate(const std::string& token) {
    if (token.empty()) return {};
    if (!isHexToken(token)) throw sessionInvalid();
    std::string hash = tokenHash(token);
    if (auto c = cached(hash)) {
        if (c->expiresMs <= ctx_.now())
            throw ServiceError(401, "session-expired", "The session has expired. Please sign in again.");
        return c->auth;
    }
    std::uint64_t generation = cacheGeneration();
    std::optional<SessionRecord> session;
    std::optional<UserRecord> user;
    ctx_.store->read([&](StoreView& v) {
        session = v.session(hash);
        if (session) user = v.userById(session->uid);
    });
    if (!session || !sameSecret(session->tokenHash, hash) || !user) throw sessionInvalid();
    if (session->expiresMs <= ctx_.now())
        throw ServiceError(401, "session-expired", "The session has expired. Please sign in again.");
    AuthInfo auth{user->uid, user->anonymous, user->email};
    remember(hash, {auth, session->expiresMs}, generation);
    return auth;
}

std::string AuthService::hashChecked(const std::string& password) {
    ctx_.hashing.acquire();
    auto h = hashPassword(password, ctx_.options.passwordCost);
    ctx_.hashing.release();
    if (!h) {
        ctx_.log.error("backend: " + h.error());
        throw ServiceError(503, "unavailable", "The service is busy. Please try again.");
    }
    return std::move(h).value();
}

bool AuthService::verifyChecked(const std::string& hash, const std::string& password) {
    ctx_.hashing.acquire();
    bool ok = verifyPassword(hash, password);
    ctx_.hashing.release();
    return ok;
}

CloudReply AuthService::sessionReply(StoreView& view, const UserRecord& user) {
    std::string token = randomToken();
    std::int64_t expires = ctx_.now() + ctx_.options.sessionTtlMs;
    view.putSession({tokenHash(token), user.uid, expires});
    CloudReply r;
    r.body = {
        {"token", token}, {"expiresMs", expires}, {"user", userJson(user.uid, user.anonymous, user.email)}};
    return r;
}

CloudReply AuthService::guest() {
    UserRecord user{randomUid(), true, {}, {}, ctx_.now()};
    CloudReply reply;
    ctx_.writes->run([&](StoreView& v) {
        v.putUser(user);
        reply = sessionReply(v, user);
    });
    return reply;
}

CloudReply AuthService::registerEmail(const nlohmann::json& body) {
    std::string email = checkedEmail(body);
    const std::string& password = requireText(body, "password");
    checkNewPassword(password);
    bool taken = false;
    ctx_.store->read([&](StoreView& v) { taken = v.userByEmail(email).has_value(); });
    if (taken) throw emailInUse();
    UserRecord user{randomUid(), false, email, hashChecked(password), ctx_.now()};
    CloudReply reply;
    ctx_.writes->run([&](StoreView& v) {
        if (v.userByEmail(email)) throw emailInUse(); // taken while the password was hashed
        v.putUser(user);
        reply = sessionReply(v, user);
    });
    return reply;
}

CloudReply AuthService::signIn(const nlohmann::json& body) {
    std::string email = checkedEmail(body);
    const std::string& password = requireText(body, "password");
    std::int64_t now = ctx_.now();
    LoginFailures failures;
    std::optional<UserRecord> user;
    ctx_.store->read([&](StoreView& v) {
        failures = v.loginFailures(email);
        user = v.userByEmail(email);
    });
    if (failures.lockedUntilMs > now)
        throw ServiceError(429, "too-many-attempts",
                           "Too many failed sign-in attempts. Please wait a moment and try again.");
    bool ok;
    if (user) {
        ok = verifyChecked(user->passwordHash, password);
    } else {
        // Spend the same time as for a real account, so timing does not tell which addresses exist.
        std::call_once(dummyOnce_, [&] { dummyHash_ = hashChecked(randomToken()); });
        verifyChecked(dummyHash_, password);
        ok = false;
    }
    if (!ok) {
        ctx_.writes->run([&](StoreView& v) {
            LoginFailures f = v.loginFailures(email);
            if (now - f.lastMs > ctx_.options.maxLockMs) f = {};
            ++f.count;
            f.lastMs = now;
            int over = f.count - ctx_.options.freeSignInAttempts;
            if (over >= 0)
                f.lockedUntilMs =
                    now + std::min<std::int64_t>(1000LL << std::min(over, 20), ctx_.options.maxLockMs);
            v.putLoginFailures(email, f);
        });
        throw wrongCredentials();
    }
    CloudReply reply;
    ctx_.writes->run([&](StoreView& v) {
        v.putLoginFailures(email, {});
        reply = sessionReply(v, *user);
    });
    return reply;
}

CloudReply AuthService::currentUser(const AuthInfo& auth) {
    CloudReply r;
    r.body = {{"user", userJson(auth.uid, auth.anonymous, auth.email)}};
    return r;
}

CloudReply AuthService::sendReset(const nlohmann::json& body) {
    std::string email = checkedEmail(body);
    std::optional<UserRecord> user;
    ctx_.store->read([&](StoreView& v) { user = v.userByEmail(email); });
    // The reply is the same whether or not the address has an account, so that the form cannot
    // be used to find out who plays.
    if (!user) return CloudReply{};
    // One mail a minute per account at most: the form must not become a way to flood a mailbox.
    std::int64_t latest = 0;
    ctx_.store->read([&](StoreView& v) { latest = v.latestResetExpiry(user->uid); });
    if (latest - ctx_.options.resetTtlMs + 60'000 > ctx_.now()) return CloudReply{};
    std::string token = randomToken();
    MailRecord mail;
    mail.recipient = email;
    mail.subject = "Reset your Vorlane password";
    mail.body = "Someone asked to reset the password of the Vorlane account for " + email +
                ".\r\n\r\nOpen this link to choose a new password. It works once, within one hour:\r\n" +
                ctx_.options.publicUrl + "/reset?token=" + token +
                "\r\n\r\nIf you did not ask for this, ignore this mail: your password stays as it is.\r\n";
    mail.createdMs = ctx_.now();
    ctx_.writes->run([&](StoreView& v) {
        v.putReset({tokenHash(token), user->uid, mail.createdMs + ctx_.options.resetTtlMs});
        mail.id = v.addMail(mail);
    });
    writeMailFile(mail);
    return CloudReply{};
}

void AuthService::writeMailFile(const MailRecord& mail) {
    if (ctx_.options.outboxDir.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(ctx_.options.outboxDir, ec);
    fs::path file = fs::path(ctx_.options.outboxDir) /
                    (std::to_string(mail.createdMs) + "-" + std::to_string(mail.id) + ".eml");
    fs::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << "From: Vorlane <no-reply@vorlane.invalid>\r\n"
            << "To: " << mail.recipient << "\r\n"
            << "Subject: " << mail.subject << "\r\n"
            << "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
            << mail.body;
        if (!out) {
            ctx_.log.error("backend: cannot write the mail file " + tmp.string() +
                           " (the mail stays in the outbox table)");
            return;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) ctx_.log.error("backend: cannot write the mail file " + file.string() + ": " + ec.message());
}

CloudReply AuthService::completeReset(const nlohmann::json& body) {
    const std::string& token = requireText(body, "token");
    const std::string& password = requireText(body, "password");
    ServiceError invalid(400, "reset-invalid", "The reset link is invalid or has expired.");
    if (!isHexToken(token)) throw invalid;
    checkNewPassword(password);
    std::string hash = tokenHash(token);
    std::optional<ResetRecord> reset;
    ctx_.store->read([&](StoreView& v) { reset = v.reset(hash); });
    if (!reset || reset->expiresMs <= ctx_.now()) throw invalid;
    std::string newHash = hashChecked(password);
    std::string resetUid;
    ctx_.writes->run([&](StoreView& v) {
        auto r = v.reset(hash); // single use: a second completion finds nothing
        if (!r || r->expiresMs <= ctx_.now()) throw invalid;
        auto user = v.userById(r->uid);
        v.deleteReset(hash);
        if (!user) throw invalid;
        user->passwordHash = newHash;
        v.putUser(*user);
        v.deleteSessionsOf(user->uid); // whoever knew the old password is signed out
        v.putLoginFailures(user->email, {});
        resetUid = user->uid;
    });
    forgetUser(resetUid);
    return CloudReply{};
}

CloudReply AuthService::link(const AuthInfo& auth, const nlohmann::json& body) {
    std::string email = checkedEmail(body);
    const std::string& password = requireText(body, "password");
    checkNewPassword(password);
    if (!auth.anonymous)
        throw ServiceError(409, "already-linked", "This account already has an email address.");
    std::string hash = hashChecked(password);
    UserRecord linked;
    ctx_.writes->run([&](StoreView& v) {
        auto user = v.userById(auth.uid);
        if (!user) throw sessionInvalid();
        if (!user->anonymous)
            throw ServiceError(409, "already-linked", "This account already has an email address.");
        if (v.userByEmail(email)) throw emailInUse();
        user->anonymous = false;
        user->email = email;
        user->passwordHash = hash;
        v.putUser(*user);
        linked = *user;
    });
    forgetUser(linked.uid);
    CloudReply r;
    r.body = {{"user", userJson(linked.uid, linked.anonymous, linked.email)}};
    return r;
}

CloudReply AuthService::deleteAccount(const AuthInfo& auth) {
    ctx_.writes->run([&](StoreView& v) { v.deleteUser(auth.uid); });
    forgetUser(auth.uid);
    return CloudReply{};
}

CloudReply AuthService::signOut(const std::string& token) {
    if (token.empty() || !isHexToken(token)) return CloudReply{};
    std::string hash = tokenHash(token);
    ctx_.writes->run([&](StoreView& v) { v.deleteSession(hash); });
    forgetSession(hash);
    return CloudReply{};
}

} // namespace vl
