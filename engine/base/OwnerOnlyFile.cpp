/*
 * Writes files and folders with owner-only modes through POSIX calls. Each function returns false
 * and fills `error` from errno when a step fails.
 */
#include "engine/base/OwnerOnlyFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

bool writeOwnerOnlyFile(const std::string& path, std::string_view content, std::string& error) {
    std::string tmp = path + ".tmp";
    // Owner-only from the start: there is no moment at which others could open it.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    if (ok) {
        std::size_t done = 0;
        // write() may take only part of the data, so `done` tracks the progress; a call
        // interrupted by a signal is retried.
        while (ok && done < content.size()) {
            ssize_t n = ::write(fd, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<std::size_t>(n);
        }
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    // Renaming comes after the sync and close succeeded, so `path` never names a half-written
    // file.
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        error = std::strerror(errno);
        ::unlink(tmp.c_str());
    }
    return ok;
}

bool createOwnerOnlyDirectories(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    fs::path p(path);
    if (p.empty()) return true;
    std::error_code ec;
    if (fs::is_directory(p, ec)) return true;
    // The root is its own parent, so the comparison ends the recursion there.
    if (p.has_parent_path() && p.parent_path() != p &&
        !createOwnerOnlyDirectories(p.parent_path().string(), error))
        return false;
    // EEXIST is accepted: for "a/b/" the recursion has already made "a/b".
    if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool restrictToOwner(const std::string& path, std::string& error) {
    if (::chmod(path.c_str(), 0600) == 0 || errno == ENOENT) return true;
    error = std::strerror(errno);
    return false;
}

} // namespace vl
