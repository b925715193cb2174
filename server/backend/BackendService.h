#pragma once
// The backend service core: auth and the JSON-tree database over one store. The HTTP server
// and the embedded backend both hand it requests; it is safe to call from many threads.
#include "server/backend/AuthService.h"
#include "server/backend/DataService.h"

#include <memory>

namespace vl {

class BackendService {
public:
    // Opens the store and reads the rules; the error says what is wrong (unreadable database,
    // bad rules) and nothing on disk is changed by a failed open.
    static Result<std::unique_ptr<BackendService>> open(ServiceOptions options, Log& log);
    ~BackendService();

    // Never throws: every failure is an error reply with a clear message.
    CloudReply handle(const CloudRequest& request);

    // The periodic clean-up (see AuthService::maintain); vorlane-backend runs it every minute.
    // Failures are logged, never thrown.
    void maintain();

    // The mails waiting in the outbox, oldest first (for operators and tests).
    std::vector<MailRecord> outbox();

private:
    explicit BackendService(std::unique_ptr<ServiceContext> ctx);
    std::unique_ptr<ServiceContext> ctx_;
    AuthService auth_;
    DataService data_;
};

} // namespace vl
