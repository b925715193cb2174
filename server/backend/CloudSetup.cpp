/*
 * Builds the game's cloud client over one of two transports, remote or in-process, chosen by
 * whether serverUrl is empty. Session file, database and outbox paths all derive from dataDir.
 */
#include "server/backend/CloudSetup.h"

#include "engine/cloud/RemoteTransport.h"
#include "server/backend/EmbeddedTransport.h"

#include <filesystem>

namespace vl {

CloudSetup CloudSetup::fromEnvironment(std::string dataDir,
                                       const std::function<std::string(const char*)>& env) {
    CloudSetup s;
    s.dataDir = std::move(dataDir);
    s.serverUrl = env("VL_CLOUD_URL");
    s.caFile = env("VL_CLOUD_CA_FILE");
    return s;
}

std::string CloudSetup::sessionFile() const {
    // Separate names keep a session of one backend from being presented to the other when the
    // server URL is set or cleared.
    auto name = embedded() ? "cloud-session.json" : "cloud-session-remote.json";
    return (std::filesystem::path(dataDir) / name).string();
}

std::string CloudSetup::dataFile() const {
    return (std::filesystem::path(dataDir) / "cloud.db").string();
}

std::string CloudSetup::describe() const {
    return embedded() ? "the embedded backend on " + dataFile() : "the served backend at " + serverUrl;
}

std::unique_ptr<CloudTransport> makeCloudTransport(const CloudSetup& setup, Log& log) {
    if (!setup.embedded()) {
        RemoteSettings r;
        r.url = setup.serverUrl;
        r.caFile = setup.caFile;
        return std::make_unique<RemoteTransport>(r);
    }
    std::error_code ec;
    // Passing `ec` keeps a failure from throwing. The code is not examined; open() below decides
    // whether the backend starts.
    std::filesystem::create_directories(setup.dataDir, ec);
    ServiceOptions options;
    options.dataFile = setup.dataFile();
    options.rulesText = setup.rulesText;
    options.outboxDir = (std::filesystem::path(setup.dataDir) / "outbox").string();
    auto service = BackendService::open(std::move(options), log);
    if (!service) {
        log.error("cloud: the embedded backend cannot start: " + service.error());
        // The caller gets a transport even now, one built from the error text, so the game can go
        // on without a null check.
        return std::make_unique<EmbeddedTransport>(service.error());
    }
    return std::make_unique<EmbeddedTransport>(std::shared_ptr<BackendService>(std::move(service).value()));
}

std::unique_ptr<CloudClient> makeCloudClient(const CloudSetup& setup, Log& log) {
    return std::make_unique<CloudClient>(makeCloudTransport(setup, log), setup.sessionFile(), log);
}

} // namespace vl
