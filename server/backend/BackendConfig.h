#pragma once
// The settings of vorlane-backend from its flags and the environment (flags win).
#include "engine/base/Result.h"
#include "server/backend/HttpServer.h"
#include "server/backend/ServiceContext.h"

#include <functional>
#include <string>
#include <vector>

namespace vl {

struct BackendConfig {
    HttpSettings http;
    ServiceOptions service;
    std::string dataDir = "vorlane-backend-data";
    std::string rulesFile; // empty: the default rules
    bool help = false;

    // `env` looks a variable up (empty when unset); tests pass their own.
    static Result<BackendConfig> parse(const std::vector<std::string>& args,
                                       const std::function<std::string(const char*)>& env);
    static const char* usage();
};

} // namespace vl
