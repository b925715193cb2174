#pragma once
// The auth client: readiness, the kept current user, guest and e-mail sign-in, registration,
// password reset, linking a guest to an e-mail, deletion and sign-out. Every operation starts
// when called; awaiting its result resumes on the main thread. A failure carries a short
// message meant to be shown to the player as it is.
#include "engine/cloud/CloudCore.h"

#include <memory>
#include <optional>
#include <string>

namespace vl {

class Auth {
public:
    explicit Auth(std::shared_ptr<CloudCore> core) : core_(std::move(core)) {}

    // "available" when the service can be used; otherwise "unavailable" (never fails).
    Deferred<std::string> checkReadiness();
    // The signed-in user, kept across launches; empty when signed out.
    std::optional<AuthUser> currentUser() const;
    // Asks the service whether the kept session is still good; a refused one signs out.
    Deferred<std::optional<AuthUser>> verifySession();

    Deferred<AuthUser> signInAsGuest();
    Deferred<AuthUser> registerWithEmail(const std::string& email, const std::string& password);
    Deferred<AuthUser> signInWithEmail(const std::string& email, const std::string& password);
    Deferred<Unit> sendPasswordReset(const std::string& email);
    // Sets a new password with the token from a reset mail (the page behind the mail's link
    // does the same); every session of the account ends.
    Deferred<Unit> completePasswordReset(const std::string& token, const std::string& newPassword);
    // Gives the signed-in guest an e-mail credential; the user id stays the same.
    Deferred<AuthUser> linkWithEmail(const std::string& email, const std::string& password);
    // Deletes the signed-in account (its data in the tree stays) and signs out.
    Deferred<Unit> deleteAccount();
    // Signs out at once; the service forgets the session in the background.
    void signOut();

private:
    Deferred<AuthUser> startSession(const char* op, nlohmann::json body);
    std::shared_ptr<CloudCore> core_;
};

} // namespace vl
