#include "engine/store/SettingsFile.h"

#include "engine/base/Format.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>

namespace vl::settings_file {
namespace {

constexpr std::int64_t kSchemaVersion = 1;

// STRICT keeps keys text; ANY keeps each value's own type (integer, real or text), which is
// how the store knows what was written. WITHOUT ROWID: the key is the only index needed.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL)"
    " STRICT, WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Rows that the store could not have written: a wrong key type, a blob or null value, an
// integer outside int, a finite real outside float.
constexpr const char* kBadRows =
    "SELECT count(*) FROM settings WHERE typeof(key) <> 'text'"
    " OR typeof(value) NOT IN ('integer', 'real', 'text')"
    " OR (typeof(value) = 'integer' AND (value < -2147483648 OR value > 2147483647))"
    " OR (typeof(value) = 'real' AND abs(value) > 3.4028234663852886e38 AND abs(value) < 9e999)";

struct Problem {
    std::string text;
    bool corrupt;
};
using Check = std::optional<Problem>;

Problem sqliteProblem(sqlite3* db, int rc) {
    const std::string message = sqlite3_errmsg(db);
    const std::string codeText = sqlite3_errstr(rc);
    return {message == codeText ? message : vl::format("{0} ({1})", message, codeText),
            sqlite::isCorruption(rc)};
}

void prepareConnection(sqlite3* db, const SqliteSettingsOptions& options) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, options.busyTimeoutMs);
    // The file is outside input: refuse schema tricks that could run code or damage it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// Runs only after the checks: switching to WAL rewrites the file header, and a bad file must
// be moved aside exactly as it was found.
Check setJournal(sqlite3* db, const SqliteSettingsOptions& options, const std::filesystem::path& path,
                 Log& log) {
    int rc = SQLITE_OK;
    const auto mode = sqlite::queryText(db, "PRAGMA journal_mode = WAL", rc);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    if (path != ":memory:" && mode != "wal")
        log.warning(vl::format("settings: {0} runs in journal mode {1}, not WAL", path, mode.value_or("?")));
    rc = sqlite::exec(db,
                      options.fsyncEachWrite ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    return std::nullopt;
}

// Reads only, so that a file it refuses is left untouched. Sets fresh for an empty file.
Check checkSchema(sqlite3* db, bool& fresh) {
    int rc = SQLITE_OK;
    const auto integrity = sqlite::queryText(db, "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    if (integrity != "ok") return Problem{"damaged: " + integrity.value_or("no integrity report"), true};

    const auto version = sqlite::queryInt(db, "PRAGMA user_version", rc).value_or(0);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    const auto objects = sqlite::queryInt(db, "SELECT count(*) FROM sqlite_schema", rc).value_or(0);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);

    fresh = version == 0 && objects == 0;
    if (fresh) return std::nullopt;
    if (version != kSchemaVersion)
        return Problem{vl::format("schema version {0}, expected {1}", version, kSchemaVersion), true};

    const auto columns = sqlite::queryText(db,
                                           "SELECT group_concat(name || ' ' || type || ' ' || pk, ', ')"
                                           " FROM (SELECT * FROM pragma_table_info('settings') ORDER BY cid)",
                                           rc);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    const auto others = sqlite::queryInt(
        db, "SELECT count(*) FROM sqlite_schema WHERE NOT (type = 'table' AND name = 'settings')", rc);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    if (columns != "key TEXT 1, value ANY 0" || others.value_or(0) != 0)
        return Problem{"not the settings schema", true};

    const auto bad = sqlite::queryInt(db, kBadRows, rc);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    if (bad.value_or(0) != 0) return Problem{vl::format("{0} values of the wrong type", *bad), true};
    return std::nullopt;
}

Check createSchema(sqlite3* db) {
    const int rc = sqlite::exec(db, kCreateSchema);
    if (rc == SQLITE_OK) return std::nullopt;
    Problem problem = sqliteProblem(db, rc);
    sqlite::exec(db, "ROLLBACK");
    return problem;
}

Check limitSize(sqlite3* db, std::int64_t maxBytes) {
    if (maxBytes <= 0) return std::nullopt;
    int rc = SQLITE_OK;
    const auto pageSize = sqlite::queryInt(db, "PRAGMA page_size", rc).value_or(4096);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    const std::string sql =
        vl::format("PRAGMA max_page_count = {0}", std::max<std::int64_t>(1, maxBytes / pageSize));
    sqlite::queryInt(db, sql.c_str(), rc);
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    return std::nullopt;
}

Check prepareAll(Opened& out) {
    sqlite3* db = out.conn.get();
    int rc = SQLITE_OK;
    const auto prep = [&](sqlite::Statement& stmt, std::string_view sql) {
        if (rc == SQLITE_OK) stmt = sqlite::prepare(db, sql, rc);
    };
    prep(out.select, "SELECT value FROM settings WHERE key = ?1");
    prep(out.upsert, "INSERT INTO settings (key, value) VALUES (?1, ?2)"
                     " ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    prep(out.remove, "DELETE FROM settings WHERE key = ?1");
    prep(out.removeAll, "DELETE FROM settings");
    if (rc != SQLITE_OK) return sqliteProblem(db, rc);
    return std::nullopt;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    const std::size_t n = std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return std::string(buf, n);
}

// rename() that fails with EEXIST instead of replacing the target.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: check, then rename (a race here needs two games
    // moving the same bad file in the same second).
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (std::filesystem::exists(base + suffix, ec)) return true;
    return false;
}

sqlite::Connection connect(const std::filesystem::path& path, int flags, const SqliteSettingsOptions& options,
                           int& rc, std::string& error) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    sqlite::Connection conn(raw);
    if (rc != SQLITE_OK) {
        error = raw ? sqliteProblem(raw, rc).text : sqlite3_errstr(rc);
        return nullptr;
    }
    prepareConnection(conn.get(), options);
    return conn;
}

// A first look through a read-only connection. A writable one would already change a bad
// file: it replays or deletes a -wal file next to it when it closes. Only a clear "this file
// is bad" counts here; anything else is left for the writable open to report.
Check inspectReadOnly(const std::filesystem::path& path, const SqliteSettingsOptions& options) {
    std::error_code ec;
    if (path == ":memory:" || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    int rc = SQLITE_OK;
    std::string error;
    const auto conn = connect(path, SQLITE_OPEN_READONLY, options, rc, error);
    if (!conn) return std::nullopt;
    bool fresh = false;
    Check problem = checkSchema(conn.get(), fresh);
    if (problem && problem->corrupt) return problem;
    return std::nullopt;
}

// "file:<path>?immutable=1" with the path percent-encoded. Immutable is what lets SQLite read a
// WAL file in a folder where it cannot create the -shm file; this connection never writes.
std::string immutableUri(const std::filesystem::path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char ch : path.string()) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri.push_back(ch);
        } else {
            uri.push_back('%');
            uri.push_back(hex[c >> 4]);
            uri.push_back(hex[c & 0xf]);
        }
    }
    return uri + "?immutable=1";
}

} // namespace

Opened open(const std::filesystem::path& path, const SqliteSettingsOptions& options, Log& log) {
    Opened out;
    Check problem = inspectReadOnly(path, options);
    if (!problem) {
        int rc = SQLITE_OK;
        out.conn = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, options, rc, out.error);
        if (!out.conn) return out;
        sqlite3* db = out.conn.get();
        bool fresh = false;
        problem = checkSchema(db, fresh);
        if (!problem) problem = setJournal(db, options, path, log);
        if (!problem && fresh) problem = createSchema(db);
        if (!problem) problem = limitSize(db, options.maxFileBytes);
        if (!problem) problem = prepareAll(out);
        // SQLite opens a file it may not write read-only without an error.
        if (!problem && sqlite3_db_readonly(db, "main") == 1) {
            out.readOnly = true;
            out.error = "the file is read-only";
        }
    }
    if (problem) {
        out = Opened{};
        out.error = problem->text;
        out.corrupt = problem->corrupt;
    }
    return out;
}

Opened openReadOnly(const std::filesystem::path& path, const SqliteSettingsOptions& options) {
    Opened out;
    int rc = SQLITE_OK;
    out.conn = connect(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, options, rc, out.error);
    if (!out.conn) return out;
    bool fresh = false;
    Check problem = checkSchema(out.conn.get(), fresh);
    if (!problem) problem = prepareAll(out);
    if (problem) {
        out = Opened{};
        out.error = problem->text;
        out.corrupt = problem->corrupt;
    } else {
        out.readOnly = true;
    }
    return out;
}

Result<std::filesystem::path> moveAside(const std::filesystem::path& path) {
    const std::string base = path.string() + ".corrupt-" + timestamp();
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (anyExists(target)) continue;
        const int err = renameNoReplace(path, target);
        if (err == EEXIST) continue;
        if (err != 0) return Result<std::filesystem::path>::failure(errnoText(err));
        // A stale write-ahead log left next to a new empty file would be replayed into it.
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::string from = path.string() + suffix;
            std::error_code ec;
            if (!std::filesystem::exists(from, ec)) continue;
            if (const int e = renameNoReplace(from, target + suffix); e != 0)
                return Result<std::filesystem::path>::failure(vl::format("{0}: {1}", from, errnoText(e)));
        }
        return std::filesystem::path(target);
    }
    return Result<std::filesystem::path>::failure("too many files already moved aside");
}

} // namespace vl::settings_file
