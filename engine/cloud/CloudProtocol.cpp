/*
 * Converts between JSON and DbValue and reads or builds error replies. dbValueFromJson() is the
 * checking direction: it walks the tree recursively and returns the first error it meets.
 * dbValueToJson() maps each kind back without checks.
 */
#include "engine/cloud/CloudProtocol.h"

#include "engine/cloud/DbPath.h"

#include <cmath>
#include <limits>

namespace vl {

// Empty for a successful reply and "unknown" when the error body lacks a string code, so callers
// can compare codes without testing the body's shape.
std::string CloudReply::errorCode() const {
    if (ok()) return {};
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const auto& e = body["error"];
        if (e.contains("code") && e["code"].is_string()) return e["code"].get<std::string>();
    }
    return "unknown";
}

std::string CloudReply::errorMessage() const {
    if (ok()) return {};
    if (body.is_object() && body.contains("error") && body["error"].is_object()) {
        const auto& e = body["error"];
        if (e.contains("message") && e["message"].is_string()) return e["message"].get<std::string>();
    }
    return "The service answered with status " + std::to_string(status) + ".";
}

// Builds the same body shape that errorCode() and errorMessage() read, so an error made locally is
// handled like one from the service.
CloudReply cloudError(int status, std::string code, std::string message) {
    CloudReply r;
    r.status = status;
    r.body = {{"error", {{"code", std::move(code)}, {"message", std::move(message)}}}};
    return r;
}

namespace {
constexpr const char* kServerValueKey = ".sv";
constexpr const char* kTimestamp = "timestamp";
} // namespace

// `depthLeft` counts the map levels still allowed. With 1, {"a":1} passes, but {"a":{"b":1}} fails
// because the inner map arrives with 0; plain values pass at 0.
Result<DbValue> dbValueFromJson(const nlohmann::json& json, std::size_t depthLeft,
                                std::optional<std::int64_t> serverTimeMs) {
    using R = Result<DbValue>;
    switch (json.type()) {
    case nlohmann::json::value_t::null:
        return DbValue{};
    case nlohmann::json::value_t::boolean:
        return DbValue(json.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return DbValue(json.get<std::int64_t>());
    // The JSON parser stores non-negative integers as unsigned, so the upper bound is checked
    // here: 9223372036854775807 passes and one more is refused.
    case nlohmann::json::value_t::number_unsigned: {
        auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return R::failure("Invalid value: the integer does not fit in 64 bits.");
        return DbValue(static_cast<std::int64_t>(u));
    }
    case nlohmann::json::value_t::number_float: {
        double d = json.get<double>();
        if (!std::isfinite(d)) return R::failure("Invalid value: numbers must be finite.");
        return DbValue(d);
    }
    case nlohmann::json::value_t::string: {
        const auto& s = json.get_ref<const std::string&>();
        if (!isValidUtf8(s)) return R::failure("Invalid value: strings must be valid UTF-8.");
        return DbValue(s);
    }
    case nlohmann::json::value_t::object: {
        // The placeholder is replaced only if a server time was given and it is the map's sole
        // key. It is tested before the depth, since it becomes an integer and adds no level.
        // Otherwise its key goes through the ordinary key check below.
        if (serverTimeMs && json.size() == 1 && json.contains(kServerValueKey) &&
            json[kServerValueKey] == kTimestamp)
            return DbValue(*serverTimeMs);
        if (depthLeft == 0)
            return R::failure("Invalid value: nested deeper than " + std::to_string(DbLimits::maxDepth) +
                              " levels.");
        DbValue out;
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (auto err = DbPath::segmentError(it.key())) return R::failure(*err);
            auto child = dbValueFromJson(it.value(), depthLeft - 1, serverTimeMs);
            if (!child) return child;
            out.setChild(it.key(), std::move(child).value());
        }
        return out;
    }
    case nlohmann::json::value_t::array:
        return R::failure("Invalid value: arrays are not supported; use a map.");
    default:
        return R::failure("Invalid value: unsupported JSON type.");
    }
}

// Makes the placeholder that dbValueFromJson() replaces: it is sent as {".sv":"timestamp"} and
// becomes the integer passed as `serverTimeMs`.
DbValue serverTimestamp() {
    // Built directly: the key is one no stored path may hold, so it cannot clash with data.
    DbValue v;
    v.setChild(kServerValueKey, kTimestamp);
    return v;
}

nlohmann::json dbValueToJson(const DbValue& value) {
    switch (value.kind()) {
    case DbKind::None:
        return nullptr;
    case DbKind::Bool:
        return value.asBool();
    case DbKind::Int:
        return value.asInt();
    case DbKind::Double:
        return value.asDouble();
    case DbKind::String:
        return value.asString();
    case DbKind::Map: {
        // Starts as an explicit object so that a map without children becomes {} and not null.
        nlohmann::json obj = nlohmann::json::object();
        for (const auto& c : value.children())
            obj[c.key] = dbValueToJson(c.value);
        return obj;
    }
    }
    return nullptr;
}

} // namespace vl
