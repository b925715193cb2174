#include "engine/cloud/SessionFile.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace vl {

std::optional<StoredSession> SessionFile::load(Log& log) const {
    if (path_.empty()) return std::nullopt;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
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
    std::string text = j.dump();
    std::string tmp = path_ + ".tmp";
    // Owner-only from the start: the token is what signs this player in.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    if (ok) {
        fs::rename(tmp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        log.error("cloud: cannot save the session file " + path_ + "; the sign-in will not be kept");
        fs::remove(tmp, ec);
    }
    return ok;
}

void SessionFile::clear(Log& log) const {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    if (ec) log.error("cloud: cannot remove the session file " + path_ + ": " + ec.message());
}

} // namespace vl
