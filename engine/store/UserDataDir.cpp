#include "engine/store/UserDataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace vl {
namespace {

std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buf(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

} // namespace

std::filesystem::path userDataDir() {
    std::filesystem::path base;
    // The base directory rules ignore relative values, so a stray relative setting cannot put
    // the player's files wherever the game happens to be started from.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else
        base = homeDir() / ".local" / "share";
    std::filesystem::path dir = base / "vorlane";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace vl
