/*
 * Dispatches account operations and answers each with a reply or a thrown ServiceError. Reads go
 * through the store and changes through jobs of the write queue, while the slow password hashing
 * stays outside both; registering, linking and resetting therefore repeat their checks inside the
 * job. Sessions are stored by token hash and cached in memory. A change that can make cached
 * entries stale is written first and dropped from the cache second, and the generation counter
 * covers lookups running at the same time.
 */
#include "server/backend/AuthService.h"

#include "engine/base/OwnerOnlyFile.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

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

// Registration, sign-in, reset and linking all take the address from here, so the store and the
// attempt limits see the same normalised spelling.
std::string checkedEmail(const nlohmann::json& body) {
    auto email = normaliseEmail(requireText(body, "email"));
    if (!email) throw ServiceError(400, "invalid-email", email.error());
    return std::move(email).value();
}

void checkNewPassword(const std::string& password) {
    if (auto err = passwordError(password)) throw ServiceError(400, "weak-password", *err);
}

// Accepts exactly 64 lower-case hex digits, so a malformed token is turned away before it costs a
// hash or a store lookup.
bool isHexToken(const std::string& t) {
    return t.size() == 64 && std::all_of(t.begin(), t.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}
} // namespace

// The operations above the authenticate call must work without a valid session. Sign-out is among
// them so that an expired session can still be signed out without an error. Since the session is
// checked before the remaining names, an unknown operation from a signed-out caller gets 401, not
// 404.
CloudReply AuthService::handle(const CloudRequest& req) {
    const auto& op = req.op;
    if (op == cloud_op::guest) return guest(req.source);
    if (op == cloud_op::registerEmail) return registerEmail(req.body, req.source);
    if (op == cloud_op::signIn) return signIn(req.body, req.source);
    if (op == cloud_op::verify) return verify(req.body, req.source);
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
    if (op == cloud_op::link) return link(auth, req.body, req.source);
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

// Stores a looked-up session only if no entries were dropped since the caller took its generation.
// If a lookup starts at generation 7 and a sign-out raises it to 8 meanwhile, the result is
// discarded here; the request itself still gets its answer, and the next one reads the store
// again.
void AuthService::remember(const std::string& tokenHash, CachedSession session, std::uint64_t generation) {
    std::unique_lock lock(cacheMutex_);
    // A change committed while the store was read may have made what was read stale.
    if (generation != generation_) return;
    if (cache_.size() >= 100000) cache_.clear(); // a bound, not a policy: entries reload on use
    cache_[tokenHash] = std::move(session);
}

// Call it after the change is written: dropped earlier, the old record could be read and cached
// again. The generation rises even when nothing is erased, because a lookup still under way may
// hold the old record. The cache is keyed by token hash, so finding a user's entries means
// scanning all of it.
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

// Turns a token into its user, from the cache when possible and otherwise from the store. An empty
// token gives a signed-out AuthInfo rather than an error, and handle decides whether that is
// enough.
AuthInfo AuthService::authenticate(const std::string& token) {
    if (token.empty()) return {};
    if (!isHexToken(token)) throw sessionInvalid();
    std::string hash = tokenHash(token);
    if (auto c = cached(hash)) {
        // Checked on every hit, because an entry can stay in the cache past its session's end. A
        // session is already over at the exact millisecond of expiresMs.
        if (c->expiresMs <= ctx_.now())
            throw ServiceError(401, "session-expired", "The session has expired. Please sign in again.");
        return c->auth;
    }
    // Must be taken before the store is read. Taken afterwards, it would already include a change
    // made during the read, and remember would accept the stale session.
    std::uint64_t generation = cacheGeneration();
    std::optional<SessionRecord> session;
    std::optional<UserRecord> user;
    ctx_.store->read([&](StoreView& v) {
        session = v.session(hash);
        if (session) user = v.userById(session->uid);
    });
    // A session whose user record is gone is refused just like an unknown token.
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
    // Released before the result is looked at, so the 503 below does not keep the hashing slot.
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

// Runs inside the caller's write job. The plain token exists only in the reply; the store gets its
// hash, so a lost token cannot be read back and the user needs a new session.
CloudReply AuthService::sessionReply(StoreView& view, const UserRecord& user) {
    std::string token = randomToken();
    std::int64_t expires = ctx_.now() + ctx_.options.sessionTtlMs;
    view.putSession({tokenHash(token), user.uid, expires});
    CloudReply r;
    r.body = {
        {"token", token}, {"expiresMs", expires}, {"user", userJson(user.uid, user.anonymous, user.email)}};
    return r;
}

// Creates an account with no address and no password, so its session token is the only way in. The
// sign-up is charged first and given back if the write job throws.
CloudReply AuthService::guest(const std::string& source) {
    ctx_.limits->takeSignUp(source);
    UserRecord user{randomUid(), true, {}, {}, ctx_.now()};
    CloudReply reply;
    try {
        ctx_.writes->run([&](StoreView& v) {
            v.putUser(user);
            reply = sessionReply(v, user);
        });
    } catch (...) {
        ctx_.limits->returnSignUp(source);
        throw;
    }
    return reply;
}

// Input is validated before anything is charged, so a malformed address or weak password costs the
// source nothing. Then come the sign-up charge, the probe charge, a first look for the address,
// the hash, and the job that creates user and session together.
CloudReply AuthService::registerEmail(const nlohmann::json& body, const std::string& source) {
    std::string email = checkedEmail(body);
    const std::string& password = requireText(body, "password");
    checkNewPassword(password);
    ctx_.limits->takeSignUp(source);
    bool created = false;
    // Gives the sign-up back on every way out by exception: a used-up probe budget, a taken
    // address, a failed hash or a failed write. It holds a reference to the flag, so the value at
    // scope exit counts.
    struct GiveBack {
        AttemptLimits& limits;
        const std::string& source;
        bool& created;
        ~GiveBack() {
            if (!created) limits.returnSignUp(source);
        }
    } giveBack{*ctx_.limits, source, created};
    // An "in use" answer tells whether the address plays: it counts like a failed sign-in.
    ctx_.limits->beginProbe(AttemptLimits::Probe::SignIn, source);
    bool taken = false;
    // Saves the cost of a hash when the address is already taken. It does not settle the matter;
    // the check inside the job does.
    ctx_.store->read([&](StoreView& v) { taken = v.userByEmail(email).has_value(); });
    if (taken) throw emailInUse();
    ctx_.limits->probeSucceeded(AttemptLimits::Probe::SignIn, source);
    UserRecord user{randomUid(), false, email, hashChecked(password), ctx_.now()};
    CloudReply reply;
    ctx_.writes->run([&](StoreView& v) {
        if (v.userByEmail(email)) throw emailInUse(); // taken while the password was hashed
        v.putUser(user);
        reply = sessionReply(v, user);
    });
    // Set only once the job has returned, since from here on the sign-up must stay charged.
    created = true;
    return reply;
}

// An attempt is charged, checked and, after the new session is stored, taken back by signedIn. A
// wrong password leaves by exception before that call, which is what makes the failure count.
CloudReply AuthService::signIn(const nlohmann::json& body, const std::string& source) {
    std::string email = checkedEmail(body);
    const std::string& password = requireText(body, "password");
    // Counted as a failure before the password is checked, so that parallel guesses all count.
    ctx_.limits->beginSignIn(email, source);
    std::optional<UserRecord> user;
    ctx_.store->read([&](StoreView& v) { user = v.userByEmail(email); });
    bool ok;
    if (user) {
        ok = verifyChecked(user->passwordHash, password);
    } else {
        // Spend the same time as for a real account, so timing does not tell which addresses exist.
        std::call_once(dummyOnce_, [&] { dummyHash_ = hashChecked(randomToken()); });
        // The result is ignored, since a match with the dummy must not sign anyone in. If making
        // the dummy hash throws, call_once leaves its flag unset and the next unknown address
        // tries again.
        verifyChecked(dummyHash_, password);
        ok = false;
    }
    if (!ok) throw wrongCredentials();
    CloudReply reply;
    ctx_.writes->run([&](StoreView& v) { reply = sessionReply(v, *user); });
    ctx_.limits->signedIn(email, source);
    return reply;
}

// Answers another service's question about whose token this is. The charge is taken back only
// after the token proved valid, so missing, malformed and expired tokens all use up the source's
// Verify budget.
CloudReply AuthService::verify(const nlohmann::json& body, const std::string& source) {
    ctx_.limits->beginProbe(AttemptLimits::Probe::Verify, source);
    auto it = body.find("token");
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        throw sessionInvalid();
    AuthInfo auth;
    try {
        auth = authenticate(it->get<std::string>());
    } catch (const ServiceError&) {
        throw sessionInvalid(); // expired or unknown: the caller only needs to know it is not valid
    }
    ctx_.limits->probeSucceeded(AttemptLimits::Probe::Verify, source);
    // The profile name the game keeps for the player; null until the player has chosen one.
    DbValue name;
    if (auto path = DbPath::parse("users/" + auth.uid + "/QuillmarkOrtak/Genel/PlayerName"))
        ctx_.store->read([&](StoreView& v) { name = v.readTree(*path); });
    CloudReply r;
    r.body = {{"uid", auth.uid}, {"anonymous", auth.anonymous}};
    // A value that is not a string is also sent as null, so the caller gets either text or null.
    r.body["name"] =
        name.kind() == DbKind::String ? nlohmann::json(name.asString()) : nlohmann::json(nullptr);
    return r;
}

CloudReply AuthService::currentUser(const AuthInfo& auth) {
    CloudReply r;
    r.body = {{"user", userJson(auth.uid, auth.anonymous, auth.email)}};
    return r;
}

// Stores a reset and its mail in one job, then writes the mail out as a file. An unknown address
// and a request that comes too soon both get the same empty reply as a sent mail.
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
    // The store gives the newest link's expiry, so subtracting the lifetime yields the time it was
    // made. With a lifetime of 3,600,000 ms, a link made at 0 expires at 3,600,000 and the sum is
    // 60,000: requests before that moment send nothing, and one at exactly 60,000 sends a new
    // mail.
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
        // Only the hash goes into the reset record; the plain token is in the mail alone.
        v.putReset({tokenHash(token), user->uid, mail.createdMs + ctx_.options.resetTtlMs});
        mail.id = v.addMail(mail);
    });
    // Comes after the job because the file name needs the id given by addMail, and so that no file
    // offers a link that was never stored.
    writeMailFile(mail);
    return CloudReply{};
}

// Does nothing without an outbox folder. A failure is logged and not thrown, because the reset and
// its mail are already stored. Mail 12 created at 1700000000000 becomes 1700000000000-12.eml, a
// form purgeMailFiles depends on to read the age.
void AuthService::writeMailFile(const MailRecord& mail) {
    if (ctx_.options.outboxDir.empty()) return;
    std::string error;
    std::string file = (std::filesystem::path(ctx_.options.outboxDir) /
                        (std::to_string(mail.createdMs) + "-" + std::to_string(mail.id) + ".eml"))
                           .string();
    std::string text = "From: Vorlane <no-reply@vorlane.invalid>\r\nTo: " + mail.recipient +
                       "\r\nSubject: " + mail.subject +
                       "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + mail.body;
    // The mail carries a reset link: owner-only, like the database.
    if (!createOwnerOnlyDirectories(ctx_.options.outboxDir, error) || !writeOwnerOnlyFile(file, text, error))
        ctx_.log.error("backend: cannot write the mail file " + file + " (" + error +
                       "); the mail stays in the outbox table");
}

// Clears expired records and old mails first, then, if guestPurgeAfterMs is above zero, the
// unreachable guests.
void AuthService::maintain() {
    std::int64_t now = ctx_.now();
    std::int64_t mailCutoff = now - ctx_.options.resetTtlMs;
    ctx_.writes->run([&](StoreView& v) {
        v.purgeExpired(now);
        // A sent mail is kept only as long as its link works.
        v.purgeMails(mailCutoff);
    });
    purgeMailFiles(mailCutoff);
    if (ctx_.options.guestPurgeAfterMs <= 0) return;
    std::size_t purged = 0;
    // Works in batches of 200, so that one write job does not have to delete every guest at once.
    // With 450 guests the batches are 200, 200 and 50, and the short one ends the loop; with
    // exactly 400 a third, empty batch ends it.
    while (true) {
        std::vector<std::string> guests;
        ctx_.writes->run([&](StoreView& v) {
            guests = v.unreachableGuests(now - ctx_.options.guestPurgeAfterMs, now, 200);
            for (const auto& uid : guests) {
                v.deleteUser(uid);
                // An empty value written at the user's root takes the place of the whole tree.
                if (auto tree = DbPath::parse("users/" + uid)) v.writeTree(*tree, DbValue{});
            }
        });
        for (const auto& uid : guests)
            forgetUser(uid);
        purged += guests.size();
        if (guests.size() < 200) break;
    }
    if (purged)
        ctx_.log.message("backend: purged " + std::to_string(purged) +
                         " guest accounts nobody can sign in to");
}

// Works by the time in the file name, not the file's own date. Files that do not match the name
// pattern are left alone, and a folder that cannot be read ends the loop without an error.
void AuthService::purgeMailFiles(std::int64_t createdBeforeMs) {
    if (ctx_.options.outboxDir.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(ctx_.options.outboxDir, ec), end; !ec && it != end; it.increment(ec)) {
        // "<created ms>-<id>.eml", as written above.
        std::string name = it->path().filename().string();
        if (!name.ends_with(".eml")) continue;
        std::int64_t created = 0;
        auto r = std::from_chars(name.data(), name.data() + name.size(), created);
        // For 1700000000000-12.eml the number stops at the dash. Reading the next character stays
        // in range because the name is known to end in .eml, so the digits cannot run to its end.
        if (r.ec != std::errc() || *r.ptr != '-' || created >= createdBeforeMs) continue;
        // A separate error code, so that one file that cannot be removed does not end the loop
        // over the others.
        std::error_code rm;
        fs::remove(it->path(), rm);
    }
}

// Exchanges a mailed token for a new password. It opens no session, so the user signs in
// afterwards.
CloudReply AuthService::completeReset(const nlohmann::json& body) {
    const std::string& token = requireText(body, "token");
    const std::string& password = requireText(body, "password");
    // One answer for a malformed, unknown, used or expired token and for an account that is gone.
    ServiceError invalid(400, "reset-invalid", "The reset link is invalid or has expired.");
    if (!isHexToken(token)) throw invalid;
    checkNewPassword(password);
    std::string hash = tokenHash(token);
    std::optional<ResetRecord> reset;
    ctx_.store->read([&](StoreView& v) { reset = v.reset(hash); });
    // Refuses a made-up token before the costly hash. Two completions of one link can both pass
    // here; the check inside the job lets only the first succeed.
    if (!reset || reset->expiresMs <= ctx_.now()) throw invalid;
    std::string newHash = hashChecked(password);
    std::string resetUid, resetEmail;
    ctx_.writes->run([&](StoreView& v) {
        auto r = v.reset(hash); // single use: a second completion finds nothing
        if (!r || r->expiresMs <= ctx_.now()) throw invalid;
        auto user = v.userById(r->uid);
        if (!user) throw invalid;
        user->passwordHash = newHash;
        v.putUser(*user);
        v.deleteResetsOf(user->uid);   // every other link of the account dies with this one
        v.deleteSessionsOf(user->uid); // whoever knew the old password is signed out
        resetUid = user->uid;
        resetEmail = user->email;
    });
    // Deleting the stored sessions is not enough: cached ones would go on being accepted until
    // they expire.
    forgetUser(resetUid);
    // Lifts waits left by earlier failures, so the owner can sign in with the new password at
    // once.
    ctx_.limits->clearAccount(resetEmail);
    return CloudReply{};
}

// Turns a guest into an e-mail account under the same uid, so its sessions stay valid and the
// reply needs no new token.
CloudReply AuthService::link(const AuthInfo& auth, const nlohmann::json& body, const std::string& source) {
    std::string email = checkedEmail(body);
    const std::string& password = requireText(body, "password");
    checkNewPassword(password);
    // The caller's AuthInfo may come from the cache, so this is only an early refusal; the job
    // checks the stored record again.
    if (!auth.anonymous)
        throw ServiceError(409, "already-linked", "This account already has an email address.");
    // An "in use" answer tells whether the address plays: it counts like a failed sign-in.
    ctx_.limits->beginProbe(AttemptLimits::Probe::SignIn, source);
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
    // Reached only when the job succeeded, so an address in use leaves the charge standing.
    ctx_.limits->probeSucceeded(AttemptLimits::Probe::SignIn, source);
    // Cached entries still describe the user as a guest without an address, which currentUser
    // would go on reporting.
    forgetUser(linked.uid);
    CloudReply r;
    r.body = {{"user", userJson(linked.uid, linked.anonymous, linked.email)}};
    return r;
}

CloudReply AuthService::deleteAccount(const AuthInfo& auth) {
    ctx_.writes->run([&](StoreView& v) { v.deleteUser(auth.uid); });
    // Without this a cached session would still pass authenticate after its user is deleted.
    forgetUser(auth.uid);
    return CloudReply{};
}

// Succeeds for an empty or malformed token too, so signing out can be repeated without an error.
// The stored session goes first and the cached one second, so a lookup in between cannot bring it
// back.
CloudReply AuthService::signOut(const std::string& token) {
    if (token.empty() || !isHexToken(token)) return CloudReply{};
    std::string hash = tokenHash(token);
    ctx_.writes->run([&](StoreView& v) { v.deleteSession(hash); });
    forgetSession(hash);
    return CloudReply{};
}

} // namespace vl
