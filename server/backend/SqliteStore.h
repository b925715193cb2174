#pragma once
// The SQLite store: one file in WAL mode with full sync, so a write is on disk before it is
// acknowledged. One writer connection (used by the group-commit thread) and a small pool of
// reader connections that read concurrently with the writer.
#include "engine/core/Result.h"
#include "server/backend/Store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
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
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
};

} // namespace vl
