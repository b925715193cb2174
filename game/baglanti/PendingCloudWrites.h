#pragma once
// The durable queue of the player's cloud writes that the service has not acknowledged yet.
//
// Every save is written here (one row per user and path, holding the latest value) before it
// is sent; the row goes when the service acknowledges that very value. Rows left by a killed
// process or a failed write are sent again at the next sign-in of the same user, before the
// download can overwrite a local value with an older cloud one. Kept in its own SQLite file in
// the data folder, apart from the settings store (which a sign-out wipes). Any thread may call
// it: acknowledgements arrive on the cloud client's thread.
#include "engine/base/Result.h"
#include "engine/cloud/DbValue.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

class PendingCloudWrites {
public:
    struct Entry {
        std::int64_t seq = 0; // issue order
        std::string uid;
        std::string path;
        vl::DbValue value; // int, double or string
    };

    // A queue kept in `file` (created when absent). A file that cannot be opened or is not a
    // queue is an error; the caller decides what to fall back to.
    static vl::Result<std::shared_ptr<PendingCloudWrites>> open(const std::filesystem::path& file);
    // A queue that lives as long as the object (tests; a fallback when no file can be kept).
    static std::shared_ptr<PendingCloudWrites> inMemory();

    ~PendingCloudWrites();
    PendingCloudWrites(const PendingCloudWrites&) = delete;
    PendingCloudWrites& operator=(const PendingCloudWrites&) = delete;

    // Keeps `value` for the user's path, replacing an older one; returns its sequence number,
    // or an error when it could not be written (the write is then only in flight).
    vl::Result<std::int64_t> add(const std::string& uid, const std::string& path, const vl::DbValue& value);
    // Removes the row when it still holds the write numbered `seq` (a newer value stays).
    void acknowledge(const std::string& uid, const std::string& path, std::int64_t seq);
    // The user's rows in issue order.
    std::vector<Entry> pendingFor(const std::string& uid) const;
    void dropFor(const std::string& uid);
    std::size_t size() const;
    std::string describe() const { return where_; }

private:
    PendingCloudWrites(sqlite3* db, std::string where);
    mutable std::mutex mutex_;
    sqlite3* db_;
    std::string where_;
};
