// The game client. Headless with --seconds it runs that much game time as fast as it can and
// exits 0; otherwise it runs in real time until interrupted.
#include "GameOptions.h"
#include "GameServices.h"
#include "GameSetup.h"
#include "engine/core/World.h"
#include "engine/store/UserDataDir.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// SIGINT and SIGTERM are blocked and polled, so no handler (and no global flag) is needed.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

bool stopRequested(const sigset_t& set) {
    timespec zero{0, 0};
    return sigtimedwait(&set, nullptr, &zero) > 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = vl::app::parseGameOptions({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "vorlane: %s\n%s", error.c_str(), vl::app::gameUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(vl::app::gameUsage(), stdout);
        return 0;
    }
    auto online = vl::app::OnlineSetup::fromEnvironment(vl::userDataDir().string(), [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    });
    if (!online) {
        std::fprintf(stderr, "vorlane: %s\n", online.error().c_str());
        return 2;
    }
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    vl::World world(vl::WorldOptions::persistent("vorlane"));
    vl::app::installOnline(world, *online);
    vl::app::installGame(world, vl::userDataDir().string());
    world.scenes().loadNow("initScene");

    const float dt = 1.0f / options->fps;
    const double limit = options->seconds;
    std::printf("Vorlane started (%s), scene \"%s\"\n",
                options->headless ? "headless" : "no display backend yet",
                world.scenes().activeName().c_str());
    auto next = std::chrono::steady_clock::now();
    while (!world.quitRequested() && !stopRequested(signals)) {
        if (limit > 0 && world.clock().unscaledTimeAsDouble() + dt / 2 >= limit) break;
        world.tick(dt);
        if (!options->headless) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(dt));
            std::this_thread::sleep_until(next);
        }
    }
    world.quit();
    std::printf("Vorlane stopped after %.2f s of game time, %lld frames\n",
                world.clock().unscaledTimeAsDouble(), static_cast<long long>(world.clock().frameCount()));
    return 0;
}
