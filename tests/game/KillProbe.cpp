// The game started on a data folder, driven by a script: "grant" signs in as a new guest,
// grants coins, prints "granted <coins>" and keeps running until it is killed; "check" restores
// the kept sign-in and prints "coins <coins>". VL_CLOUD_URL picks a served backend.
#include "GameServices.h"
#include "GameSetup.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string mode = argv[1], folder = argv[2];
    vl::WorldOptions options = vl::WorldOptions::persistent("kill-probe");
    options.settingsFile = folder + "/settings.db";
    options.logToStderr = false;
    std::filesystem::create_directories(folder);
    vl::World world(std::move(options));
    auto online = vl::app::OnlineSetup::fromEnvironment(folder, [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    });
    if (!online) return 2;
    vl::app::installOnline(world, *online);
    vl::app::installGame(world, folder);
    world.scenes().loadNow("initScene");
    auto& g = *Qorn::Wyl(world).OF;
    auto until = [&](auto done) {
        for (int i = 0; i < 200000 && !done(); ++i) {
            world.tick(0.02f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    };
    auto visible = [](const vl::Ref<vl::Entity>& e) { return e && e->activeInHierarchy(); };
    if (mode == "grant") {
        if (!until([&] { return visible(g.selectLoginTypePanel); })) return 3;
        g.guestButton->click();
        g.guestNameInputField->setText("Killed");
        g.loginGuestButton->click();
        if (!until([&] { return visible(g.welcomePanel); })) return 4;
        g.GoldDegis(777);
        std::printf("granted %d\n", Qorn::Wyl(world).PI->OrtakVeriler.Currency);
        std::fflush(stdout);
        for (;;) {
            world.tick(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (!until([&] { return visible(g.welcomePanel); })) return 5;
    std::printf("coins %d\n", Qorn::Wyl(world).PI->OrtakVeriler.Currency);
    return 0;
}
