#include "engine/store/SqliteHandle.h"

namespace vl::sqlite {

Statement prepare(sqlite3* db, std::string_view sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                            nullptr);
    return Statement(raw);
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

namespace {
// Runs a one-row query and reads its first column with `read`; no row gives an empty result
// with rc SQLITE_OK, any failure an empty result with the SQLite code in rc.
template <class T, class Read> std::optional<T> queryOne(sqlite3* db, const char* sql, int& rc, Read read) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement stmt(raw);
    if (rc != SQLITE_OK) return std::nullopt;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) return std::nullopt;
    rc = SQLITE_OK;
    return read(raw);
}
} // namespace

std::optional<std::string> queryText(sqlite3* db, const char* sql, int& rc) {
    return queryOne<std::string>(db, sql, rc, [](sqlite3_stmt* row) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    });
}

std::optional<std::int64_t> queryInt(sqlite3* db, const char* sql, int& rc) {
    return queryOne<std::int64_t>(db, sql, rc,
                                  [](sqlite3_stmt* row) { return sqlite3_column_int64(row, 0); });
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // A non-null pointer even for an empty key, so it binds as '' rather than NULL.
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

} // namespace vl::sqlite
