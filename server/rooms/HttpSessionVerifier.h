#pragma once
// Checks chat session tokens with vorlane-backend: POST <url>/v1/auth/verify {"token": ...},
// answered 200 {"uid", "anonymous", "name"} or 401. A few worker threads make the calls (with
// short timeouts, keeping their connections alive); the room server's thread only queues and
// polls. The token is sent only to the backend and never logged.
#include "server/rooms/SessionVerifier.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vl::rooms {

struct HttpVerifierSettings {
    std::string url; // http://host:port or https://host:port, optionally with a path prefix
    int workers = 4;
    std::size_t maxQueued = 256; // checks waiting for a worker; more are refused at once
    int connectTimeoutMs = 2000;
    int readTimeoutMs = 3000;
};

class HttpSessionVerifier : public SessionVerifier {
public:
    explicit HttpSessionVerifier(HttpVerifierSettings settings);
    ~HttpSessionVerifier() override;
    HttpSessionVerifier(const HttpSessionVerifier&) = delete;
    HttpSessionVerifier& operator=(const HttpSessionVerifier&) = delete;

    bool verify(std::uint64_t ticket, const std::string& token) override;
    void poll(std::vector<SessionVerdict>& out) override;

    // Whether the URL names an http or https origin; the reason when it does not.
    static std::optional<std::string> urlError(const std::string& url);
    // The verdict for one answer of the endpoint (status and body), or for no answer at all.
    static SessionVerdict verdictFor(std::uint64_t ticket, int status, const std::string& body);

private:
    struct Job {
        std::uint64_t ticket;
        std::string token;
    };
    void work(std::stop_token stop);

    HttpVerifierSettings settings_;
    std::string origin_, path_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Job> jobs_;
    std::vector<SessionVerdict> done_;
    std::vector<std::jthread> workers_;
};

} // namespace vl::rooms
