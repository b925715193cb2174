// vorlane-backend: the auth and JSON-tree database service over HTTP.
#include "engine/base/Log.h"
#include "engine/base/OwnerOnlyFile.h"
#include "server/backend/BackendConfig.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

// Turns the command line and environment into a configuration, prepares the data folder and the
// descriptor limit, then opens the service and serves it until a signal arrives or serving ends.
// The main thread runs the server while two helpers work beside it: one waits for a stop signal,
// the other runs periodic maintenance. Both use locals of main by reference, so they are joined
// before those go. The exit code is 2 for a bad configuration, 1 for a failed start or failed
// serving, and 0 otherwise.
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
    std::string error;
    if (!vl::createOwnerOnlyDirectories(cfg->dataDir, error)) {
        std::cerr << "vorlane-backend: cannot create the data folder " << cfg->dataDir << ": " << error
                  << "\n";
        return 1;
    }
    // Every open connection is a descriptor: take what the system allows.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // The limit is read again because raising it may have failed. 64 descriptors are kept back
    // from connections: with a limit of 1024 and 2000 connections configured, 960 are served.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(cfg->http.maxConnections) + 64 > files.rlim_cur) {
        cfg->http.maxConnections = static_cast<int>(std::max<rlim_t>(files.rlim_cur, 128) - 64);
        log.warning("backend: the system allows " + std::to_string(files.rlim_cur) +
                    " open files; serving at most " + std::to_string(cfg->http.maxConnections) +
                    " connections");
    }
    // Signals go to one waiting thread, which stops the server; the others never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask, so it must be set before any thread starts; sigwait also
    // needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed then returns an error instead of ending the
    // process.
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
    // Expired sessions, reset links and sent mails, and unreachable guests go once a minute.
    std::mutex cleanMutex;
    std::condition_variable cleanWake;
    bool stopped = false;
    std::thread cleaner([&] {
        std::unique_lock lock(cleanMutex);
        // A timeout returns false and runs one round of maintenance; a set flag ends the loop. The
        // flag is checked before each wait, so a stop made during maintenance is not missed.
        while (!cleanWake.wait_for(lock, std::chrono::minutes(1), [&] { return stopped; })) {
            lock.unlock();
            (*service)->maintain();
            lock.lock();
        }
    });
    bool ok = server.serve();
    // Wake the waiter when serving ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter calls server.stop() even when serving has already ended, so it must finish while
    // the server still exists.
    waiter.join();
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the cleaner's
        // check and its sleep.
        std::lock_guard lock(cleanMutex);
        stopped = true;
    }
    cleanWake.notify_all();
    cleaner.join();
    std::cout << "vorlane-backend stopped" << std::endl;
    return ok ? 0 : 1;
}
