#pragma once
// The state a cloud client's parts share: the executor that carries requests and the session
// that signs them. Completions run on the executor's thread; they resolve Deferred results,
// whose awaiting tasks resume on the world's main thread.
#include "engine/cloud/CloudExecutor.h"
#include "engine/cloud/SessionFile.h"
#include "engine/base/Log.h"
#include "engine/time/Deferred.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vl {

class CloudCore {
public:
    CloudCore(std::unique_ptr<CloudExecutor> executor, std::string sessionFile, Log& log);
    ~CloudCore();
    CloudCore(const CloudCore&) = delete;
    CloudCore& operator=(const CloudCore&) = delete;

    // Sends the request signed with the current session; `done` gets the reply on the
    // executor's thread. A reply saying the session is no longer valid signs the client out.
    void send(std::string op, nlohmann::json body, std::function<void(CloudReply&)> done);

    // Sends and resolves `T` from a successful reply with `decode`; an error reply fails the
    // result with the service's message.
    template <class T>
    Deferred<T> call(std::string op, nlohmann::json body, std::function<T(CloudReply&)> decode) {
        Deferred<T> result;
        send(std::move(op), std::move(body), [result, decode = std::move(decode)](CloudReply& reply) mutable {
            if (!reply.ok()) {
                result.fail(reply.errorMessage());
                return;
            }
            try {
                result.resolve(decode(reply));
            } catch (const std::exception&) {
                result.fail("The service sent an unreadable reply.");
            }
        });
        return result;
    }

    std::optional<StoredSession> session() const;
    void setSession(StoredSession session);
    void updateUser(const AuthUser& user);
    void clearSession();
    Log& log() { return log_; }

private:
    mutable std::mutex mutex_;
    std::optional<StoredSession> session_;
    SessionFile file_;
    Log& log_;
    std::unique_ptr<CloudExecutor> executor_; // last: its thread stops before the rest goes
};

} // namespace vl
