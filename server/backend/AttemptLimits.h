#pragma once
// Limits on what can be guessed or flooded, kept in memory:
//  - sign-ins per account and source address: a few failures are free, then each attempt waits
//    longer (1 s, 2 s, 4 s ... up to a ceiling) after the last failure, until a success or a
//    quiet spell clears the count. Keyed by source too, so an attacker elsewhere cannot lock the
//    rightful owner out;
//  - failed sign-ins of one account across all sources, against guessing from many addresses;
//    a source that signed in to the account before is not held back by it;
//  - failures per source address (wrong passwords, "in use" answers, tokens that fail to
//    verify), against spraying one password over many accounts and probing who plays;
//  - new accounts per source address.
// An attempt is counted before its password is checked and taken back when it succeeds, so
// attempts sent in parallel are all counted. The in-process caller (empty source) has no
// per-source limits: it is the one local player.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vl {

struct AttemptLimitSettings {
    int freeFailures = 5;                      // per account and source before waits begin
    std::int64_t maxWaitMs = 15LL * 60 * 1000; // the longest wait, and the quiet spell that clears
    int accountFailuresPerHour = 50;           // per account across sources (0: no limit)
    int sourceFailuresPer10Min = 20;           // per source address (0: no limit)
    int signUpsPerHour = 30;                   // new accounts per source address (0: no limit)
};

class AttemptLimits {
public:
    enum class Probe { SignIn, Verify }; // each kind of failure has its own budget per source

    AttemptLimits(AttemptLimitSettings settings, std::function<std::int64_t()> now);

    // Counts a sign-in to `account` from `source` as failed until `signedIn` takes it back;
    // throws a 429 ServiceError when the attempt must wait.
    void beginSignIn(const std::string& account, const std::string& source);
    void signedIn(const std::string& account, const std::string& source);
    // Forgets the account's failures (its password was just reset).
    void clearAccount(const std::string& account);

    // Counts a failure of `source` of this kind until `probeSucceeded` takes it back; throws a
    // 429 ServiceError when the source has used its budget.
    void beginProbe(Probe kind, const std::string& source);
    void probeSucceeded(Probe kind, const std::string& source);

    // Takes one new account from the source's budget (429 when none is left), or gives it back.
    void takeSignUp(const std::string& source);
    void returnSignUp(const std::string& source);

private:
    // A leaky bucket: each event adds one, the level drains at capacity per window.
    struct Bucket {
        double level = 0;
        std::int64_t lastMs = 0;
    };
    struct SourceLock {
        int failures = 0;
        std::int64_t lastMs = 0, lockedUntilMs = 0;
    };
    struct Account {
        Bucket failures;
        std::vector<std::string> trusted; // sources that signed in before (a few, newest last)
        std::unordered_map<std::string, SourceLock> bySource;
    };

    static bool add(Bucket& b, std::int64_t now, int capacity, std::int64_t windowMs);
    static void takeBack(Bucket& b);
    template <class Map> void bound(Map& map);
    std::unordered_map<std::string, Bucket>& probes(Probe kind);

    AttemptLimitSettings settings_;
    std::function<std::int64_t()> now_;
    std::mutex mutex_;
    std::unordered_map<std::string, Account> accounts_;
    std::unordered_map<std::string, Bucket> signInProbes_, verifyProbes_, signUps_;
};

} // namespace vl
