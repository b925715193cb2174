/*
 * Gives the request handlers a clock that options can replace, a check for required text fields
 * and the JSON form of a user.
 */
#include "server/backend/ServiceContext.h"

#include <chrono>

namespace vl {

std::int64_t ServiceContext::now() const {
    if (options.clock) return options.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

const std::string& requireText(const nlohmann::json& body, const char* field) {
    auto it = body.find(field);
    if (it == body.end() || !it->is_string())
        throw ServiceError(400, "bad-request", std::string("The field \"") + field + "\" must be a text.");
    // The reference points into `body`, so it must not outlive it.
    return it->get_ref<const std::string&>();
}

nlohmann::json userJson(const std::string& uid, bool anonymous, const std::string& email) {
    nlohmann::json u = {{"uid", uid}, {"anonymous", anonymous}};
    // A missing email goes out as null, not as "".
    u["email"] = email.empty() ? nlohmann::json(nullptr) : nlohmann::json(email);
    return u;
}

} // namespace vl
