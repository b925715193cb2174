#pragma once
// Files that only their owner may read: sessions, databases, mails with reset links.
#include <string>
#include <string_view>

namespace vl {

// Writes `content` to `path` atomically (a temporary file, synced, then renamed), created with
// mode 0600. On failure nothing is left behind and `error` says why.
bool writeOwnerOnlyFile(const std::string& path, std::string_view content, std::string& error);
// Creates the folder and its missing parents with mode 0700 (existing ones are left as they are).
bool createOwnerOnlyDirectories(const std::string& path, std::string& error);
// Sets mode 0600 on an existing file; a missing file is fine.
bool restrictToOwner(const std::string& path, std::string& error);

} // namespace vl
