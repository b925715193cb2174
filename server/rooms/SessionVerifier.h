#pragma once
// Checks the session token a chat connection presents and names the account behind it. The
// room server asks and carries on; verdicts come back through poll() on the server's thread,
// so a slow check never holds up the rooms.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vl::rooms {

struct VerifiedUser {
    std::string uid;
    bool anonymous = false;
    std::optional<std::string> name; // the profile name, when the account has one
};

struct SessionVerdict {
    enum class Outcome { Accepted, Refused, Unavailable };
    std::uint64_t ticket = 0;
    Outcome outcome = Outcome::Unavailable;
    VerifiedUser user;  // when accepted
    std::string reason; // when not: safe to log and to show (never the token)
};

class SessionVerifier {
public:
    virtual ~SessionVerifier() = default;
    // Starts a check; its verdict, under the same ticket, comes out of a later poll(). False when
    // the verifier takes no more checks for now (the caller refuses the connection).
    virtual bool verify(std::uint64_t ticket, const std::string& token) = 0;
    // Moves the verdicts reached since the last call into out.
    virtual void poll(std::vector<SessionVerdict>& out) = 0;
};

} // namespace vl::rooms
