/*
 * Creates one CloudCore and gives it to both auth and database, so they share a session and a
 * request queue.
 */
#include "engine/cloud/CloudClient.h"

namespace vl {

CloudClient::CloudClient(std::unique_ptr<CloudExecutor> executor, std::string sessionFile, Log& log)
    : core_(std::make_shared<CloudCore>(std::move(executor), std::move(sessionFile), log)), auth_(core_),
      database_(core_) {}

CloudClient::CloudClient(std::unique_ptr<CloudTransport> transport, std::string sessionFile, Log& log)
    : CloudClient(std::make_unique<SerialExecutor>(std::move(transport)), std::move(sessionFile), log) {}

} // namespace vl
