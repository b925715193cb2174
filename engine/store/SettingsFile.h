#pragma once
// Opening and checking the settings database file, and moving a bad one aside. Internal to
// SqliteSettings.
#include "engine/base/Log.h"
#include "engine/base/Result.h"
#include "engine/store/SqliteHandle.h"
#include "engine/store/SqliteSettings.h"

#include <filesystem>
#include <string>

namespace vl::settings_file {

struct Opened {
    sqlite::Connection conn; // null on failure
    sqlite::Statement select, upsert, remove, removeAll;
    std::string error;
    bool corrupt = false;  // the file exists but is not a settings store that can be trusted
    bool readOnly = false; // opened, but writes will fail
};

// Opens (creating when missing) and checks the file: WAL journal, the expected schema, every
// stored value of a type the store writes. Pass ":memory:" for a store without a file.
Opened open(const std::filesystem::path& path, const SqliteSettingsOptions& options, Log& log);

// Opens an existing file for reading only (a read-only file or folder): its values can still be
// read, and every write fails and is logged.
Opened openReadOnly(const std::filesystem::path& path, const SqliteSettingsOptions& options);

// Renames path (and its -wal and -shm files) to "<path>.corrupt-<YYYYMMDD-HHMMSS>", adding
// "-2", "-3", ... when that name is taken. Never replaces an existing file.
Result<std::filesystem::path> moveAside(const std::filesystem::path& path);

} // namespace vl::settings_file
