#pragma once
// Chooses the game's cloud backend: the remote service when a server address is configured,
// otherwise the embedded one on a SQLite file in the user's data folder, so the game runs with
// no set-up. Both keep the sign-in in a session file in the same folder.
#include "engine/cloud/CloudClient.h"
#include "server/backend/ServiceContext.h"

#include <functional>
#include <memory>
#include <string>

namespace vl {

struct CloudSetup {
    std::string dataDir;   // the user's data folder
    std::string serverUrl; // empty: embedded
    std::string caFile;    // HTTPS with a private authority
    std::string rulesText = RuleSet::defaultText();

    // Reads VL_CLOUD_URL and VL_CLOUD_CA_FILE through `env`.
    static CloudSetup fromEnvironment(std::string dataDir,
                                      const std::function<std::string(const char*)>& env);
    bool embedded() const { return serverUrl.empty(); }
    std::string sessionFile() const;
    std::string dataFile() const; // the embedded backend's database
    // "the embedded backend on <file>" or "the served backend at <url>", for the log.
    std::string describe() const;
};

std::unique_ptr<CloudTransport> makeCloudTransport(const CloudSetup& setup, Log& log);
std::unique_ptr<CloudClient> makeCloudClient(const CloudSetup& setup, Log& log);

} // namespace vl
