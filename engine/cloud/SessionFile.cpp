/*
 * Keeps one signed-in session as a small JSON object on disk, so that a later launch can load it.
 * save writes the token and user fields that load reads back, and clear deletes the file. With an
 * empty path the three do no file work, and save still reports success.
 */
#include "engine/cloud/SessionFile.h"

#include "engine/base/OwnerOnlyFile.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vl {

std::optional<StoredSession> SessionFile::load(Log& log) const {
    if (path_.empty()) return std::nullopt;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    // The order of these tests matters: contains comes before [] because [] on a non-const object
    // would insert a missing key as null. An empty file fails the parse and ends up here too.
    if (j.is_discarded() || !j.is_object() || !j.contains("token") || !j["token"].is_string() ||
        !j.contains("uid") || !j["uid"].is_string()) {
        log.warning("cloud: the session file " + path_ + " is damaged; signed out");
        return std::nullopt;
    }
    StoredSession s;
    s.token = j["token"].get<std::string>();
    s.user.uid = j["uid"].get<std::string>();
    s.user.anonymous = j.value("anonymous", true);
    if (j.contains("email") && j["email"].is_string()) s.user.email = j["email"].get<std::string>();
    return s;
}

bool SessionFile::save(const StoredSession& s, Log& log) const {
    if (path_.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    nlohmann::json j = {
        {"token", s.token}, {"uid", s.user.uid}, {"anonymous", s.user.anonymous}, {"email", s.user.email}};
    std::string error;
    bool ok = writeOwnerOnlyFile(path_, j.dump(), error);
    if (!ok)
        log.error("cloud: cannot save the session file " + path_ + " (" + error +
                  "); the sign-in will not be kept");
    return ok;
}

void SessionFile::clear(Log& log) const {
    if (path_.empty()) return;
    std::error_code ec;
    // Removing a file that does not exist sets no error, so clearing twice logs nothing.
    std::filesystem::remove(path_, ec);
    if (ec) log.error("cloud: cannot remove the session file " + path_ + ": " + ec.message());
}

} // namespace vl
