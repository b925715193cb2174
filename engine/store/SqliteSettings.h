#pragma once
// The file-backed settings store: one SQLite database, usually userDataDir() / "settings.db".
//
// Durability: the file is in WAL mode and every set is its own committed transaction before it
// returns. With the default synchronous=NORMAL the commit is in the operating system's hands
// when set returns, so a process that crashes or is killed right after loses nothing; only a
// power loss or kernel crash can drop the last writes. Options::fsyncEachWrite makes every
// commit wait for the disk as well (synchronous=FULL), at a cost of a flush per set.
//
// Bad files: a file that is not a database, is damaged, has another schema, or holds a value
// of a type the store never writes is logged as an error and moved aside to
// "<name>.corrupt-<YYYYMMDD-HHMMSS>" (its -wal and -shm files beside it; an existing name is
// never overwritten, a file is never deleted), and the game starts with an empty store. If the
// file cannot be opened or moved at all, the store keeps values in memory for this session and
// says so once in the log. A file that can be read but not written (read-only file or folder)
// still gives its values; each set then fails with an error in the log.
#include "engine/base/Log.h"
#include "engine/store/LocalSettings.h"
#include "engine/store/UserDataDir.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace vl {

struct SqliteSettingsOptions {
    // Flush each commit to the disk: survives power loss, costs a disk flush per set.
    bool fsyncEachWrite = false;
    // Largest the database may grow in bytes (0: no limit). A set that would pass it fails
    // like a full disk: logged, and the previous value stays.
    std::int64_t maxFileBytes = 0;
    // How long a set waits while another process (a second game instance) holds the write lock.
    int busyTimeoutMs = 1000;
};

class SqliteSettings final : public LocalSettings {
public:
    using Options = SqliteSettingsOptions;

    // The log must outlive the store. Missing parent folders are created.
    SqliteSettings(std::filesystem::path path, Log& log);
    SqliteSettings(std::filesystem::path path, Log& log, Options options);
    ~SqliteSettings() override;

    const std::filesystem::path& path() const { return path_; }
    // False when changes are not being saved: the file can only be read (values come from it,
    // every set fails and is logged), or it could not be used and values live in memory.
    bool persistent() const;
    std::string describe() const override;

protected:
    std::optional<SettingValue> load(std::string_view key) const override;
    bool store(std::string_view key, const SettingInput& value) override;
    bool erase(std::string_view key) override;
    bool eraseAll() override;

private:
    struct Db;
    std::filesystem::path path_;
    Log& log_;
    std::unique_ptr<Db> db_;
};

} // namespace vl
