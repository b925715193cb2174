/*
 * Sends a cloud request as one blocking HTTP call and turns whatever comes back into a CloudReply.
 * The constructor builds a single client from the settings and exchange reuses it. Network, status
 * and parsing failures come back as error replies, so callers read one result type.
 */
#include "engine/cloud/RemoteTransport.h"

#include <httplib.h>

namespace vl {

struct RemoteTransport::Connection {
    explicit Connection(const RemoteSettings& s) : client(s.url) {
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        client.set_connection_timeout(std::chrono::milliseconds(s.connectTimeoutMs));
        client.set_read_timeout(std::chrono::milliseconds(s.readTimeoutMs));
        client.set_write_timeout(std::chrono::milliseconds(s.readTimeoutMs));
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        if (!s.caFile.empty()) client.set_ca_cert_path(s.caFile.c_str());
        client.enable_server_certificate_verification(true);
#endif
    }
    httplib::Client client;
};

// settings_ is declared before connection_, so it is already filled when Connection reads it; the
// parameter has been moved from by then.
RemoteTransport::RemoteTransport(RemoteSettings settings)
    : settings_(std::move(settings)), connection_(std::make_unique<Connection>(settings_)) {}

RemoteTransport::~RemoteTransport() = default;

CloudReply RemoteTransport::exchange(const CloudRequest& request) {
    httplib::Headers headers;
    if (!request.token.empty()) headers.emplace("Authorization", "Bearer " + request.token);
    std::string path = "/v1/" + request.op;
    // Health is a GET without a body. Other operations POST their JSON, with invalid UTF-8
    // replaced because dump would otherwise throw.
    httplib::Result res =
        request.op == cloud_op::health
            ? connection_->client.Get(path.c_str(), headers)
            : connection_->client.Post(
                  path.c_str(), headers,
                  request.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                  "application/json");
    if (!res) {
        return cloudError(503, "unavailable",
                          "The service cannot be reached (" + httplib::to_string(res.error()) + ").");
    }
    CloudReply reply;
    reply.status = res->status;
    auto parsed = nlohmann::json::parse(res->body, nullptr, false);
    // The body must be a JSON object: status 200 with "[]" becomes 502 bad-reply, and 404 with an
    // HTML page becomes http-404. An object passes through with its own status, errors included.
    if (parsed.is_discarded() || !parsed.is_object()) {
        if (reply.ok()) return cloudError(502, "bad-reply", "The service sent an unreadable reply.");
        return cloudError(res->status, "http-" + std::to_string(res->status),
                          "The service answered with status " + std::to_string(res->status) + ".");
    }
    reply.body = std::move(parsed);
    return reply;
}

} // namespace vl
