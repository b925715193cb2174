#pragma once
// The in-process session verifier: tokens and their accounts held in memory, for tests and for
// an offline game. Verdicts come out of the poll after the check, as from the real one.
#include "server/rooms/SessionVerifier.h"

#include <map>

namespace vl::rooms {

class LocalSessionVerifier : public SessionVerifier {
public:
    void addSession(const std::string& token, VerifiedUser user) { sessions_[token] = std::move(user); }
    void endSession(const std::string& token) { sessions_.erase(token); }
    // While unavailable, every check answers as an unreachable service would.
    void setAvailable(bool available) { available_ = available; }

    bool verify(std::uint64_t ticket, const std::string& token) override {
        SessionVerdict v;
        v.ticket = ticket;
        auto it = sessions_.find(token);
        if (!available_) {
            v.reason = "the session service is unavailable";
        } else if (it == sessions_.end()) {
            v.outcome = SessionVerdict::Outcome::Refused;
            v.reason = "the session is not valid";
        } else {
            v.outcome = SessionVerdict::Outcome::Accepted;
            v.user = it->second;
        }
        ready_.push_back(std::move(v));
        return true;
    }
    void poll(std::vector<SessionVerdict>& out) override {
        for (auto& v : ready_)
            out.push_back(std::move(v));
        ready_.clear();
    }

private:
    std::map<std::string, VerifiedUser> sessions_;
    std::vector<SessionVerdict> ready_;
    bool available_ = true;
};

} // namespace vl::rooms
