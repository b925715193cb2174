#pragma once
// Test support for the cloud: temporary folders, a vorlane-backend process on a loopback port,
// and a small client "world" (main-thread queue and task scope) whose tasks the test drives.
#include "engine/cloud/CloudClient.h"
#include "engine/cloud/RemoteTransport.h"
#include "engine/cloud/TestExecutor.h"
#include "engine/time/Task.h"
#include "server/backend/BackendService.h"
#include "server/backend/EmbeddedTransport.h"
#include "tests/support/BackendProcess.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace vl::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

enum class BackendKind { Embedded, Served };

// One backend of either kind over one data folder; restart() keeps the data.
class BackendHost {
public:
    // `configure` adjusts the embedded service's options (a served one takes flags instead).
    // `rulesFile`: both kinds read their access rules from this file (built-in ones when empty).
    BackendHost(BackendKind kind, std::string dataDir, std::function<std::int64_t()> clock = {},
                std::function<void(ServiceOptions&)> configure = {}, std::string rulesFile = {});
    BackendKind kind() const { return kind_; }
    std::unique_ptr<CloudTransport> transport();
    void restart();
    // The mails in the outbox, read from the store directly.
    std::vector<MailRecord> outbox();
    const std::string& outboxDir() const { return outboxDir_; }
    // The embedded service itself.
    BackendService& service() { return *service_; }
    std::string url() const { return process_ ? process_->url() : std::string(); }

private:
    void openEmbedded();
    BackendKind kind_;
    std::string dataDir_, outboxDir_, rulesFile_;
    std::function<std::int64_t()> clock_;
    std::function<void(ServiceOptions&)> configure_;
    Log log_;
    std::shared_ptr<BackendService> service_;
    std::unique_ptr<BackendProcess> process_;
};

// A client with its own main-thread queue; tasks resume only while the test pumps.
class ClientWorld {
public:
    // With `testExecutor`, requests go through a TestExecutor reachable with executor().
    ClientWorld(std::unique_ptr<CloudTransport> transport, std::string sessionFile,
                bool testExecutor = false);
    ~ClientWorld();

    CloudClient& cloud() { return *client_; }
    Auth& auth() { return client_->auth(); }
    Database& db() { return client_->database(); }
    TestExecutor& executor() { return *executor_; }
    Log& log() { return log_; }

    void spawn(Task<void> task) { tasks_->spawn(std::move(task), "test task"); }
    // Runs what the main thread has been posted, once.
    void pump();
    // Pumps until `done`; throws after a generous guard so a broken test cannot hang ctest.
    void pumpUntil(const std::function<bool()>& done);

    template <class T> T await(Deferred<T> d) {
        std::optional<T> value;
        std::exception_ptr error;
        bool finished = false;
        spawn(awaitInto(std::move(d), value, error, finished));
        pumpUntil([&] { return finished; });
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
    // The failure message of an operation, or "" when it succeeded.
    template <class T> std::string failure(Deferred<T> d) {
        try {
            await(std::move(d));
            return "";
        } catch (const std::exception& e) {
            return e.what();
        }
    }

private:
    template <class T>
    static Task<void> awaitInto(Deferred<T> d, std::optional<T>& value, std::exception_ptr& error,
                                bool& finished) {
        try {
            value.emplace(co_await d);
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    }

    Log log_;
    std::shared_ptr<MainThreadQueue> queue_;
    std::unique_ptr<TaskScope> tasks_;
    TestExecutor* executor_ = nullptr;
    std::unique_ptr<CloudClient> client_;
};

// The reset token in a reset mail's link ("...token=<64 hex>"), or "" when there is none.
std::string resetTokenIn(const std::string& mailBody);

// A per-test unique e-mail address.
std::string uniqueEmail(const std::string& name);

} // namespace vl::test
