#pragma once
// The room server executable's settings: flags win over environment variables, which win over
// the defaults (loopback, port 5056).
#include "engine/base/Result.h"
#include "server/rooms/EnetRoomHost.h"
#include "server/rooms/ServerLimits.h"

#include <functional>
#include <string>
#include <vector>

namespace vl::rooms {

struct ServerConfig {
    EnetHostConfig host;
    ServerLimits limits;
    // vorlane-backend's base URL: chat connections are checked by its /v1/auth/verify. Required
    // to listen beyond loopback unless insecureChatIds says that anyone may claim any chat id.
    std::string authUrl;
    bool insecureChatIds = false;
    bool help = false;
};

// 127.x.x.x, ::1 and localhost.
bool isLoopbackAddress(const std::string& address);

using EnvLookup = std::function<const char*(const char*)>;

// args excludes the program name. env is normally std::getenv.
Result<ServerConfig> parseServerConfig(const std::vector<std::string>& args, const EnvLookup& env);
std::string serverUsage();

} // namespace vl::rooms
