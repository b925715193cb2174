#pragma once
// Serves a BackendService over HTTP (or HTTPS when a certificate is given): POST /v1/<op> with a
// JSON body and "Authorization: Bearer <token>", GET /v1/health, and a small reset page at
// /reset for the link in the reset mail.
#include "engine/base/Log.h"
#include "server/backend/BackendService.h"

#include <memory>
#include <string>

namespace vl {

struct HttpSettings {
    std::string address = "127.0.0.1";
    int port = 8470; // 0 picks a free port
    std::string tlsCert, tlsKey;
    std::size_t maxBodyBytes = 1 << 20;
    int threads = 64; // each kept-alive connection holds one while it is open
};

class HttpServer {
public:
    HttpServer(BackendService& service, HttpSettings settings, Log& log);
    ~HttpServer();
    // Binds the socket; false (with a log line) when that fails. Then `port()` is the bound port.
    bool bind();
    int port() const { return port_; }
    // Serves until `stop()`; returns false when serving failed.
    bool serve();
    void stop();
    bool tls() const { return !settings_.tlsCert.empty(); }

private:
    struct Impl;
    void route();
    BackendService& service_;
    HttpSettings settings_;
    Log& log_;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    int listenSocket_ = -1;
};

} // namespace vl
