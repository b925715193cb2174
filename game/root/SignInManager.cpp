/*
 * Starts the intro on the first frame and ends it through Skip, which the button and a delayed
 * call share. The skip flag makes the first of the two win. The remaining methods are independent
 * helpers for the volume, the tutorial objects and the store links.
 */
#include "game/root/SignInManager.h"

#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/math/Scalar.h"
#include "game/template/Drav_Settings.h"

float SignInManager::MusicVolume() {
    auto settings = Drav_Settings::Instance();
    // Without a stored volume the game settings' default applies, and full volume when those are
    // absent too.
    return world().settings().getFloat("MusicVolume", settings ? settings->defaultMusicVolume : 1.0f);
}

void SignInManager::onFirstFrame() {
    // Any stored value other than 0 removes the arrows from the scene.
    if (world().settings().getInt("Tutorial", 0) != 0)
        for (auto& arrow : tutorialArrows)
            if (vl::Entity* e = arrow.get()) world().destroy(*e);
    const float volume = MusicVolume();
    if (initMusic) initMusic->setVolume(volume);
    if (VP) {
        VP->setTrackVolume(0, vl::math::clamp01(volume));
        if (VP->clip()) VP->play();
    }
    if (world().scenes().activeName() == "initScene") invoke("Skip", 10.0f, [this] { Skip(); });
}

void SignInManager::Skip() {
    // The scene is checked again because the delayed call may run up to 10 s after it was set up.
    if (world().scenes().activeName() != "initScene" || skip) return;
    skip = true;
    // After a button press the pending timed call has nothing left to do.
    cancelInvoke("Skip");
    if (SkipButton) SkipButton->setActive(false);
    if (IntroPanel && VideoArkayaGitsin)
        IntroPanel->transform().setParent(&VideoArkayaGitsin->transform(), false);
    if (VP) VP->setTrackMuted(0, true);
    if (initMusic) initMusic->play();
}

void SignInManager::SetMusicVolume() {
    if (initMusic) initMusic->setVolume(MusicVolume());
}

// The object may be null or already on its way out; both cases are only logged.
void SignInManager::tutorialObjeAc(vl::Entity* o) {
    if (o && !o->isDestroying())
        o->setActive(true);
    else
        world().log().message("acamiyorum silinmis");
}

void SignInManager::tutorialObjeYokEt(vl::Entity* o) {
    if (o && !o->isDestroying())
        world().destroy(*o);
    else
        world().log().message("acamiyorum silinmis");
}

void SignInManager::Magaza() {
    auto& device = vl::Device::of(world());
    // Anything but iOS, including a device without application data, gets the Android page.
    const bool ios = device.application && device.application->platform() == vl::PlatformKind::Ios;
    linkAc(ios ? IosGamePage : AndroidDeveloperPage);
}

void SignInManager::linkAc(const std::string& address) {
    if (auto& browser = vl::Device::of(world()).browser) browser->open(address);
}
