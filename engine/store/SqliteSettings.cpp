/*
 * Keeps settings in a SQLite table through four prepared statements that share one connection and
 * one mutex. The constructor picks the best store it can get: the writable file, a fresh file
 * after a corrupt one is moved aside, the file opened for reading only, then a SQLite database in
 * memory. The other methods use whichever was chosen and do not fall back again later. If even the
 * in-memory database fails, db_ stays null, reads find nothing and writes return false.
 */
#include "engine/store/SqliteSettings.h"

#include "engine/base/Format.h"
#include "engine/store/SettingsFile.h"
#include "engine/store/SqliteHandle.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <mutex>

namespace vl {

struct SqliteSettings::Db {
    explicit Db(settings_file::Opened opened) : file(std::move(opened)) {}
    settings_file::Opened file;
    bool persistent = true;
    std::mutex mutex;
};

namespace {

// SQLite keeps the message per connection and a later call may overwrite it, so it is copied out
// at once; callers hold the mutex and call this before the statement is reset.
std::string errorText(sqlite3* db) {
    return sqlite3_errmsg(db);
}

} // namespace

SqliteSettings::SqliteSettings(std::filesystem::path path, Log& log)
    : SqliteSettings(std::move(path), log, {}) {}

SqliteSettings::SqliteSettings(std::filesystem::path path, Log& log, Options options)
    : LocalSettings(&log), path_(std::move(path)), log_(log) {
    // A failure here is not reported on its own: the open below then fails too and leads to the
    // fallbacks.
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);

    auto opened = settings_file::open(path_, options, log_);
    if (!opened.conn && opened.corrupt) {
        const std::string reason = opened.error;
        auto aside = settings_file::moveAside(path_);
        if (aside) {
            log_.error(vl::format("settings: {0} cannot be used ({1}); it was moved to {2} and the game "
                                  "starts with empty settings",
                                  path_, reason, *aside));
            // The old name is free now, so this second open creates an empty database there.
            opened = settings_file::open(path_, options, log_);
        } else {
            // opened.corrupt stays true, which skips the read-only attempt below: values from a
            // file that failed the checks are not served, and the in-memory store takes over.
            opened.error = vl::format("{0}, and moving it aside failed: {1}", reason, aside.error());
        }
    }
    std::error_code existsError;
    // Reached when the writable open failed for a reason other than corruption. A path that is
    // missing or is a directory has nothing to read and goes straight to memory.
    if (!opened.conn && !opened.corrupt && std::filesystem::is_regular_file(path_, existsError)) {
        auto readOnly = settings_file::openReadOnly(path_, options);
        if (readOnly.conn) {
            // Carries over why the writable open failed, since the log line below reports that as
            // the reason changes are not saved.
            readOnly.error = opened.error;
            opened = std::move(readOnly);
        }
    }
    if (opened.conn) {
        if (opened.readOnly)
            log_.error(
                vl::format("settings: {0} can only be read ({1}); changes made this session are not saved",
                           path_, opened.error));
        const bool persistent = !opened.readOnly;
        db_ = std::make_unique<Db>(std::move(opened));
        db_->persistent = persistent;
        return;
    }
    log_.error(vl::format("settings: could not use {0} ({1}); settings are kept in memory only this session",
                          path_, opened.error));
    // The same schema and statements run here, so load() and store() need no special case. Setters
    // return true, yet the values end with this object, hence persistent = false.
    auto memory = settings_file::open(":memory:", options, log_);
    if (memory.conn) {
        db_ = std::make_unique<Db>(std::move(memory));
        db_->persistent = false;
    } else {
        log_.error(
            vl::format("settings: no in-memory store either ({0}); nothing will be kept", memory.error));
    }
}

SqliteSettings::~SqliteSettings() = default;

bool SqliteSettings::persistent() const {
    return db_ && db_->persistent;
}

std::string SqliteSettings::describe() const {
    if (persistent()) return "file " + path_.string();
    return "in memory (" + path_.string() + " could not be written)";
}

std::optional<SettingValue> SqliteSettings::load(std::string_view key) const {
    if (!db_) return std::nullopt;
    std::lock_guard lock(db_->mutex);
    // Declared after the lock, so it is destroyed first: the shared statement is reset and its
    // bindings dropped while the mutex is still held. The other methods rely on the same order.
    sqlite::StatementUse use(db_->file.select.get());
    sqlite3_stmt* stmt = use.get();
    int rc = sqlite::bindText(stmt, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    // A finished step without a row means the key is absent, which is not an error and is not
    // logged.
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        log_.error(vl::format("settings: could not read {0}: {1}", quoteForLog(key),
                              errorText(db_->file.conn.get())));
        return std::nullopt;
    }
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER: {
        const std::int64_t v = sqlite3_column_int64(stmt, 0);
        // The range is tested before the cast, which would otherwise silently change the number:
        // 2147483648 is refused rather than returned as a negative int.
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
        break;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, 0);
        // Infinities are let through by name because they exceed FLT_MAX but are legal settings. A
        // finite 1e39 has no float equivalent and is refused.
        if (std::isinf(v) || std::fabs(v) <= FLT_MAX) return static_cast<float>(v);
        break;
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The length comes from SQLite, not from a terminator, so text with a NUL inside keeps all
        // its bytes. The copy is made before the reset invalidates the pointer.
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    default:
        break;
    }
    // Only another program writing into the file can put such a value there.
    log_.error(vl::format("settings: {0} holds a value this store never writes; the default is used",
                          quoteForLog(key)));
    return std::nullopt;
}

bool SqliteSettings::store(std::string_view key, const SettingInput& value) {
    if (!db_) return false;
    std::lock_guard lock(db_->mutex);
    sqlite::StatementUse use(db_->file.upsert.get());
    sqlite3_stmt* stmt = use.get();
    int rc = sqlite::bindText(stmt, 1, key);
    if (rc == SQLITE_OK) {
        // The variant's type picks the bind call, and so the column type that load() later
        // switches on. Float to double is exact, so the same float comes back.
        rc = std::visit(
            [&](auto v) {
                using T = decltype(v);
                if constexpr (std::is_same_v<T, int>)
                    return sqlite3_bind_int(stmt, 2, v);
                else if constexpr (std::is_same_v<T, float>)
                    return sqlite3_bind_double(stmt, 2, static_cast<double>(v));
                else
                    return sqlite::bindText(stmt, 2, v);
            },
            value);
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    // The insert commits by itself as part of this step, so SQLITE_DONE is the point where the
    // value counts as stored. On a read-only file the step fails instead and lands in the log
    // below.
    if (rc == SQLITE_DONE) return true;
    log_.error(vl::format("settings: could not save {0} ({1}); the previous value stays", quoteForLog(key),
                          errorText(db_->file.conn.get())));
    return false;
}

bool SqliteSettings::erase(std::string_view key) {
    if (!db_) return false;
    std::lock_guard lock(db_->mutex);
    sqlite::StatementUse use(db_->file.remove.get());
    int rc = sqlite::bindText(use.get(), 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(use.get());
    // Deleting a key that does not exist also ends in SQLITE_DONE, so it returns true.
    if (rc == SQLITE_DONE) return true;
    log_.error(vl::format("settings: could not remove {0} ({1})", quoteForLog(key),
                          errorText(db_->file.conn.get())));
    return false;
}

bool SqliteSettings::eraseAll() {
    if (!db_) return false;
    std::lock_guard lock(db_->mutex);
    sqlite::StatementUse use(db_->file.removeAll.get());
    if (sqlite3_step(use.get()) == SQLITE_DONE) return true;
    log_.error(vl::format("settings: could not remove all values ({0})", errorText(db_->file.conn.get())));
    return false;
}

} // namespace vl
