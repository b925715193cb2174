// backend_load: vorlane-backend on a loopback port under the loads that used to starve it, with
// the figures that say whether it still serves everyone:
//   idle_connections_held            kept-alive connections still open after the fresh clients
//   fresh_client_ms_p99              a new client's connect and request, with those connections open
//   slow_clients_health_ms           the worst health check while 200 requests are half sent
//   read_ms_p99_during_signin_flood  a player's reads while 100 clients sign in over and over
// Every loop has a fixed count or ends with the flood; the program stops by itself.
#include "engine/cloud/RemoteTransport.h"
#include "tests/support/BackendProcess.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// One request on a raw connection, its reply read up to the end of the JSON body.
bool exchangeRaw(int fd, const std::string& request) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return false;
    std::string got;
    char buf[2048];
    while (got.find("\r\n\r\n") == std::string::npos || got.back() != '}') {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 30'000) <= 0) return false;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return got.starts_with("HTTP/1.1 200");
}

// Still open: nothing to read and no end of stream.
bool stillOpen(int fd) {
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return poll(&p, 1, 0) == 0;
}

const std::string kHealth = "GET /v1/health HTTP/1.1\r\nHost: bench\r\n\r\n";

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "vl-backend-load-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 1;
    // Production password cost; the limits per source are off because every client here is one
    // loopback address.
    vl::test::BackendProcess server(tmpl + "/data", {"--password-cost", "interactive", "--signup-limit", "0",
                                                     "--attempt-limit", "0", "--idle-timeout", "600"});
    try {
        server.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    int failures = 0;

    // --- 2,000 kept-alive connections, each having made one request, then idle.
    const int idleCount = 2000;
    std::vector<int> idle;
    for (int i = 0; i < idleCount; ++i) {
        int fd = connectTo(server.port());
        if (fd < 0 || !exchangeRaw(fd, kHealth)) {
            ++failures;
            if (fd >= 0) ::close(fd);
            continue;
        }
        idle.push_back(fd);
    }
    std::vector<double> fresh;
    for (int i = 0; i < 200; ++i) {
        auto t0 = Clock::now();
        vl::RemoteSettings rs;
        rs.url = server.url();
        vl::RemoteTransport client(rs);
        if (!client.exchange({vl::cloud_op::health, {}, nlohmann::json::object()}).ok()) ++failures;
        fresh.push_back(msSince(t0));
    }
    int held = static_cast<int>(std::count_if(idle.begin(), idle.end(), stillOpen));
    std::printf("idle_connections_held: %d\n", held);
    std::printf("fresh_client_ms_p99: %.2f\n", percentile(fresh, 0.99));
    for (int fd : idle)
        ::close(fd);

    // --- 200 requests half sent (headers cut off, or a body that never ends).
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        int fd = connectTo(server.port());
        if (fd < 0) continue;
        std::string half = i % 2 ? "POST /v1/db/get HTTP/1.1\r\nHost: bench\r\nContent-Ty"
                                 : "POST /v1/db/get HTTP/1.1\r\nContent-Length: 4096\r\n\r\n{\"path\":";
        ::send(fd, half.data(), half.size(), MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    std::vector<double> health;
    {
        vl::RemoteSettings rs;
        rs.url = server.url();
        vl::RemoteTransport client(rs);
        for (int i = 0; i < 50; ++i) {
            auto t0 = Clock::now();
            if (!client.exchange({vl::cloud_op::health, {}, nlohmann::json::object()}).ok()) ++failures;
            health.push_back(msSince(t0));
        }
    }
    std::printf("slow_clients_health_ms: %.2f\n", *std::max_element(health.begin(), health.end()));
    for (int fd : slow)
        ::close(fd);

    // --- 100 clients signing in over and over while one player reads.
    const int flooders = 100;
    std::vector<std::string> emails;
    {
        std::vector<std::thread> makers;
        emails.resize(flooders);
        for (int i = 0; i < flooders; ++i)
            makers.emplace_back([&, i] {
                vl::RemoteSettings rs;
                rs.url = server.url();
                vl::RemoteTransport t(rs);
                emails[i] = "flood" + std::to_string(i) + "@example.com";
                if (!t.exchange(
                          {vl::cloud_op::registerEmail, {}, {{"email", emails[i]}, {"password", "secret-1"}}})
                         .ok())
                    ++failures;
            });
        for (auto& m : makers)
            m.join();
    }
    vl::RemoteSettings rs;
    rs.url = server.url();
    vl::RemoteTransport reader(rs);
    auto g = reader.exchange({vl::cloud_op::guest, {}, nlohmann::json::object()});
    std::string token = g.body.value("token", ""), uid = g.body["user"].value("uid", "");
    std::string path = "users/" + uid + "/QuillmarkOrtak/Genel/Currency";
    if (!reader.exchange({vl::cloud_op::set, token, {{"path", path}, {"value", 2000}}}).ok()) ++failures;
    std::atomic<bool> flooding{true};
    std::atomic<int> signIns{0};
    std::vector<std::thread> flood;
    for (int i = 0; i < flooders; ++i)
        flood.emplace_back([&, i] {
            vl::RemoteSettings frs;
            frs.url = server.url();
            frs.readTimeoutMs = 60'000;
            vl::RemoteTransport t(frs);
            while (flooding.load())
                if (t.exchange({vl::cloud_op::signIn, {}, {{"email", emails[i]}, {"password", "secret-1"}}})
                        .ok())
                    ++signIns;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // let the flood fill the hashing queue
    std::vector<double> reads;
    for (int i = 0; i < 500; ++i) {
        auto t0 = Clock::now();
        if (!reader.exchange({vl::cloud_op::get, token, {{"path", path}}}).ok()) ++failures;
        reads.push_back(msSince(t0));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    flooding.store(false);
    for (auto& t : flood)
        t.join();
    std::printf("read_ms_p99_during_signin_flood: %.2f\n", percentile(reads, 0.99));
    std::printf("signins_during_flood: %d\n", signIns.load());
    std::printf("failed_requests: %d\n", failures);

    server.stop();
    std::error_code ec;
    fs::remove_all(tmpl, ec);
    return failures ? 1 : 0;
}
