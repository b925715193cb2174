// vorlane-backend: the auth and JSON-tree database service over HTTP.
#include "engine/base/Log.h"
#include "server/backend/BackendConfig.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    vl::Log log;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto cfg = vl::BackendConfig::parse(args, [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    });
    if (!cfg) {
        std::cerr << "vorlane-backend: " << cfg.error() << "\n" << vl::BackendConfig::usage();
        return 2;
    }
    if (cfg->help) {
        std::cout << vl::BackendConfig::usage();
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(cfg->dataDir, ec);
    if (ec) {
        std::cerr << "vorlane-backend: cannot create the data folder " << cfg->dataDir << ": " << ec.message()
                  << "\n";
        return 1;
    }
    // Signals go to one waiting thread, which stops the server; the others never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    auto service = vl::BackendService::open(cfg->service, log);
    if (!service) {
        std::cerr << "vorlane-backend: " << service.error() << "\n";
        return 1;
    }
    vl::HttpServer server(**service, cfg->http, log);
    if (!server.bind()) return 1;
    bool loopback =
        cfg->http.address == "127.0.0.1" || cfg->http.address == "::1" || cfg->http.address == "localhost";
    if (!loopback && !server.tls())
        log.warning("backend: serving beyond loopback without TLS: tokens and passwords cross the network in "
                    "the clear");
    std::cout << "vorlane-backend listening on " << (server.tls() ? "https://" : "http://")
              << cfg->http.address << ":" << server.port() << std::endl;

    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        server.stop();
    });
    bool ok = server.serve();
    // Wake the waiter when serving ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::cout << "vorlane-backend stopped" << std::endl;
    return ok ? 0 : 1;
}
