#pragma once
// Owning handles for SQLite connections and statements, and a use guard that resets a cached
// statement so it can run again. Internal to the store module.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vl::sqlite {

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// True for the codes that mean "this file is not a sound database".
inline bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A prepared statement kept for the connection's lifetime; sets rc on failure.
Statement prepare(sqlite3* db, std::string_view sql, int& rc);

// Runs one or more statements that return no rows. Returns the SQLite result code.
int exec(sqlite3* db, const char* sql);

// Runs a statement and reads the first column of its first row as text (for pragmas).
// rc receives the result code; nothing is returned when there is no row or on error.
std::optional<std::string> queryText(sqlite3* db, const char* sql, int& rc);
std::optional<std::int64_t> queryInt(sqlite3* db, const char* sql, int& rc);

// Binds text without copying: the bytes must outlive the statement's use.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text);

// Resets the statement and drops its bindings when the scope ends, so borrowed text is never
// read after it is gone and the next use starts clean.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementUse() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
};

} // namespace vl::sqlite
