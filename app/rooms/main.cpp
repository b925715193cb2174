// vorlane-rooms: the realtime room and chat server over UDP.
#include "engine/base/Log.h"
#include "server/rooms/EnetRoomHost.h"
#include "server/rooms/HttpSessionVerifier.h"
#include "server/rooms/ServerConfig.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// Turns the arguments and environment into a config, opens the UDP host and runs it on this thread
// until SIGINT or SIGTERM arrives. The exit code is 2, with the usage on stderr, for a rejected
// config, 1 when the host cannot open, and 0 after help or a requested stop.
int main(int argc, char** argv) {
    vl::Log log;
    std::vector<std::string> args(argv + 1, argv + argc);
    auto config = vl::rooms::parseServerConfig(args, [](const char* name) { return std::getenv(name); });
    if (!config) {
        log.error("vorlane-rooms: " + config.error());
        std::fputs(vl::rooms::serverUsage().c_str(), stderr);
        return 2;
    }
    if (config->help) {
        std::fputs(vl::rooms::serverUsage().c_str(), stdout);
        return 0;
    }

    // Stop signals are taken synchronously by the loop, so no handler state is needed.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Done before the host opens, because threads started later inherit the mask. A blocked signal
    // stays pending instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto host = vl::rooms::EnetRoomHost::open(log, config->host, config->limits);
    if (!host) {
        log.error("vorlane-rooms: " + host.error());
        return 1;
    }
    if (!config->authUrl.empty()) {
        (*host)->server().setSessionVerifier(std::make_unique<vl::rooms::HttpSessionVerifier>(
            vl::rooms::HttpVerifierSettings{config->authUrl}));
        log.message("vorlane-rooms: chat sessions are checked by " + config->authUrl);
    } else if (config->insecureChatIds) {
        log.warning(
            "vorlane-rooms: chat user ids are not checked (--insecure-chat-ids): anyone may claim any id");
    } else {
        log.message(
            "vorlane-rooms: chat user ids are not checked (loopback only; give --auth-url to check them)");
    }
    // A zero timeout makes sigtimedwait a poll: it returns -1 while nothing is pending, which runs
    // another service pass, and the signal number otherwise, which ends the loop.
    timespec zero{0, 0};
    while (sigtimedwait(&stopSignals, nullptr, &zero) < 0)
        (*host)->service(5);
    log.message("vorlane-rooms: stopping");
    return 0;
}
