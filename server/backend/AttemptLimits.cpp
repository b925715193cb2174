/*
 * Charges each attempt before its outcome is known and refunds it when the caller reports success.
 * Callers pair beginSignIn with signedIn and beginProbe with probeSucceeded; a sign-up is charged
 * by takeSignUp and given back only when no account came of it. An attempt whose second call never
 * comes simply stays counted. One mutex guards all the maps.
 */
#include "server/backend/AttemptLimits.h"

#include "server/backend/ServiceContext.h"

#include <algorithm>

namespace vl {

namespace {
constexpr std::int64_t kHourMs = 3600LL * 1000, kTenMinutesMs = 600LL * 1000;
constexpr std::size_t kMaxEntries = 100000, kMaxTrusted = 8, kMaxSourcesPerAccount = 1000;

ServiceError tooManySignIns() {
    return ServiceError(429, "too-many-attempts",
                        "Too many failed sign-in attempts. Please wait a moment and try again.");
}
ServiceError tooManyFromSource() {
    return ServiceError(429, "too-many-attempts",
                        "Too many failed attempts from this address. Please try again later.");
}
} // namespace

AttemptLimits::AttemptLimits(AttemptLimitSettings settings, std::function<std::int64_t()> now)
    : settings_(settings), now_(std::move(now)) {}

// Drains for the time passed, then admits the event only if it fits whole; a refused event adds
// nothing. With capacity 20 per 10 minutes one unit drains every 30 s: a level of 20 is 18.5 after
// 45 s, so one event fits (19.5) and the next must wait another 15 s.
bool AttemptLimits::add(Bucket& b, std::int64_t now, int capacity, std::int64_t windowMs) {
    if (capacity <= 0) return true;
    // The clock is read before the lock, so times can arrive out of order. An earlier time must
    // not move lastMs back, or the same span would drain twice.
    if (now > b.lastMs) {
        b.level = std::max(0.0, b.level - static_cast<double>(now - b.lastMs) * capacity / windowMs);
        b.lastMs = now;
    }
    if (b.level + 1 > capacity) return false;
    b.level += 1;
    return true;
}

// Stops at zero because the bucket may have drained since the charge.
void AttemptLimits::takeBack(Bucket& b) {
    b.level = std::max(0.0, b.level - 1);
}

// A bound, not a policy: a map that an attacker fills with made-up keys is emptied.
template <class Map> void AttemptLimits::bound(Map& map) {
    if (map.size() >= kMaxEntries) map.clear();
}

std::unordered_map<std::string, AttemptLimits::Bucket>& AttemptLimits::probes(Probe kind) {
    return kind == Probe::SignIn ? signInProbes_ : verifyProbes_;
}

void AttemptLimits::beginSignIn(const std::string& account, const std::string& source) {
    std::int64_t now = now_();
    std::lock_guard lock(mutex_);
    bound(accounts_);
    Account& a = accounts_[account];
    if (a.bySource.size() >= kMaxSourcesPerAccount) a.bySource.clear();
    SourceLock& s = a.bySource[source];
    if (s.lockedUntilMs > now) throw tooManySignIns();
    bool trusted = std::find(a.trusted.begin(), a.trusted.end(), source) != a.trusted.end();
    // Kept so that an attempt refused by the source budget below does not use up the account's
    // budget.
    Bucket accountBefore = a.failures;
    if (!trusted && !add(a.failures, now, settings_.accountFailuresPerHour, kHourMs)) throw tooManySignIns();
    if (!source.empty()) {
        bound(signInProbes_);
        if (!add(signInProbes_[source], now, settings_.sourceFailuresPer10Min, kTenMinutesMs)) {
            a.failures = accountBefore;
            throw tooManyFromSource();
        }
    }
    if (now - s.lastMs > settings_.maxWaitMs) s = {};
    ++s.failures;
    s.lastMs = now;
    // With the default of 5, the fifth counted attempt gives 0 and a 1 s wait, the sixth 2 s, the
    // seventh 4 s; from the fifteenth on, 1024 s is cut to the 900 s ceiling. Capping the shift at
    // 20 keeps it from overflowing.
    int over = s.failures - settings_.freeFailures;
    if (over >= 0)
        s.lockedUntilMs = now + std::min<std::int64_t>(1000LL << std::min(over, 20), settings_.maxWaitMs);
}

void AttemptLimits::signedIn(const std::string& account, const std::string& source) {
    std::lock_guard lock(mutex_);
    Account& a = accounts_[account];
    a.bySource.erase(source);
    takeBack(a.failures);
    // Erased and appended again, so the list has no duplicates and the front is the source to
    // drop.
    std::erase(a.trusted, source);
    a.trusted.push_back(source);
    if (a.trusted.size() > kMaxTrusted) a.trusted.erase(a.trusted.begin());
    if (!source.empty())
        if (auto it = signInProbes_.find(source); it != signInProbes_.end()) takeBack(it->second);
}

// Trusted sources and the per-source budgets stay as they are.
void AttemptLimits::clearAccount(const std::string& account) {
    std::lock_guard lock(mutex_);
    if (auto it = accounts_.find(account); it != accounts_.end()) {
        it->second.bySource.clear();
        it->second.failures = {};
    }
}

void AttemptLimits::beginProbe(Probe kind, const std::string& source) {
    if (source.empty()) return;
    std::int64_t now = now_();
    std::lock_guard lock(mutex_);
    auto& map = probes(kind);
    bound(map);
    if (!add(map[source], now, settings_.sourceFailuresPer10Min, kTenMinutesMs)) throw tooManyFromSource();
}

void AttemptLimits::probeSucceeded(Probe kind, const std::string& source) {
    if (source.empty()) return;
    std::lock_guard lock(mutex_);
    auto& map = probes(kind);
    if (auto it = map.find(source); it != map.end()) takeBack(it->second);
}

void AttemptLimits::takeSignUp(const std::string& source) {
    if (source.empty()) return;
    std::int64_t now = now_();
    std::lock_guard lock(mutex_);
    bound(signUps_);
    if (!add(signUps_[source], now, settings_.signUpsPerHour, kHourMs))
        throw ServiceError(429, "too-many-signups",
                           "Too many new accounts from this address. Please try again later.");
}

void AttemptLimits::returnSignUp(const std::string& source) {
    if (source.empty()) return;
    std::lock_guard lock(mutex_);
    if (auto it = signUps_.find(source); it != signUps_.end()) takeBack(it->second);
}

} // namespace vl
