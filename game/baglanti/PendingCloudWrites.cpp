/*
 * Keeps unacknowledged cloud writes in SQLite, with one connection shared by all threads behind
 * one mutex. Adding a write takes a number from a stored counter and replaces the row for that
 * user and path in the same transaction. The caller hands that number back on acknowledgement, and
 * the row goes only if it still carries it. What remains is read back per user in number order.
 */
#include "game/baglanti/PendingCloudWrites.h"

#include <sqlite3.h>

namespace {

// Runs at every open, so each statement must leave existing data alone. OR IGNORE keeps the
// counter where it stood, so numbers go on rising after a restart. The primary key on uid and path
// is what makes a later write replace the earlier one.
constexpr const char* Schema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS pending_writes ("
    " uid TEXT NOT NULL, path TEXT NOT NULL, seq INTEGER NOT NULL,"
    " kind INTEGER NOT NULL, ival INTEGER, dval REAL, sval TEXT,"
    " PRIMARY KEY (uid, path));"
    "CREATE TABLE IF NOT EXISTS pending_counter (id INTEGER PRIMARY KEY CHECK (id = 0),"
    " next INTEGER NOT NULL);"
    "INSERT OR IGNORE INTO pending_counter VALUES (0, 1);";

// A prepared statement finalised at scope end.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    // Finalising a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be gone before the statement
    // runs.
    void text(int i, const std::string& s) {
        sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void integer(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    int step() { return sqlite3_step(stmt_); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

// A NULL column becomes an empty string. The text is fetched before its byte count, so the count
// refers to the UTF-8 form.
std::string column(sqlite3_stmt* s, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

} // namespace

vl::Result<std::shared_ptr<PendingCloudWrites>> PendingCloudWrites::open(const std::filesystem::path& file) {
    using R = vl::Result<std::shared_ptr<PendingCloudWrites>>;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.string().c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
    // A failed open can still leave a handle that must be closed. The message belongs to that
    // handle, so it is copied out first.
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return R::failure("the queue of cloud writes " + file.string() + " cannot be used: " + why);
    }
    return std::shared_ptr<PendingCloudWrites>(new PendingCloudWrites(db, file.string()));
}

std::shared_ptr<PendingCloudWrites> PendingCloudWrites::inMemory() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                    nullptr);
    sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
    return std::shared_ptr<PendingCloudWrites>(new PendingCloudWrites(db, "in memory"));
}

PendingCloudWrites::PendingCloudWrites(sqlite3* db, std::string where) : db_(db), where_(std::move(where)) {}

PendingCloudWrites::~PendingCloudWrites() {
    sqlite3_close_v2(db_);
}

vl::Result<std::int64_t> PendingCloudWrites::add(const std::string& uid, const std::string& path,
                                                 const vl::DbValue& value) {
    using R = vl::Result<std::int64_t>;
    // The lock covers the whole transaction, since a statement from another thread on this
    // connection would otherwise become part of it.
    std::lock_guard lock(mutex_);
    // One transaction: the counter and the row change together or not at all.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return R::failure(sqlite3_errmsg(db_));
    // Zero means no number was obtained. The counter starts at 1, so it is never a real one.
    std::int64_t seq = 0;
    bool ok = false;
    {
        // The inner scope finalises the read before the counter is updated. The first write in a
        // new queue reads 1 and leaves 2 for the next.
        Statement next(db_, "SELECT next FROM pending_counter WHERE id = 0");
        if (next.ok() && next.step() == SQLITE_ROW) seq = sqlite3_column_int64(next.get(), 0);
    }
    if (seq > 0 && sqlite3_exec(db_, "UPDATE pending_counter SET next = next + 1 WHERE id = 0", nullptr,
                                nullptr, nullptr) != SQLITE_OK)
        seq = 0;
    if (seq > 0) {
        Statement put(db_, "INSERT OR REPLACE INTO pending_writes (uid, path, seq, kind, ival, dval, sval)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)");
        if (put.ok()) {
            put.text(1, uid);
            put.text(2, path);
            put.integer(3, seq);
            put.integer(4, static_cast<int>(value.kind()));
            // Only the column matching the kind is bound; the others stay NULL.
            switch (value.kind()) {
            case vl::DbKind::Int:
                put.integer(5, value.asInt());
                break;
            case vl::DbKind::Double:
                sqlite3_bind_double(put.get(), 6, value.asDouble());
                break;
            case vl::DbKind::String:
                put.text(7, value.asString());
                break;
            default:
                break;
            }
            ok = put.step() == SQLITE_DONE;
        }
    }
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return seq;
    // Taken before the rollback, which would replace the connection's last error message.
    std::string why = sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return R::failure(why);
}

// Matching on seq protects a newer value. If a path was queued as 7 and then again as 8, the late
// acknowledgement of 7 deletes nothing and row 8 stays.
void PendingCloudWrites::acknowledge(const std::string& uid, const std::string& path, std::int64_t seq) {
    std::lock_guard lock(mutex_);
    Statement del(db_, "DELETE FROM pending_writes WHERE uid = ? AND path = ? AND seq = ?");
    if (!del.ok()) return;
    del.text(1, uid);
    del.text(2, path);
    del.integer(3, seq);
    del.step(); // a row that stays is sent again at the next sign-in: harmless
}

std::vector<PendingCloudWrites::Entry> PendingCloudWrites::pendingFor(const std::string& uid) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    Statement q(db_,
                "SELECT seq, path, kind, ival, dval, sval FROM pending_writes WHERE uid = ? ORDER BY seq");
    if (!q.ok()) return out;
    q.text(1, uid);
    while (q.step() == SQLITE_ROW) {
        Entry e;
        e.seq = sqlite3_column_int64(q.get(), 0);
        e.uid = uid;
        e.path = column(q.get(), 1);
        switch (static_cast<vl::DbKind>(sqlite3_column_int(q.get(), 2))) {
        case vl::DbKind::Int:
            e.value = vl::DbValue(sqlite3_column_int64(q.get(), 3));
            break;
        case vl::DbKind::Double:
            e.value = vl::DbValue(sqlite3_column_double(q.get(), 4));
            break;
        case vl::DbKind::String:
            e.value = vl::DbValue(column(q.get(), 5));
            break;
        default:
            // Continues the while loop, so the entry is left out of the result.
            continue; // nothing else is ever queued
        }
        out.push_back(std::move(e));
    }
    return out;
}

// The counter is not reset, so a late acknowledgement of a dropped row cannot match one queued
// afterwards.
void PendingCloudWrites::dropFor(const std::string& uid) {
    std::lock_guard lock(mutex_);
    Statement del(db_, "DELETE FROM pending_writes WHERE uid = ?");
    if (!del.ok()) return;
    del.text(1, uid);
    del.step();
}

// Counts the rows of all users together, and gives 0 as well when the query fails.
std::size_t PendingCloudWrites::size() const {
    std::lock_guard lock(mutex_);
    Statement q(db_, "SELECT COUNT(*) FROM pending_writes");
    return q.ok() && q.step() == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(q.get(), 0)) : 0;
}
