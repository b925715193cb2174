#pragma once
// One world's cloud client: auth and database over one executor and one kept session. Put it in
// the world's services; the app picks the backend (embedded by default, remote when a server is
// configured).
#include "engine/cloud/Auth.h"
#include "engine/cloud/Database.h"

#include <memory>
#include <string>

namespace vl {

class CloudClient {
public:
    // `sessionFile` keeps the sign-in across launches (empty: memory only).
    CloudClient(std::unique_ptr<CloudExecutor> executor, std::string sessionFile, Log& log);
    // Over a transport, with the default executor (one worker, issue order).
    CloudClient(std::unique_ptr<CloudTransport> transport, std::string sessionFile, Log& log);

    Auth& auth() { return auth_; }
    Database& database() { return database_; }

private:
    std::shared_ptr<CloudCore> core_;
    Auth auth_;
    Database database_;
};

} // namespace vl
