/*
 * Keeps the value tree, accounts, sessions, reset tokens and outgoing mail in one SQLite file. The
 * tree is stored flat, one row per scalar leaf keyed by its encoded path, and maps are rebuilt
 * from shared key prefixes on reading. One writer connection runs groups of jobs inside a single
 * transaction, while read() lends a pooled connection to a callback that sees one snapshot.
 * Commits go to the write-ahead log; once it is long enough, a hook on the writer wakes a thread
 * that copies it into the main file over its own connection.
 */
#include "server/backend/SqliteStore.h"

#include "engine/base/OwnerOnlyFile.h"

#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>
#include <unordered_map>

namespace vl {

namespace {
// Stored paths join segments with \x01: it sorts below every byte a segment may hold, so the
// rows of one subtree are one contiguous key range [path, path + "\x02").
constexpr char kSep = '\x01';

// The path users/u1/hp becomes "users\x01u1\x01hp"; the root becomes the empty string, which
// callers treat separately.
std::string encodePath(const DbPath& path) {
    std::string out;
    for (std::size_t i = 0; i < path.depth(); ++i) {
        if (i) out += kSep;
        out += path.segments()[i];
    }
    return out;
}

// These numbers are stored in the `kind` column, so changing one would misread existing files. The
// SQL in subtreeBytes also spells out 4 for strings.
enum StoredKind { kBool = 1, kInt = 2, kDouble = 3, kString = 4 };

// `v` has no declared type, so SQLite keeps each value as it was bound. WITHOUT ROWID orders the
// table itself by path, which makes a subtree one range scan. IF NOT EXISTS leaves existing tables
// as they are: editing a column here does not alter an older file.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS nodes(path TEXT PRIMARY KEY, kind INTEGER NOT NULL, v) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS users(uid TEXT PRIMARY KEY, anonymous INTEGER NOT NULL, email TEXT UNIQUE,
  password_hash TEXT NOT NULL DEFAULT '', created_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_uid ON sessions(uid);
CREATE TABLE IF NOT EXISTS resets(token_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS resets_uid ON resets(uid);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_ms);
CREATE TABLE IF NOT EXISTS outbox(id INTEGER PRIMARY KEY AUTOINCREMENT, recipient TEXT NOT NULL, subject TEXT NOT NULL,
  body TEXT NOT NULL, created_ms INTEGER NOT NULL);
)sql";
} // namespace

// One SQLite connection with its prepared statements, used by one thread at a time.
class SqliteConnection : public StoreView {
public:
    // Statements are finalized before the close; sqlite3_close_v2 would otherwise keep the
    // connection alive until the last one is gone.
    ~SqliteConnection() override {
        for (auto& [sql, stmt] : cache_)
            sqlite3_finalize(stmt);
        if (db_) sqlite3_close_v2(db_);
    }

    // Only the writer may create the file and its tables, so it has to be opened before any other
    // connection. On failure `c` still owns the handle and closes it. NOMUTEX drops SQLite's own
    // locking, which is why two threads must not share a connection.
    static Result<std::unique_ptr<SqliteConnection>> open(const std::string& file, bool writer) {
        auto c = std::unique_ptr<SqliteConnection>(new SqliteConnection);
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (writer ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(file.c_str(), &c->db_, flags, nullptr) != SQLITE_OK) {
            std::string msg = c->db_ ? sqlite3_errmsg(c->db_) : "out of memory";
            return Result<std::unique_ptr<SqliteConnection>>::failure("cannot open " + file + ": " + msg);
        }
        sqlite3_busy_timeout(c->db_, 10000);
        sqlite3_extended_result_codes(c->db_, 1);
        try {
            if (writer) {
                c->exec("PRAGMA journal_mode=WAL");
                // Syncs the log at each commit, so a commit that was reported survives a power
                // loss.
                c->exec("PRAGMA synchronous=FULL");
                // The checkpoint thread copies the log into the file; commits never do it inline.
                c->exec("PRAGMA wal_autocheckpoint=0");
                c->exec("PRAGMA journal_size_limit=8388608");
                c->exec(kSchema);
            } else {
                // Refuses changes made through SQL but still permits a checkpoint, which the
                // checkpoint thread's connection relies on.
                c->exec("PRAGMA query_only=1");
            }
            // Touch the schema so a damaged file is found at open, not at the first request.
            c->exec("SELECT count(*) FROM sqlite_master");
        } catch (const StoreError& e) {
            return Result<std::unique_ptr<SqliteConnection>>::failure(file + ": " + e.what());
        }
        return c;
    }

    // Transaction control through cached statements: these run for every write.
    void control(const char* sql) { run(stmt(sql)); }

    // Runs every statement in the text, as kSchema needs; stmt() would compile just the first one.
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw StoreError(msg);
        }
    }

    // --- tree ---
    DbValue readTree(const DbPath& path) override {
        // Rebuilds a nested value from its leaf rows. Reading users/u1 with rows for users/u1/hp
        // and users/u1/pos/x assigns at [hp] and at [pos, x]. A scalar stored at the path itself
        // gives an empty `rel`.
        std::string key = encodePath(path);
        Stmt s = path.isRoot() ? stmt("SELECT path, kind, v FROM nodes")
                               : stmt("SELECT path, kind, v FROM nodes WHERE path >= ?1 AND path < ?2");
        if (!path.isRoot()) {
            bind(s, 1, key);
            // The bound is one above the separator: for users/u1 it takes in the row itself and
            // everything below it, but not users/u10, because '0' sorts after \x02.
            bind(s, 2, key + '\x02');
        }
        DbValue out;
        std::vector<std::string> rel;
        while (step(s)) {
            auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            // The view is valid only until the next step, so the segments are copied into `rel` as
            // strings.
            std::string_view full(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
            std::string_view rest = full.substr(key.size());
            rel.clear();
            // Root rows have no prefix or separator to strip; removing a character would damage
            // the first segment.
            if (path.isRoot())
                rest = full;
            else if (!rest.empty())
                rest.remove_prefix(1); // the separator after the path
            while (!rest.empty()) {
                auto cut = rest.find(kSep);
                rel.emplace_back(rest.substr(0, cut));
                rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
            }
            out.assign(rel, columnValue(s, 1));
        }
        return out;
    }

    void writeTree(const DbPath& path, const DbValue& value) override {
        // Replaces the whole subtree rather than merging: the old rows go first, so leaves absent
        // from the new value do not survive. A none value inserts nothing and thus removes. Being
        // several statements, this needs the transaction that writeGroup puts around it.
        std::string key = encodePath(path);
        if (path.isRoot()) {
            run(stmt("DELETE FROM nodes"));
        } else {
            Stmt del = stmt("DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
            bind(del, 1, key);
            bind(del, 2, key + '\x02');
            run(del);
            // A scalar on an ancestor would hide the new subtree: the write turns it into a map.
            std::string prefix;
            // For a/b/c this clears rows stored at exactly a and a/b. The last segment is left out
            // because the range delete above has covered the path itself.
            for (std::size_t i = 0; i + 1 < path.depth(); ++i) {
                if (i) prefix += kSep;
                prefix += path.segments()[i];
                Stmt up = stmt("DELETE FROM nodes WHERE path = ?1");
                bind(up, 1, prefix);
                run(up);
            }
        }
        insertLeaves(key, value);
    }

    std::int64_t subtreeBytes(const DbPath& path) override {
        // Each leaf costs its path bytes beyond `key`, separator included, plus the text's bytes
        // or a flat 8. Under users/u1, name = 'Bob' costs 5 + 3 and an integer hp costs 3 + 8, 19
        // together. The casts to BLOB make length() count bytes instead of characters.
        std::string key = encodePath(path);
        Stmt s = stmt("SELECT coalesce(sum(length(CAST(path AS BLOB)) - ?3 + "
                      "CASE kind WHEN 4 THEN length(CAST(v AS BLOB)) ELSE 8 END), 0) "
                      "FROM nodes WHERE path >= ?1 AND path < ?2");
        bind(s, 1, key);
        bind(s, 2, key + '\x02');
        sqlite3_bind_int64(s.get(), 3, static_cast<sqlite3_int64>(key.size()));
        return step(s) ? sqlite3_column_int64(s.get(), 0) : 0;
    }

    // --- accounts ---
    std::optional<UserRecord> userById(const std::string& uid) override {
        Stmt s = stmt("SELECT uid, anonymous, email, password_hash, created_ms FROM users WHERE uid = ?1");
        bind(s, 1, uid);
        return readUser(s);
    }
    std::optional<UserRecord> userByEmail(const std::string& email) override {
        // The match is byte for byte, so addresses that differ in letter case are different users
        // here.
        Stmt s = stmt("SELECT uid, anonymous, email, password_hash, created_ms FROM users WHERE email = ?1");
        bind(s, 1, email);
        return readUser(s);
    }
    void putUser(const UserRecord& u) override {
        // An existing uid keeps its created_ms, which the update list leaves out. An email already
        // held by another uid is not covered by ON CONFLICT(uid) and throws StoreError.
        Stmt s =
            stmt("INSERT INTO users(uid, anonymous, email, password_hash, created_ms) VALUES(?1,?2,?3,?4,?5) "
                 "ON CONFLICT(uid) DO UPDATE SET anonymous=excluded.anonymous, email=excluded.email, "
                 "password_hash=excluded.password_hash");
        bind(s, 1, u.uid);
        sqlite3_bind_int(s.get(), 2, u.anonymous ? 1 : 0);
        // UNIQUE lets many rows hold NULL but only one hold '', so users without an email need
        // NULL. text() turns it back into an empty string on reading.
        if (u.email.empty())
            sqlite3_bind_null(s.get(), 3);
        else
            bind(s, 3, u.email);
        bind(s, 4, u.passwordHash);
        sqlite3_bind_int64(s.get(), 5, u.createdMs);
        run(s);
    }
    void deleteUser(const std::string& uid) override {
        // The schema has no foreign keys, so sessions and resets must be deleted explicitly. The
        // user's data in `nodes` is not touched.
        for (const char* sql : {"DELETE FROM users WHERE uid = ?1", "DELETE FROM sessions WHERE uid = ?1",
                                "DELETE FROM resets WHERE uid = ?1"}) {
            Stmt s = stmt(sql);
            bind(s, 1, uid);
            run(s);
        }
    }

    std::optional<SessionRecord> session(const std::string& tokenHash) override {
        // An expired session is returned as long as its row exists; the caller has to compare
        // expiresMs with the time. The same holds for reset().
        Stmt s = stmt("SELECT token_hash, uid, expires_ms FROM sessions WHERE token_hash = ?1");
        bind(s, 1, tokenHash);
        if (!step(s)) return std::nullopt;
        return SessionRecord{text(s, 0), text(s, 1), sqlite3_column_int64(s.get(), 2)};
    }
    void putSession(const SessionRecord& r) override {
        Stmt s = stmt("INSERT OR REPLACE INTO sessions(token_hash, uid, expires_ms) VALUES(?1,?2,?3)");
        bind(s, 1, r.tokenHash);
        bind(s, 2, r.uid);
        sqlite3_bind_int64(s.get(), 3, r.expiresMs);
        run(s);
    }
    void deleteSession(const std::string& tokenHash) override {
        Stmt s = stmt("DELETE FROM sessions WHERE token_hash = ?1");
        bind(s, 1, tokenHash);
        run(s);
    }
    void deleteSessionsOf(const std::string& uid) override {
        Stmt s = stmt("DELETE FROM sessions WHERE uid = ?1");
        bind(s, 1, uid);
        run(s);
    }

    std::optional<ResetRecord> reset(const std::string& tokenHash) override {
        Stmt s = stmt("SELECT token_hash, uid, expires_ms FROM resets WHERE token_hash = ?1");
        bind(s, 1, tokenHash);
        if (!step(s)) return std::nullopt;
        return ResetRecord{text(s, 0), text(s, 1), sqlite3_column_int64(s.get(), 2)};
    }
    std::int64_t latestResetExpiry(const std::string& uid) override {
        // max() over no rows is NULL, which coalesce turns into 0: the user has no reset stored.
        Stmt s = stmt("SELECT coalesce(max(expires_ms), 0) FROM resets WHERE uid = ?1");
        bind(s, 1, uid);
        return step(s) ? sqlite3_column_int64(s.get(), 0) : 0;
    }
    void purgeExpired(std::int64_t nowMs) override {
        // A row expiring exactly at nowMs counts as expired, in line with the `expires_ms > ?2`
        // test in unreachableGuests.
        for (const char* sql :
             {"DELETE FROM sessions WHERE expires_ms <= ?1", "DELETE FROM resets WHERE expires_ms <= ?1"}) {
            Stmt s = stmt(sql);
            sqlite3_bind_int64(s.get(), 1, nowMs);
            run(s);
        }
    }
    void putReset(const ResetRecord& r) override {
        Stmt s = stmt("INSERT OR REPLACE INTO resets(token_hash, uid, expires_ms) VALUES(?1,?2,?3)");
        bind(s, 1, r.tokenHash);
        bind(s, 2, r.uid);
        sqlite3_bind_int64(s.get(), 3, r.expiresMs);
        run(s);
    }
    void deleteReset(const std::string& tokenHash) override {
        Stmt s = stmt("DELETE FROM resets WHERE token_hash = ?1");
        bind(s, 1, tokenHash);
        run(s);
    }
    void deleteResetsOf(const std::string& uid) override {
        Stmt s = stmt("DELETE FROM resets WHERE uid = ?1");
        bind(s, 1, uid);
        run(s);
    }
    std::vector<std::string> unreachableGuests(std::int64_t createdBeforeMs, std::int64_t nowMs,
                                               std::size_t limit) override {
        // Picks guests created before the cutoff who hold no session still valid at nowMs; an
        // expired session row does not protect them. LIMIT bounds one batch, in no particular
        // order.
        Stmt s = stmt("SELECT uid FROM users WHERE anonymous = 1 AND created_ms < ?1 AND NOT EXISTS "
                      "(SELECT 1 FROM sessions WHERE sessions.uid = users.uid AND expires_ms > ?2) LIMIT ?3");
        sqlite3_bind_int64(s.get(), 1, createdBeforeMs);
        sqlite3_bind_int64(s.get(), 2, nowMs);
        sqlite3_bind_int64(s.get(), 3, static_cast<sqlite3_int64>(limit));
        std::vector<std::string> out;
        while (step(s))
            out.push_back(text(s, 0));
        return out;
    }

    std::int64_t addMail(const MailRecord& m) override {
        Stmt s = stmt("INSERT INTO outbox(recipient, subject, body, created_ms) VALUES(?1,?2,?3,?4)");
        bind(s, 1, m.recipient);
        bind(s, 2, m.subject);
        bind(s, 3, m.body);
        sqlite3_bind_int64(s.get(), 4, m.createdMs);
        run(s);
        // Reads the id of the insert just made on this connection, so no other insert may come
        // between.
        return sqlite3_last_insert_rowid(db_);
    }
    void purgeMails(std::int64_t createdBeforeMs) override {
        Stmt s = stmt("DELETE FROM outbox WHERE created_ms < ?1");
        sqlite3_bind_int64(s.get(), 1, createdBeforeMs);
        run(s);
    }
    std::vector<MailRecord> mails() override {
        Stmt s = stmt("SELECT id, recipient, subject, body, created_ms FROM outbox ORDER BY id");
        std::vector<MailRecord> out;
        while (step(s))
            out.push_back({sqlite3_column_int64(s.get(), 0), text(s, 1), text(s, 2), text(s, 3),
                           sqlite3_column_int64(s.get(), 4)});
        return out;
    }

private:
    SqliteConnection() = default;

    // A cached statement, reset and unbound when the handle goes out of scope.
    class Stmt {
    public:
        explicit Stmt(sqlite3_stmt* s) : s_(s) {}
        // The moved-from handle holds null, so the statement is reset once, by its last owner.
        Stmt(Stmt&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
        Stmt(const Stmt&) = delete;
        ~Stmt() {
            if (s_) {
                // SQLite refuses to bind a statement that was stepped and not reset, so the next
                // use from the cache depends on this. It also ends a query that was left before
                // its last row.
                sqlite3_reset(s_);
                sqlite3_clear_bindings(s_);
            }
        }
        sqlite3_stmt* get() const { return s_; }

    private:
        sqlite3_stmt* s_;
    };

    // Pass string literals only: the cache compares addresses, and a reused buffer could bring
    // back the statement of some other SQL. Two live handles for one literal would share a single
    // statement and disturb each other.
    Stmt stmt(const char* sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) return Stmt(it->second);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            throw StoreError(sqlite3_errmsg(db_));
        cache_.emplace(sql, s);
        return Stmt(s);
    }
    void bind(Stmt& s, int i, const std::string& v) {
        // TRANSIENT makes SQLite copy the bytes, needed because callers bind temporaries such as
        // key + '\x02'.
        sqlite3_bind_text(s.get(), i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    bool step(Stmt& s) {
        // True means a row is ready, false that the statement has finished; everything else,
        // including a lock wait that timed out, throws.
        int rc = sqlite3_step(s.get());
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(sqlite3_errmsg(db_));
    }
    void run(Stmt& s) { step(s); }
    void run(Stmt&& s) { step(s); }
    static std::string text(Stmt& s, int col) {
        // The text is fetched before its length, since sqlite3_column_bytes then reports the size
        // of that same text form. NULL gives an empty string.
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s.get(), col)))
                 : std::string();
    }
    std::optional<UserRecord> readUser(Stmt& s) {
        if (!step(s)) return std::nullopt;
        // Filled by position: both user queries must select their columns in this order.
        return UserRecord{text(s, 0), sqlite3_column_int(s.get(), 1) != 0, text(s, 2), text(s, 3),
                          sqlite3_column_int64(s.get(), 4)};
    }
    DbValue columnValue(Stmt& s, int kindCol) {
        // Expects the query to select `v` directly after `kind`.
        int col = kindCol + 1;
        switch (sqlite3_column_int(s.get(), kindCol)) {
        case kBool:
            return DbValue(sqlite3_column_int(s.get(), col) != 0);
        case kInt:
            return DbValue(static_cast<std::int64_t>(sqlite3_column_int64(s.get(), col)));
        case kDouble:
            return DbValue(sqlite3_column_double(s.get(), col));
        case kString:
            return DbValue(text(s, col));
        default:
            throw StoreError("a stored node has an unknown kind");
        }
    }
    void insertLeaves(const std::string& key, const DbValue& value) {
        // None and empty maps leave no row, so an empty map reads back like a path where nothing
        // was stored. Writing {a: 1, b: {c: 2}} at x yields the rows x/a and x/b/c.
        if (value.isNone()) return;
        if (value.isMap()) {
            for (const auto& c : value.children())
                insertLeaves(key.empty() ? c.key : key + kSep + c.key, c.value);
            return;
        }
        // Taken only once a scalar is reached; held across the recursion above, the one cached
        // statement would be shared by several handles.
        Stmt s = stmt("INSERT OR REPLACE INTO nodes(path, kind, v) VALUES(?1, ?2, ?3)");
        bind(s, 1, key);
        switch (value.kind()) {
        case DbKind::Bool:
            sqlite3_bind_int(s.get(), 2, kBool);
            sqlite3_bind_int(s.get(), 3, value.asBool() ? 1 : 0);
            break;
        case DbKind::Int:
            sqlite3_bind_int(s.get(), 2, kInt);
            sqlite3_bind_int64(s.get(), 3, value.asInt());
            break;
        case DbKind::Double:
            sqlite3_bind_int(s.get(), 2, kDouble);
            sqlite3_bind_double(s.get(), 3, value.asDouble());
            break;
        default:
            sqlite3_bind_int(s.get(), 2, kString);
            bind(s, 3, value.asString());
            break;
        }
        run(std::move(s));
    }

    friend class SqliteStore;
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> cache_; // keyed by the literal's address
};

Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const std::string& file, int readers) {
    using R = Result<std::unique_ptr<SqliteStore>>;
    // `readers` must be at least 1, or read() would wait without end. Each early failure return
    // destroys a store whose thread has not started, which the destructor allows for.
    auto store = std::unique_ptr<SqliteStore>(new SqliteStore);
    std::string error;
    auto parent = std::filesystem::path(file).parent_path();
    createOwnerOnlyDirectories(parent.string(), error);
    // The file holds password hashes and reset links: only its owner may read it. SQLite gives
    // its log and index files the database file's mode.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // SQLite accepts an empty file as a new database, so the mode is in place before any
        // content is written.
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        if (!restrictToOwner(file + suffix, error))
            return R::failure("cannot make " + file + suffix + " private: " + error);
    auto w = SqliteConnection::open(file, true);
    if (!w) return R::failure(w.error());
    store->writer_ = std::move(w).value();
    for (int i = 0; i < readers; ++i) {
        auto r = SqliteConnection::open(file, false);
        if (!r) return R::failure(r.error());
        store->readers_.push_back(std::move(r).value());
    }
    auto c = SqliteConnection::open(file, false);
    if (!c) return R::failure(c.error());
    store->checkpointer_ = std::move(c).value();
    // Once the log holds a megabyte, wake the checkpoint thread: copying keeps the log short, and
    // a log that is fully copied starts over from its beginning instead of growing.
    sqlite3_wal_hook(
        store->writer_->db_,
        [](void* self, sqlite3*, const char*, int frames) {
            // Runs on the writing thread right after a commit, so it only raises a flag and leaves
            // the copying to the other thread. An error code returned here would make the finished
            // COMMIT look failed.
            if (frames < 256) return SQLITE_OK; // about a megabyte: copying less costs more syncs
            auto* st = static_cast<SqliteStore*>(self);
            {
                // Changing the flag under the mutex keeps the wake-up from slipping between the
                // loop's test and its wait.
                std::lock_guard lock(st->checkpointMutex_);
                st->checkpointDue_ = true;
            }
            st->checkpointWake_.notify_one();
            return SQLITE_OK;
        },
        store.get());
    // Started last, when the checkpoint connection is in place and nothing after it can fail.
    store->checkpointThread_ = std::thread([s = store.get()] { s->checkpointLoop(); });
    return store;
}

SqliteStore::~SqliteStore() {
    if (checkpointThread_.joinable()) {
        {
            std::lock_guard lock(checkpointMutex_);
            stopping_ = true;
        }
        checkpointWake_.notify_all();
        // The thread uses checkpointer_ and the mutex, so it must end before the members are
        // destroyed.
        checkpointThread_.join();
    }
}

void SqliteStore::checkpointLoop() {
    std::unique_lock lock(checkpointMutex_);
    while (!stopping_) {
        checkpointWake_.wait(lock, [&] { return stopping_ || checkpointDue_; });
        // Cleared before copying: a commit that arrives during the copy sets it again and causes
        // another round.
        checkpointDue_ = false;
        if (stopping_) break;
        // The hook takes this mutex inside a commit, so holding it while copying would stall the
        // writer.
        lock.unlock();
        // Passive: copies what no reader still needs and never blocks the writer or readers.
        int logFrames = 0, copied = 0;
        // Frames that a reader still needs stay behind; a later commit that finds the log long
        // asks again.
        sqlite3_wal_checkpoint_v2(checkpointer_->db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                  &copied);
        lock.lock();
    }
}

void SqliteStore::read(const std::function<void(StoreView&)>& fn) {
    std::unique_ptr<SqliteConnection> conn;
    {
        std::unique_lock lock(readersMutex_);
        // Blocks while all connections are lent out. `fn` should not call read() again: it would
        // need a second connection while holding the first.
        readerFree_.wait(lock, [&] { return !readers_.empty(); });
        conn = std::move(readers_.back());
        readers_.pop_back();
    }
    struct GiveBack {
        SqliteStore& store;
        std::unique_ptr<SqliteConnection>& conn;
        // Runs on every way out, exceptions included. The earlier pop_back kept the vector's
        // capacity, so this push does not allocate.
        ~GiveBack() {
            {
                std::lock_guard lock(store.readersMutex_);
                store.readers_.push_back(std::move(conn));
            }
            store.readerFree_.notify_one();
        }
    } giveBack{*this, conn};
    // Keeps all queries of `fn` on one snapshot, taken at the first of them, even if the writer
    // commits meanwhile.
    conn->control("BEGIN");
    try {
        fn(*conn);
    } catch (...) {
        try {
            // The transaction has to end before the connection goes back, or the next BEGIN on it
            // would fail. An error here is dropped so that the one from `fn` reaches the caller.
            conn->control("COMMIT");
        } catch (...) {
        }
        throw;
    }
    conn->control("COMMIT");
}

std::vector<std::exception_ptr> SqliteStore::writeGroup(std::span<StoreJob> jobs) {
    // One entry per job in the same order; null means the job was committed. Nothing here locks
    // the writer, so calls must not overlap.
    std::vector<std::exception_ptr> results(jobs.size());
    auto& w = *writer_;
    try {
        // Takes the write lock at the start, so waiting for it happens before any job has run.
        w.control("BEGIN IMMEDIATE");
    } catch (...) {
        std::fill(results.begin(), results.end(), std::current_exception());
        return results;
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        try {
            // A savepoint per job confines a failure: if the second of three jobs throws, its
            // changes are undone, the other two still commit and only results[1] is set. Later
            // jobs see what earlier ones wrote.
            w.control("SAVEPOINT job");
            jobs[i](w);
            w.control("RELEASE job");
        } catch (...) {
            results[i] = std::current_exception();
            try {
                w.control("ROLLBACK TO job");
                // ROLLBACK TO undoes the changes but leaves the savepoint open, so it still has to
                // be released.
                w.control("RELEASE job");
            } catch (...) {
            }
        }
    }
    try {
        // One commit, and so one log sync, serves the whole group; until it succeeds no job is
        // stored.
        w.control("COMMIT");
    } catch (...) {
        auto err = std::current_exception();
        try {
            w.control("ROLLBACK");
        } catch (...) {
        }
        // With the commit lost, jobs that had succeeded fail too, and this error replaces those
        // recorded earlier.
        std::fill(results.begin(), results.end(), err);
    }
    return results;
}

} // namespace vl
