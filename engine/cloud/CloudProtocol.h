#pragma once
// The cloud wire protocol: one request is an operation name, an optional session token and a
// JSON body; one reply is a status code and a JSON body. The remote transport carries it over
// HTTP (POST /v1/<op>), the embedded backend hands it straight to the service code.
#include "engine/base/Result.h"
#include "engine/cloud/DbValue.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vl {

namespace cloud_op {
inline constexpr const char* health = "health";
inline constexpr const char* guest = "auth/guest";
inline constexpr const char* registerEmail = "auth/register";
inline constexpr const char* signIn = "auth/signin";
inline constexpr const char* currentUser = "auth/user";
inline constexpr const char* sendReset = "auth/reset";
inline constexpr const char* completeReset = "auth/reset/complete";
inline constexpr const char* link = "auth/link";
inline constexpr const char* deleteAccount = "auth/delete";
inline constexpr const char* signOut = "auth/signout";
inline constexpr const char* verify = "auth/verify";
inline constexpr const char* get = "db/get";
inline constexpr const char* set = "db/set";
inline constexpr const char* remove = "db/remove";
inline constexpr const char* query = "db/query";
inline constexpr const char* update = "db/update";
inline constexpr const char* compareAndSet = "db/cas";
inline constexpr const char* increment = "db/increment";
} // namespace cloud_op

struct CloudRequest {
    CloudRequest(std::string op = {}, std::string token = {}, nlohmann::json body = nlohmann::json::object(),
                 std::string source = {})
        : op(std::move(op)), token(std::move(token)), body(std::move(body)), source(std::move(source)) {}

    std::string op;
    std::string token; // empty when signed out
    nlohmann::json body;
    std::string source; // the caller's network address, set by the server; empty in-process
};

struct CloudReply {
    int status = 200;
    nlohmann::json body = nlohmann::json::object();

    bool ok() const { return status >= 200 && status < 300; }
    // The error's code ("permission-denied") and message, or empty on success.
    std::string errorCode() const;
    std::string errorMessage() const;
};

CloudReply cloudError(int status, std::string code, std::string message);

// Values on the wire are plain JSON: null, booleans, integers, doubles (always written with a
// fraction or exponent so that 3.0 stays a double), strings and objects. Arrays are refused.
// Object keys are checked as path segments; nesting below `depthLeft` levels is refused.
// With `serverTimeMs` (the service decoding a value to store), each server timestamp
// placeholder becomes that time.
Result<DbValue> dbValueFromJson(const nlohmann::json& json, std::size_t depthLeft,
                                std::optional<std::int64_t> serverTimeMs = std::nullopt);
nlohmann::json dbValueToJson(const DbValue& value);

// The service's clock in a written value: anywhere in a value that is set, updated or
// compare-and-set, the map {".sv": "timestamp"} is replaced by the service with its time in
// milliseconds since the epoch (an integer), the same time for every placeholder of a request.
DbValue serverTimestamp();

} // namespace vl
