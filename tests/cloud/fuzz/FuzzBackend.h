#pragma once
// A backend service on a temporary data folder with one signed-in guest, kept for a whole fuzz
// run (libFuzzer's entry point has no other place for state). Every reply is checked for the
// service's promise: never a throw, a status of 200..599, an object body, and on failure an
// error with a code.
#include "engine/base/Log.h"
#include "server/backend/BackendService.h"
#include "server/backend/Credentials.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vl::fuzz {

class FuzzBackend {
public:
    FuzzBackend() {
        log.setSink({});
        std::string tmpl = (std::filesystem::temp_directory_path() / "vl-fuzz-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        ServiceOptions options;
        options.dataFile = (dir / "cloud.db").string();
        options.passwordCost = PasswordCost::minimal();
        auto opened = BackendService::open(options, log);
        if (!opened) std::abort();
        service = std::move(*opened);
        CloudReply guest = handle(CloudRequest{cloud_op::guest, {}, nlohmann::json::object()});
        if (!guest.ok()) std::abort();
        token = guest.body["token"].get<std::string>();
        uid = guest.body["user"]["uid"].get<std::string>();
    }
    ~FuzzBackend() {
        service.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    CloudReply handle(const CloudRequest& request) {
        CloudReply reply = service->handle(request);
        if (reply.status < 200 || reply.status > 599 || !reply.body.is_object()) std::abort();
        if (!reply.ok() && reply.errorCode().empty()) std::abort();
        return reply;
    }

    Log log;
    std::filesystem::path dir;
    std::unique_ptr<BackendService> service;
    std::string token, uid;
};

} // namespace vl::fuzz
