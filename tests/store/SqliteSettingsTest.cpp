// What only the file-backed store does: durability, bad files, failing writes.
#include "engine/store/SqliteSettings.h"
#include "tests/store/TempDir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace vl {
namespace {

namespace fs = std::filesystem;

// Exercises SqliteSettings on real files: reopening, a killed process, damaged or foreign files,
// and writes that cannot succeed. The helpers read and write raw bytes or run SQL through a
// separate connection, and tests compare the result with what the store returns and logs. Inner
// scopes close a store before its file is reopened or inspected. Where a test needs another
// process, it forks and learns the outcome from the exit status or signal. readBytes gives an
// empty string for a file it cannot open.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes have been handed
    // to the system before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void runSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The text is copied because sqlite3_free releases the buffer on the next line. Freeing and
    // closing come before the final check, since a failed ASSERT returns from the function at
    // once.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The database files moved aside (not their -wal and -shm companions).
std::vector<fs::path> movedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
            found.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so the result is sorted to make it predictable.
    std::sort(found.begin(), found.end());
    return found;
}

class SqliteSettingsTest : public ::testing::Test {
protected:
    SqliteSettingsTest() {
        log.setSink({});
        log.capture(true);
    }
    Log log;
    test::TempDir dir;
    // Built from dir, which must therefore stay declared above it. The fixture only forms the
    // path; each test decides what is put there.
    fs::path file = dir / "settings.db";
};

TEST_F(SqliteSettingsTest, ValuesSurviveReopeningInWalMode) {
    {
        SqliteSettings s(file, log);
        EXPECT_TRUE(s.persistent());
        s.setInt("laps", 3);
        s.setFloat("volume", 0.8f);
        s.setString("name", "Ada");
        s.setInt("gone", 1);
        s.remove("gone");
    }
    SqliteSettings s(file, log);
    EXPECT_EQ(s.getInt("laps"), 3);
    EXPECT_EQ(s.getFloat("volume"), 0.8f);
    EXPECT_EQ(s.getString("name"), "Ada");
    EXPECT_FALSE(s.has("gone"));
    // An ordinary close and reopen must log nothing at all.
    EXPECT_TRUE(log.captured().empty());

    // WAL mode is recorded in the database file, so a connection that does not set it still
    // reports it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    // sqlite3_close refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SqliteSettingsTest, CreatesMissingParentFolders) {
    const fs::path nested = dir / "a" / "b" / "settings.db";
    {
        SqliteSettings s(nested, log);
        s.setInt("k", 1);
    }
    SqliteSettings s(nested, log);
    EXPECT_EQ(s.getInt("k"), 1);
    EXPECT_TRUE(s.persistent());
}

// The child sets values and kills itself the moment the last set returns: nothing buffered
// in the process may be needed for the values to be there.
TEST_F(SqliteSettingsTest, ProcessKilledRightAfterASetLosesNothing) {
    for (bool fsyncEachWrite : {false, true}) {
        SCOPED_TRACE(fsyncEachWrite ? "fsync each write" : "default durability");
        // The first pass leaves laps at 7, so without this the second pass could succeed without
        // saving anything.
        fs::remove(file);
        {
            // Closed before the fork, because a SQLite connection must not be carried into a child
            // process. The child then has one existing key to overwrite and one new key to add.
            SqliteSettings before(file, log);
            before.setInt("laps", 1);
        }
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Log childLog;
            SqliteSettings s(file, childLog, {.fsyncEachWrite = fsyncEachWrite});
            s.setString("name", "Ada");
            s.setInt("laps", 7);
            // SIGKILL cannot be caught, so no destructor, exit handler or buffer flush runs in the
            // child.
            kill(getpid(), SIGKILL);
            _exit(0); // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // If the child had ended by itself, the store might have been closed in the normal way and
        // the test would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGKILL);

        SqliteSettings after(file, log);
        EXPECT_EQ(after.getInt("laps"), 7);
        EXPECT_EQ(after.getString("name"), "Ada");
    }
    // Picking up what the killed process left behind is normal and must not be reported as an
    // error.
    EXPECT_TRUE(log.captured().empty());
}

// One way to build a bad file: make receives the path to create, and what labels the case in
// failure output.
struct BadFile {
    const char* what;
    std::function<void(const fs::path&)> make;
};

// Files the store must not trust. Each has had a key "k", which must not show up.
std::vector<BadFile> badFiles() {
    // Creates the table and sets version 1 first, then runs the case's own SQL, so the cases using
    // it differ only in that last step. The value column is ANY, which lets a STRICT table accept
    // a blob or an oversized number.
    const auto settingsSchema = [](const fs::path& p, const char* rows) {
        runSql(
            p,
            "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;"
            "PRAGMA user_version = 1;");
        runSql(p, rows);
    };
    return {
        {"not a database", [](const fs::path& p) { writeBytes(p, std::string(3000, 'k') + " plain text"); }},
        {"damaged pages",
         [](const fs::path& p) {
             {
                 Log quiet;
                 SqliteSettings s(p, quiet);
                 // 2000 values of 40 bytes come to at least 80000 bytes, well beyond the three
                 // 4096-byte blocks needed below.
                 for (int i = 0; i < 2000; ++i)
                     s.setString("k" + std::to_string(i), std::string(40, 'v'));
                 s.setInt("k", 1);
             }
             std::string bytes = readBytes(p);
             ASSERT_GT(bytes.size(), 3u * 4096);
             // Overwrites bytes 4096 to 12287 and leaves the first 4096 alone. The header stays
             // intact, so the file still looks like a database and the damage has to be found
             // further in.
             for (std::size_t i = 4096; i < 3 * 4096; ++i)
                 bytes[i] = static_cast<char>(0xa5 ^ (i * 7));
             writeBytes(p, bytes);
         }},
        {"another program's database",
         [](const fs::path& p) {
             runSql(p, "CREATE TABLE scores (k TEXT, points INTEGER); INSERT INTO scores VALUES ('k', 1);");
         }},
        {"settings table with other columns",
         [](const fs::path& p) {
             // The version number is the expected 1 and the table name matches, so only the extra
             // column gives this file away.
             runSql(p, "CREATE TABLE settings (key TEXT PRIMARY KEY, value ANY, kind TEXT); PRAGMA "
                       "user_version = 1;"
                       "INSERT INTO settings VALUES ('k', 1, 'int');");
         }},
        {"unknown schema version",
         [&](const fs::path& p) {
             // The last statement replaces the version 1 set by the helper with 9.
             settingsSchema(p, "INSERT INTO settings VALUES ('k', 1); PRAGMA user_version = 9;");
         }},
        {"blob value",
         [&](const fs::path& p) { settingsSchema(p, "INSERT INTO settings VALUES ('k', x'00ff');"); }},
        {"integer outside int",
         [&](const fs::path& p) { settingsSchema(p, "INSERT INTO settings VALUES ('k', 5000000000);"); }},
        {"real outside float",
         [&](const fs::path& p) { settingsSchema(p, "INSERT INTO settings VALUES ('k', 1e300);"); }},
        {"extra trigger",
         [&](const fs::path& p) {
             // With this trigger in place, each insert would empty the table, so a saved value
             // would vanish at once.
             settingsSchema(p, "INSERT INTO settings VALUES ('k', 1);"
                               "CREATE TRIGGER t AFTER INSERT ON settings BEGIN DELETE FROM settings; END;");
         }},
    };
}

TEST_F(SqliteSettingsTest, BadFileIsLoggedMovedAsideAndTheStoreStartsEmpty) {
    for (const auto& bad : badFiles()) {
        SCOPED_TRACE(bad.what);
        // A folder for each case keeps files moved aside by earlier cases out of the count below.
        test::TempDir caseDir;
        const fs::path path = caseDir / "settings.db";
        bad.make(path);
        // Taken before the store opens the file, to show later that it was moved without a byte
        // changed.
        const std::string original = readBytes(path);
        // Messages from the previous case would otherwise satisfy the checks below.
        log.clearCaptured();
        {
            SqliteSettings s(path, log);
            EXPECT_TRUE(log.contains("settings.db", LogLevel::Error));
            EXPECT_TRUE(log.contains("moved to", LogLevel::Error));
            EXPECT_TRUE(s.persistent());
            EXPECT_FALSE(s.has("k"));
            s.setInt("fresh", 1);
        }
        const auto aside = movedAside(caseDir.path());
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure does not print whole binary files.
        EXPECT_TRUE(readBytes(aside[0]) == original) << "the file moved aside differs from the bad file";
        // The new file is a working store.
        log.clearCaptured();
        SqliteSettings again(path, log);
        EXPECT_EQ(again.getInt("fresh"), 1);
        EXPECT_TRUE(log.captured().empty());
    }
}

// Formats local time as eight digits, a hyphen and six digits. strftime returns the length
// written, 15 here, which becomes the length of the string. The format has to match the names the
// store gives, or the next test would not produce a clash.
std::string localTimestamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local));
}

TEST_F(SqliteSettingsTest, MovingAsideNeverReplacesAnEarlierFileAndTakesTheLogAlong) {
    // Files already holding the names the next few seconds would give.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    // Occupies the names for this second and the four after it, so the store meets a taken name
    // even if the clock ticks before it opens.
    for (int s = 0; s < 5; ++s) {
        earlier.push_back(dir / ("settings.db.corrupt-" + localTimestamp(now + s)));
        writeBytes(earlier.back(), "earlier " + std::to_string(s));
    }
    const std::string bad = "a bad file, long enough to be looked at as a database header.......";
    const std::string staleLog = "stale log that must not be replayed into a new file";
    writeBytes(file, bad);
    // SQLite pairs a database with a log by name, so a log left here would sit beside the new file
    // created at the same path.
    writeBytes(dir / "settings.db-wal", staleLog);
    { SqliteSettings s(file, log); }

    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(readBytes(earlier[static_cast<std::size_t>(s)]), "earlier " + std::to_string(s));
    const auto aside = movedAside(dir.path());
    ASSERT_EQ(aside.size(), earlier.size() + 1);
    // Found by content, because the name depends on the second in which the store was opened.
    const auto moved =
        std::find_if(aside.begin(), aside.end(), [&](const fs::path& p) { return readBytes(p) == bad; });
    ASSERT_NE(moved, aside.end());
    // The suffix shows that the plain timestamped name was taken and the store chose another one.
    EXPECT_TRUE(moved->string().ends_with("-2")) << *moved;
    // The log keeps the database's new name plus -wal, so the two still belong together.
    EXPECT_TRUE(readBytes(moved->string() + "-wal") == staleLog);
    // A -wal file may exist here, as the new store may make its own, but it must not hold the old
    // content.
    EXPECT_FALSE(fs::exists(dir / "settings.db-wal") && readBytes(dir / "settings.db-wal") == staleLog);
}

TEST_F(SqliteSettingsTest, FullDiskLogsAndKeepsThePreviousValue) {
    {
        // A cap of 65536 bytes stands in for a full disk: the 1048576-byte string below cannot
        // fit, while short values can.
        SqliteSettings s(file, log, {.maxFileBytes = 64 * 1024});
        EXPECT_TRUE(s.setString("name", "short"));
        EXPECT_FALSE(s.setString("name", std::string(1 << 20, 'x'))); // reported, not only logged
        EXPECT_TRUE(log.contains("could not save 'name'", LogLevel::Error));
        EXPECT_EQ(s.getString("name"), "short");
        EXPECT_TRUE(s.setInt("small", 1)); // small writes still fit
        EXPECT_EQ(s.getInt("small"), 1);
    }
    // Reopened without the cap, to show that the file itself still holds the old value and not
    // just the open store.
    SqliteSettings s(file, log);
    EXPECT_EQ(s.getString("name"), "short");
}

TEST_F(SqliteSettingsTest, WriteWhileAnotherProgramHoldsTheLockLogsAndKeepsThePreviousValue) {
    // A short wait for the lock keeps the write that is bound to fail from slowing the test.
    SqliteSettings s(file, log, {.busyTimeoutMs = 20});
    s.setInt("laps", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything. In WAL mode readers
    // are not blocked, so the old value can still be read meanwhile.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(s.setInt("laps", 2));
    EXPECT_TRUE(log.contains("could not save 'laps'", LogLevel::Error));
    EXPECT_EQ(s.getInt("laps"), 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // With the lock released the same store can write again, so the failure was not permanent.
    s.setInt("laps", 3);
    EXPECT_EQ(s.getInt("laps"), 3);
}

// Runs body in a child process as an ordinary account (root ignores file permissions) and
// returns its exit status; body returns a bit mask of failed checks.
int asOrdinaryUser(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first, because a process that has given up root may no longer
        // change it. Status 128 lies outside the bits used by the caller, so a failed switch is
        // not mistaken for a failed check.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(128);
        // _exit skips exit handlers and the destructors of objects copied from the parent. The
        // result has to fit in the 8 bits of an exit status.
        _exit(body());
    }
    int status = 0;
    // -1 covers a failed fork, a failed wait and a child ended by a signal, none of which yields a
    // status from body.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(SqliteSettingsTest, ReadOnlyFileStillGivesItsValuesAndRefusesWrites) {
    {
        SqliteSettings s(file, log);
        s.setInt("laps", 9);
    }
    // A read-only file alone, then also in a read-only folder (where SQLite cannot add its
    // -shm file).
    for (bool folderToo : {false, true}) {
        SCOPED_TRACE(folderToo ? "read-only folder" : "read-only file");
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The first pass leaves the folder open to all, so the other account can add SQLite's
        // companion files. The second takes away the write bits only, so the file can still be
        // reached and read.
        fs::permissions(dir.path(), folderToo
                                        ? fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write |
                                                             fs::perms::others_write)
                                        : fs::perms::all);
        const int failed = asOrdinaryUser([&] {
            Log childLog;
            childLog.setSink({});
            childLog.capture(true);
            SqliteSettings s(file, childLog);
            // A test failure recorded in the child would not reach the parent, so each failed
            // check sets a bit: a result of 6, for example, means the value was wrong both before
            // and after the refused write.
            int bits = 0;
            if (s.persistent()) bits |= 1;
            if (s.getInt("laps") != 9) bits |= 2;
            if (s.setInt("laps", 10)) bits |= 1;
            if (s.getInt("laps") != 9) bits |= 4;
            if (!childLog.contains("can only be read", LogLevel::Error)) bits |= 8;
            if (!childLog.contains("could not save 'laps'", LogLevel::Error)) bits |= 16;
            return bits;
        });
        // Write access comes back before the result is checked, so the folder is usable again for
        // the next pass and for cleaning up.
        fs::permissions(dir.path(), fs::perms::all);
        EXPECT_EQ(failed, 0) << "1: claims to save (persistent or set reports success), 2: value lost, 4: "
                                "value changed, 8/16: not logged";
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    SqliteSettings s(file, log);
    EXPECT_EQ(s.getInt("laps"), 9);
}

TEST_F(SqliteSettingsTest, UnusablePathFallsBackToMemoryAndSaysSo) {
    fs::create_directories(file); // a folder where the file should be
    SqliteSettings s(file, log);
    EXPECT_TRUE(log.contains("in memory only", LogLevel::Error));
    EXPECT_FALSE(s.persistent());
    // Values set now still work while this object lives, though persistent() says they will not be
    // kept.
    s.setInt("k", 4);
    EXPECT_EQ(s.getInt("k"), 4);
    EXPECT_TRUE(fs::is_directory(file)); // left alone: it is not a bad settings file
}

TEST_F(SqliteSettingsTest, ValueOfAForeignTypeWrittenWhileOpenReadsAsTheDefault) {
    SqliteSettings s(file, log);
    s.setInt("k", 1);
    // Swaps the integer for a blob through another connection after the store has already accepted
    // the file, so the type must be checked on each read and not only on opening. The getter then
    // gives its fallback 9 and names the key in the log.
    runSql(file, "UPDATE settings SET value = x'01' WHERE key = 'k'");
    EXPECT_EQ(s.getInt("k", 9), 9);
    EXPECT_TRUE(log.contains("'k'", LogLevel::Error));
}

} // namespace
} // namespace vl
