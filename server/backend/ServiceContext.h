#pragma once
// What the auth and data handlers of the backend share: options, store, write queue, rules.
#include "engine/base/Log.h"
#include "engine/cloud/CloudProtocol.h"
#include "server/backend/AttemptLimits.h"
#include "server/backend/Credentials.h"
#include "server/backend/Rules.h"
#include "server/backend/Store.h"
#include "server/backend/WriteQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <stdexcept>
#include <string>

namespace vl {

struct ServiceOptions {
    std::string dataFile;                            // the SQLite file
    std::string rulesText = RuleSet::defaultText();  // access rules (JSON)
    std::string outboxDir;                           // when set, each mail is also written there as .eml
    std::string publicUrl = "http://127.0.0.1:8470"; // base of the links in reset mails
    PasswordCost passwordCost = PasswordCost::interactive();
    std::int64_t sessionTtlMs = 30LL * 24 * 3600 * 1000;
    std::int64_t resetTtlMs = 3600LL * 1000;
    AttemptLimitSettings limits;             // sign-in, probing and sign-up limits
    std::size_t userQuotaBytes = 2 << 20;    // what users/<uid> may hold (0: no quota)
    std::size_t maxLeavesPerRequest = 10000; // scalars one write may carry
    std::int64_t guestPurgeAfterMs = 0;      // purge unreachable guests this old (0: never)
    std::function<std::int64_t()> clock;     // ms since the epoch; the system clock when empty
};

// A refused request: its HTTP status, a stable code and the message the game shows.
class ServiceError : public std::runtime_error {
public:
    ServiceError(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status(status), code(std::move(code)) {}
    int status;
    std::string code;
};

struct ServiceContext {
    ServiceOptions options;
    Log& log;
    std::unique_ptr<BackendStore> store;
    std::unique_ptr<WriteQueue> writes;
    RuleSet rules;
    std::unique_ptr<AttemptLimits> limits;
    std::counting_semaphore<64> hashing{4}; // Argon2id is memory-hard: bound how many run at once

    std::int64_t now() const;
};

// Field access that refuses missing or wrong-typed fields with a clear message.
const std::string& requireText(const nlohmann::json& body, const char* field);
nlohmann::json userJson(const std::string& uid, bool anonymous, const std::string& email);

} // namespace vl
