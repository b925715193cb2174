#pragma once
// The SQLite store: one file in WAL mode with full sync, so a write is on disk before it is
// acknowledged. One writer connection (used by the committing writer), a small pool of reader
// connections that read concurrently with it, and a checkpoint thread that moves the log into
// the database file in the background, so no commit waits for that copy.
#include "engine/base/Result.h"
#include "server/backend/Store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vl {

class SqliteConnection;

class SqliteStore : public BackendStore {
public:
    // Opens or creates the file. A file that is not a usable database is refused and left as it
    // is, so nothing saved in it is lost.
    static Result<std::unique_ptr<SqliteStore>> open(const std::string& file, int readers = 4);
    ~SqliteStore() override;

    void read(const std::function<void(StoreView&)>& fn) override;
    std::vector<std::exception_ptr> writeGroup(std::span<StoreJob> jobs) override;

private:
    SqliteStore() = default;
    void checkpointLoop();

    std::unique_ptr<SqliteConnection> writer_;
    std::unique_ptr<SqliteConnection> checkpointer_;
    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool stopping_ = false, checkpointDue_ = false;
    std::thread checkpointThread_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
};

} // namespace vl
