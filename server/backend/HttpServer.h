#pragma once
// Serves a BackendService over HTTP/1.1 (or HTTPS when a certificate is given): POST /v1/<op>
// with a JSON body and "Authorization: Bearer <token>", GET /v1/health, and a small reset page
// at /reset for the link in the reset mail.
//
// One event thread owns every connection (epoll, non-blocking sockets): it reads requests,
// enforces the idle, header, body and write deadlines, and writes replies. Only a complete
// request reaches a worker, so an idle or slow connection costs a little memory and no thread.
// Requests that hash a password run on workers of their own, so a flood of sign-ins cannot
// hold the workers that serve reads.
#include "engine/base/Log.h"
#include "server/backend/BackendService.h"

#include <memory>
#include <string>

namespace vl {

struct HttpSettings {
    std::string address = "127.0.0.1";
    int port = 8470; // 0 picks a free port
    std::string tlsCert, tlsKey;
    // The address of a reverse proxy in front: for its connections the caller's address is the
    // last one in X-Forwarded-For. Empty: every caller is the connection's peer.
    std::string trustedProxy;
    std::size_t maxBodyBytes = 1 << 20;
    std::size_t maxHeadBytes = 16 * 1024;
    int threads = 16;    // workers for every request that does not hash a password
    int hashThreads = 4; // workers for sign-in, register, link and reset
    int maxConnections = 10000;
    int idleTimeoutMs = 60'000;   // a kept-alive connection with no request in progress
    int headerTimeoutMs = 10'000; // from a request's first byte to the end of its headers
    int bodyTimeoutMs = 30'000;   // from the end of the headers to the end of the body
    int writeTimeoutMs = 30'000;  // for the client to take the whole reply
};

class HttpServer {
public:
    HttpServer(BackendService& service, HttpSettings settings, Log& log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds the socket; false (with a log line) when that fails. Then `port()` is the bound port.
    bool bind();
    int port() const { return port_; }
    // Serves until `stop()`; returns false when serving failed.
    bool serve();
    // Safe from any thread and from a signal-waiting thread.
    void stop();
    bool tls() const { return !settings_.tlsCert.empty(); }

private:
    struct Impl;
    BackendService& service_;
    HttpSettings settings_;
    Log& log_;
    std::unique_ptr<Impl> impl_;
    int port_ = 0;
};

} // namespace vl
