/*
 * Drives the simulated phone services of a desktop device through the interfaces in Device, then
 * checks the callbacks, the recorded requests and the world's log. Most tests run on the Desktop
 * fixture, which builds a DesktopDevice from a configuration, installs it in a test world and
 * steps both by hand, because many answers arrive only on a later update. A test may call make()
 * again to swap in a device with another configuration while the world and its log carry on. The
 * last test does without the fixture and lets the world create and step the device itself.
 */
#include "engine/device/DesktopDevice.h"
#include "tests/core/TestWorld.h"
#include "tests/store/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace vl {
namespace {

// The folder and the world are declared before the device, so they exist when the constructor
// calls make() and are destroyed after it.
struct Desktop : ::testing::Test {
    test::TempDir dir;
    test::TestWorld w;
    std::shared_ptr<DesktopDevice> desktop;
    Device device;

    Desktop() { make({}); }
    // Replaces the device and the copied service handles together, so later calls through `device`
    // reach the new one. Adverts loaded and requests counted on the old device do not carry over,
    // but files in `dir` and lines in the world's log do.
    void make(DeviceConfig config) {
        desktop = std::make_shared<DesktopDevice>(w.world, std::move(config), dir.path());
        // no frame hook: frames() steps it by hand alongside the world
        device = desktop->services();
        Device::install(w.world, device);
        w.world.services().put<DesktopDevice>(desktop);
    }
    // Advances n * dt seconds, the world before the device in each step. A callback the device
    // owes for the next frame therefore runs inside this call, not inside the service call that
    // asked for it.
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            w.tick(dt);
            desktop->update(dt);
        }
    }
};

// Both shows share the same two counters, so a reward from the refused show or a repeated one from
// the running show would be seen.
TEST_F(Desktop, RewardedAdvertRewardsExactlyOnceAfterItsTime) {
    int rewards = 0, closes = 0;
    device.adverts->initialise(nullptr);
    device.adverts->load(AdvertKind::Rewarded);
    ASSERT_TRUE(device.adverts->isReady(AdvertKind::Rewarded));
    device.adverts->showRewarded([&] { ++rewards; }, [&] { ++closes; });
    EXPECT_FALSE(device.adverts->isReady(AdvertKind::Rewarded)); // shown once; load another
    // a second show while one runs is refused: it closes without a reward
    device.adverts->showRewarded([&] { ++rewards; }, [&] { ++closes; });
    frames(9, 0.2f); // 1.8 s of the simulated 2
    EXPECT_EQ(rewards, 0);
    // Five more steps bring the total to 2.8 s, past the simulated length, so the reward is due by
    // now.
    frames(5, 0.2f);
    EXPECT_EQ(rewards, 1);
    // One close comes from the refused show and one from the advert that ran.
    EXPECT_EQ(closes, 2);
    // Another 4 s prove that the finished advert does not fire again.
    frames(20, 0.2f);
    EXPECT_EQ(rewards, 1);
    // Requests are counted when they are made, so the refused show is included.
    EXPECT_EQ(desktop->count("adverts", "showRewarded"), 2u);
}

// Covers two reasons for not showing: nothing loaded, and a configuration without adverts. Callers
// rely on the close callback even then, since it is what lets them carry on.
TEST_F(Desktop, AdvertsThatCannotShowCloseWithoutReward) {
    int rewards = 0, closes = 0;
    device.adverts->showRewarded([&] { ++rewards; }, [&] { ++closes; }); // nothing loaded
    frames(1, 0.1f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(w.world.log().contains("none is loaded", LogLevel::Warning));

    DeviceConfig offline;
    offline.advertsAvailable = false;
    make(offline);
    // Starts as true so that only a callback carrying false can make the check below pass; a
    // missing answer would fail it.
    bool initialised = true;
    device.adverts->initialise([&](bool ok) { initialised = ok; });
    frames(1, 0.1f);
    EXPECT_FALSE(initialised);
    device.adverts->load(AdvertKind::Interstitial);
    EXPECT_FALSE(device.adverts->isReady(AdvertKind::Interstitial));
}

TEST_F(Desktop, NotificationsNeedPermissionAndReplaceById) {
    // The id comes first and the delay last; scheduling the same id again replaces the earlier
    // entry.
    LocalNotification daily{"daily", "Your gift is ready", "", 3600};
    // Nobody has been asked for permission yet, so even a valid notification is refused.
    EXPECT_FALSE(device.notifications->schedule(daily));
    NotificationPermission answer = NotificationPermission::NotDetermined;
    const auto all = NotificationOptions::Badge | NotificationOptions::Sound | NotificationOptions::Alert;
    device.notifications->requestPermission(all, [&](NotificationPermission p) { answer = p; });
    EXPECT_EQ(answer, NotificationPermission::NotDetermined); // answered on the next frame
    frames(1, 0.02f);
    EXPECT_EQ(answer, NotificationPermission::Authorized);
    // Three separate option bits combined give 7, recorded as text.
    EXPECT_EQ(desktop->requests().back().detail, "7"); // the option bits asked for
    EXPECT_TRUE(device.notifications->schedule(daily));
    daily.title = "Come back";
    EXPECT_TRUE(device.notifications->schedule(daily));
    EXPECT_TRUE(device.notifications->schedule({"quest", "New quests", "", 60}));
    // Permission is granted by now, so these three refusals come from the notifications
    // themselves: a negative delay, a zero delay and an empty id.
    EXPECT_FALSE(device.notifications->schedule({"bad", "x", "", -1}));
    EXPECT_FALSE(device.notifications->schedule({"now", "x", "", 0}));
    EXPECT_FALSE(device.notifications->schedule({"", "no id", "", 60}));
    auto list = device.notifications->scheduled();
    // Three schedules succeeded, but the two with id "daily" share one entry, which leaves "daily"
    // and "quest".
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].title, "Come back");
    device.notifications->cancelAll();
    EXPECT_TRUE(device.notifications->scheduled().empty());
    // Refused calls count too: one before permission, two for "daily", one for "quest" and three
    // invalid ones make 7.
    EXPECT_EQ(desktop->count("notifications", "schedule"), 7u);
}

// Each status a phone can report, as the start status and as the scripted answer: only
// authorized and provisional allow scheduling, and the answer becomes the status.
TEST_F(Desktop, PermissionStatusesAndScriptedAnswers) {
    struct Case {
        NotificationPermission answer;
        bool schedules;
    };
    const Case cases[] = {{NotificationPermission::NotDetermined, false},
                          {NotificationPermission::Denied, false},
                          {NotificationPermission::Authorized, true},
                          {NotificationPermission::Provisional, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(notificationPermissionName(c.answer)));
        // Setting the field directly stands for a status the phone already had at start, without
        // any request.
        desktop->notificationStatus = c.answer;
        EXPECT_EQ(device.notifications->permission(), c.answer);
        EXPECT_EQ(device.notifications->schedule({"q", "t", "", 5}), c.schedules);

        // Back to Denied, so that the move to the scripted answer is visible for the cases other
        // than Denied itself.
        desktop->notificationStatus = NotificationPermission::Denied;
        desktop->notificationAnswer = c.answer;
        // A list rather than a single value, so an answer delivered twice over the two frames
        // would show up.
        std::vector<NotificationPermission> answers;
        device.notifications->requestPermission(NotificationOptions::Alert,
                                                [&](NotificationPermission p) { answers.push_back(p); });
        EXPECT_EQ(device.notifications->permission(), NotificationPermission::Denied); // not yet answered
        frames(2, 0.02f);
        EXPECT_EQ(answers, std::vector<NotificationPermission>{c.answer}); // once
        EXPECT_EQ(device.notifications->permission(), c.answer);
        // Name and status must convert both ways, because the configuration gives statuses by
        // name.
        EXPECT_EQ(notificationPermissionFromName(notificationPermissionName(c.answer)), c.answer);
    }
    // A name that matches no status yields nothing instead of falling back to one.
    EXPECT_FALSE(notificationPermissionFromName("Granted"));
    EXPECT_TRUE(
        hasOption(NotificationOptions::Badge | NotificationOptions::Alert, NotificationOptions::Alert));
    EXPECT_FALSE(
        hasOption(NotificationOptions::Badge | NotificationOptions::Alert, NotificationOptions::Sound));
}

TEST_F(Desktop, AdvertModesActOutMisbehavingKits) {
    // Expected results per mode. The close counts apply only where the kit initialises; for
    // NeverInitialise the checks below expect 1 instead, from the show that is refused.
    struct Case {
        AdvertMode mode;
        bool initialiseAnswers;
        int rewards, closes; // for one rewarded advert
        int interstitialCloses;
    };
    const Case cases[] = {{AdvertMode::Normal, true, 1, 1, 1},
                          {AdvertMode::NeverInitialise, false, 0, 0, 0},
                          {AdvertMode::Skipped, true, 0, 1, 1},
                          {AdvertMode::CompleteTwice, true, 2, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(advertModeName(c.mode)));
        // A fresh device per mode, so neither the initialised state nor a loaded advert leaks in
        // from the previous case.
        make({});
        desktop->advertMode = c.mode;
        int answers = 0, rewards = 0, closes = 0, interstitialCloses = 0;
        // A refusal adds 100 and a success 1, so the total tells apart no answer (0), one success
        // (1), a repeated success (2) and any failure (100 or more).
        device.adverts->initialise([&](bool ok) { answers += ok ? 1 : 100; });
        frames(5, 0.1f);
        EXPECT_EQ(answers, c.initialiseAnswers ? 1 : 0);
        EXPECT_EQ(device.adverts->initialised(), c.initialiseAnswers);
        device.adverts->load(AdvertKind::Rewarded);
        device.adverts->showRewarded([&] { ++rewards; }, [&] { ++closes; });
        // 30 steps of 0.1 s are 3 s, longer than the simulated 2 s advert, so it has ended before
        // the interstitial is shown.
        frames(30, 0.1f);
        device.adverts->load(AdvertKind::Interstitial);
        device.adverts->showInterstitial([&] { ++interstitialCloses; });
        frames(30, 0.1f);
        // without an initialised kit nothing loads: the shows fail and close without a reward
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(closes, c.initialiseAnswers ? c.closes : 1);
        EXPECT_EQ(interstitialCloses, c.initialiseAnswers ? c.interstitialCloses : 1);
    }
}

// Platform, statuses and advert mode are given as text and parsed when the device is built. The
// second half checks that unknown names fall back to a default with a warning rather than fail.
TEST_F(Desktop, PlatformStatusAndAdvertModeComeFromTheConfiguration) {
    DeviceConfig phone;
    phone.platform = "ios";
    phone.notificationStatus = "Provisional";
    phone.notificationAnswer = "Denied";
    phone.advertMode = "skipped";
    make(phone);
    EXPECT_EQ(device.application->platform(), PlatformKind::Ios);
    EXPECT_TRUE(device.application->isPhone());
    EXPECT_EQ(device.notifications->permission(), NotificationPermission::Provisional);
    EXPECT_EQ(desktop->notificationAnswer, NotificationPermission::Denied);
    EXPECT_EQ(desktop->advertMode, AdvertMode::Skipped);
    // The application service looks at the device's current platform on each query, so changing
    // the field works without calling make() again.
    desktop->platform = PlatformKind::Android;
    EXPECT_TRUE(device.application->isPhone());

    DeviceConfig typo;
    typo.platform = "tablet";
    typo.advertMode = "sometimes";
    make(typo);
    EXPECT_EQ(device.application->platform(), PlatformKind::Desktop);
    EXPECT_EQ(desktop->advertMode, AdvertMode::Normal);
    EXPECT_TRUE(w.world.log().contains("unknown platform 'tablet'; using desktop", LogLevel::Warning));
    EXPECT_TRUE(w.world.log().contains("unknown advert mode 'sometimes'; using normal", LogLevel::Warning));
}

// Sharing is deferred to the next update because the image may not exist yet when share() is
// called, as with a screenshot written at the end of the frame.
TEST_F(Desktop, ShareWritesTextAndImageIntoTheShareFolderOnTheNextFrame) {
    const auto shot = dir.path() / "shot.ppm";
    std::vector<ShareResult> results;
    auto done = [&](ShareResult r) { results.push_back(r); };
    device.share->share("I drifted 9000 points!", shot, done);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // frame that copies it.
    std::ofstream(shot) << "P6\n1 1\n255\nabc"; // the screenshot lands at the end of this frame
    const auto folder = desktop->shareFolder();
    EXPECT_FALSE(std::filesystem::exists(folder / "share-1.txt"));
    frames(1, 0.02f);
    std::ifstream text(folder / "share-1.txt");
    std::stringstream got;
    got << text.rdbuf();
    EXPECT_EQ(got.str(), "I drifted 9000 points!");
    // The copy takes the number of the share and keeps the extension of the source image.
    EXPECT_TRUE(std::filesystem::exists(folder / "share-1.ppm"));
    // A missing image makes the result Failed, yet the text is still written, and under the next
    // number.
    device.share->share("again", dir.path() / "no-such-image.png", done);
    frames(1, 0.02f);
    EXPECT_TRUE(std::filesystem::exists(folder / "share-2.txt"));
    EXPECT_TRUE(w.world.log().contains("cannot copy image", LogLevel::Error));
    EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::Shared, ShareResult::Failed}));
}

// A folder that climbs out of the data folder is not an error for the caller: the device replaces
// it with "shared" and logs a warning.
TEST_F(Desktop, ShareFolderMayNotLeaveTheDataFolder) {
    DeviceConfig sneaky;
    sneaky.shareFolder = "../../etc";
    make(sneaky);
    EXPECT_EQ(desktop->config().shareFolder, "shared");
    EXPECT_TRUE(w.world.log().contains("refused", LogLevel::Warning));
}

// Only the first address is accepted. The third begins like a web address but is refused for what
// follows, so checking the scheme alone would not be enough.
TEST_F(Desktop, BrowserOpensOnlyWebAddresses) {
    EXPECT_TRUE(device.browser->open("https://example.org/help?q=1"));
    EXPECT_FALSE(device.browser->open("file:///etc/passwd"));
    EXPECT_FALSE(device.browser->open("https://x.org/; rm -rf ~"));
    EXPECT_FALSE(device.browser->open("--help"));
    // All four calls are recorded, refused or not.
    EXPECT_EQ(desktop->count("browser", "open"), 4u);
}

TEST_F(Desktop, ClipboardVibrationReviewAndApplication) {
    device.clipboard->setText("CREW-42");
    EXPECT_EQ(device.clipboard->text(), "CREW-42");
    device.vibration->vibrate(200);
    device.review->request();
    // Index 0 is the clipboard's setText and index 1 the vibration, so reading the clipboard in
    // between must not add a request. The duration is recorded as text.
    EXPECT_EQ(desktop->requests()[1].detail, "200");
    EXPECT_EQ(desktop->count("review", "request"), 1u);
    EXPECT_EQ(device.application->platform(), PlatformKind::Desktop);
    EXPECT_FALSE(device.application->isPhone());
    EXPECT_EQ(device.application->reachability(), Reachability::ViaLocalNetwork);
    device.application->setFocused(false);
    EXPECT_FALSE(device.application->focused());
    // Quitting only marks the world as asked to quit; the test goes on and can read the flag.
    device.application->quit();
    EXPECT_TRUE(w.world.quitRequested());
}

// Device::of() creates the device when the world has none and then returns the same object, so
// services held by one caller are shared with the next.
TEST(DeviceDefaults, TheWorldGetsADesktopDeviceOnFirstUse) {
    test::TestWorld w;
    auto& device = Device::of(w.world);
    ASSERT_NE(device.adverts, nullptr);
    EXPECT_EQ(&Device::of(w.world), &device);
    auto* desktop = w.world.services().get<DesktopDevice>();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->config().rewardedUnit, "test-rewarded");
    int rewards = 0;
    device.adverts->initialise(nullptr);
    device.adverts->load(AdvertKind::Rewarded);
    device.adverts->showRewarded([&] { ++rewards; });
    // 150 frames of 0.02 s are 3 s, enough for the 2 s advert. Nothing here calls update() by
    // hand, so the reward proves that the world steps the device.
    w.frames(150, 0.02f); // its system steps it with the world
    EXPECT_EQ(rewards, 1);
}

} // namespace
} // namespace vl
