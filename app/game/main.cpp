// The game client. With a display it opens a window and draws; without one (or with
// --headless) it runs without drawing. With --seconds it stops after that much game time
// (headless as fast as it can); otherwise it runs in real time until the window closes or
// the process is interrupted.
#include "GameOptions.h"
#include "GameServices.h"
#include "GameSetup.h"
#include "engine/core/World.h"
#include "engine/desktop/DesktopBackends.h"
#include "engine/desktop/OpenAlAudio.h"
#include "engine/render/Backend.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSettings.h"
#include "engine/store/UserDataDir.h"
#include "game/content/DriveScene.h"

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
    auto& display = vl::Display::of(world);
    display.width = options->width;
    display.height = options->height;

    std::unique_ptr<vl::desktop::DesktopBackends> desktop;
    if (!options->headless) {
        vl::desktop::DesktopOptions desk;
        desk.window.width = options->width;
        desk.window.height = options->height;
        desk.window.vsync = false; // the loop below keeps the pace
        desktop = vl::desktop::DesktopBackends::open(world, desk, error);
        if (!desktop) std::printf("No display (%s): running headless\n", error.c_str());
    }
    if (desktop) {
        // sound only with a window; without an output device the game goes on silently, saying so
        // in its own log line rather than in OpenAL's (a user's own setting is kept)
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        std::string soundError;
        if (auto sound = vl::desktop::OpenAlAudio::open(soundError)) {
            world.log().message("sound on " + sound->deviceName());
            desktop->setSound(std::move(sound));
        } else {
            world.log().warning("No sound (" + soundError + "): playing silently");
        }
    }
    const bool windowed = desktop != nullptr;
    // The game's scenes first ("initScene" is index 0, "Main Menu" 1); the drive scene (the
    // player's car on the flat ground) stays reachable by name. The game starts at sign-in.
    vl::app::installGame(world, vl::userDataDir().string());
    DriveScene::Register(world);
    world.scenes().loadNow("initScene");

    const float dt = 1.0f / options->fps;
    const double limit = options->seconds;
    std::printf("Vorlane started (%s), scene \"%s\"\n", windowed ? "window" : "headless",
                world.scenes().activeName().c_str());
    auto next = std::chrono::steady_clock::now();
    while (!world.quitRequested() && !stopRequested(signals)) {
        if (limit > 0 && world.clock().unscaledTimeAsDouble() + dt / 2 >= limit) break;
        if (desktop) desktop->pump();
        world.tick(dt);
        // headless with a time limit runs flat out; otherwise the loop keeps real time
        if (windowed || limit <= 0) {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(dt));
            const auto now = std::chrono::steady_clock::now();
            if (next < now) next = now; // a slow frame is not made up by racing
            std::this_thread::sleep_until(next);
        }
    }
    int status = 0;
    if (!options->screenshot.empty()) {
        // the last frame's state drawn once more and saved, the same way screenshot requests are
        auto& frames = vl::FrameSettings::of(world);
        frames.requestScreenshot(options->screenshot);
        vl::Render::of(world).backend().present(world);
        if (frames.screenshots().back().done)
            std::printf("Screenshot saved to %s\n", options->screenshot.c_str());
        else
            status = 1;
    }
    world.quit();
    std::printf("Vorlane stopped after %.2f s of game time, %lld frames\n",
                world.clock().unscaledTimeAsDouble(), static_cast<long long>(world.clock().frameCount()));
    return status;
}
