#pragma once
// The embedded backend: the service code itself, in this process, on a local SQLite file. It
// enforces the same rules as the served one; only the HTTP hop is missing.
#include "engine/cloud/CloudTransport.h"
#include "server/backend/BackendService.h"

#include <memory>

namespace vl {

class EmbeddedTransport : public CloudTransport {
public:
    // Shares the service, so several clients (worlds of one test) can use one embedded backend.
    explicit EmbeddedTransport(std::shared_ptr<BackendService> service) : service_(std::move(service)) {}
    // A backend that could not open: every request is refused with this reason and the
    // readiness check reports "unavailable".
    explicit EmbeddedTransport(std::string openError) : openError_(std::move(openError)) {}

    CloudReply exchange(const CloudRequest& request) override;

private:
    std::shared_ptr<BackendService> service_;
    std::string openError_;
};

} // namespace vl
