#pragma once
// The signed-in session kept across launches, in its own small file beside the game's data
// (not in the local settings store, which the game wipes at sign-out). The file is written
// atomically and readable by its owner only; a damaged file counts as signed out.
#include "engine/base/Log.h"

#include <optional>
#include <string>

namespace vl {

struct AuthUser {
    std::string uid;
    bool anonymous = true;
    std::string email; // empty for a guest
    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

struct StoredSession {
    std::string token;
    AuthUser user;
};

class SessionFile {
public:
    explicit SessionFile(std::string path) : path_(std::move(path)) {}
    std::optional<StoredSession> load(Log& log) const;
    bool save(const StoredSession& session, Log& log) const;
    void clear(Log& log) const;
    const std::string& path() const { return path_; }

private:
    std::string path_; // empty: kept in memory only
};

} // namespace vl
