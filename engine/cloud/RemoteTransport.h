#pragma once
// The transport to a `vorlane-backend` service over HTTP or HTTPS, on one kept-alive connection.
#include "engine/cloud/CloudTransport.h"

#include <memory>
#include <string>

namespace vl {

struct RemoteSettings {
    std::string url;    // "http://127.0.0.1:8470" or "https://host:port"
    std::string caFile; // for HTTPS with a private certificate authority; empty uses the system's
    int connectTimeoutMs = 5000;
    int readTimeoutMs = 15000;
};

class RemoteTransport : public CloudTransport {
public:
    explicit RemoteTransport(RemoteSettings settings);
    ~RemoteTransport() override;
    CloudReply exchange(const CloudRequest& request) override;

private:
    struct Connection;
    RemoteSettings settings_;
    std::unique_ptr<Connection> connection_;
};

} // namespace vl
