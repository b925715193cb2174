/*
 * Stands in for a phone's services on the desktop: requests are recorded, and answers are
 * simulated from the config. The service classes share one DesktopDevice, which holds the request
 * log, the permission state, the advert queue and the callbacks due next frame. DeviceSystem calls
 * update() at the start of each frame, and that is where delayed answers and advert callbacks run,
 * so callers do not get them inside their own request. Device::of() builds and installs the whole
 * set on first use unless a Device was installed before.
 */
#include "engine/device/DesktopDevice.h"
#include "engine/store/Assets.h"

#include "engine/base/Format.h"
#include "engine/device/EnumNames.h"
#include "engine/store/Json.h"
#include "engine/store/UserDataDir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; DeskBrowser passes it on so that the child gets
// the same environment.
extern char** environ;

namespace vl {
namespace {

using DevicePtr = std::shared_ptr<DesktopDevice>;

// The spellings accepted for the config's advert mode, and printed in its warning.
constexpr EnumNames<AdvertMode, 4> advertModeNames{{"normal", "neverInitialise", "skipped", "completeTwice"}};

// These overloads give three enums one name function, so the constructor's generic pick can print
// whichever it is handed.
std::string_view nameOf(PlatformKind p) {
    return platformName(p);
}
std::string_view nameOf(NotificationPermission p) {
    return notificationPermissionName(p);
}
std::string_view nameOf(AdvertMode m) {
    return advertModeName(m);
}

// Keeps a list of accepted notifications but does not deliver them: nothing here counts down their
// delay.
class DeskNotifications : public Notifications {
public:
    explicit DeskNotifications(DevicePtr d) : d_(std::move(d)) {}
    NotificationPermission permission() const override { return d_->notificationStatus; }
    // permission() keeps its old value until the next update, when the configured answer replaces
    // it just before done runs. The lambda holds the device and not this object, so it does not
    // depend on the service still existing.
    void requestPermission(NotificationOptions options,
                           std::function<void(NotificationPermission)> done) override {
        d_->record("notifications", "requestPermission", std::to_string(static_cast<unsigned>(options)));
        auto d = d_;
        d_->nextFrame.push_back([d, done] {
            d->notificationStatus = d->notificationAnswer;
            if (done) done(d->notificationStatus);
        });
    }
    bool schedule(const LocalNotification& n) override {
        d_->record("notifications", "schedule", n.id + ": " + n.title);
        const auto status = d_->notificationStatus;
        if (status != NotificationPermission::Authorized && status != NotificationPermission::Provisional) {
            d_->world().log().warning("notification " + quoteForLog(n.id) + " not scheduled: no permission");
            return false;
        }
        // NaN would slip past the comparison with 0, so the finite test is needed too. A delay of
        // exactly 0 is refused.
        if (n.id.empty() || !std::isfinite(n.fireInSeconds) || n.fireInSeconds <= 0) {
            d_->world().log().warning("notification " + quoteForLog(n.id) +
                                      " not scheduled: " + (n.id.empty() ? "no id" : "bad delay"));
            return false;
        }
        // Scheduling an id again replaces the earlier entry and moves it to the end.
        std::erase_if(scheduled_, [&](const LocalNotification& s) { return s.id == n.id; });
        scheduled_.push_back(n);
        return true;
    }
    void cancelAll() override {
        d_->record("notifications", "cancelAll");
        scheduled_.clear();
    }
    std::vector<LocalNotification> scheduled() const override { return scheduled_; }

private:
    DevicePtr d_;
    std::vector<LocalNotification> scheduled_;
};

// Writes the shared text and image as files in the share folder. The work waits for the next
// update, so the image file must still exist by then.
class DeskShare : public ShareSheet {
public:
    explicit DeskShare(DevicePtr d) : d_(std::move(d)) {}
    void share(const std::string& text, const std::filesystem::path& image,
               std::function<void(ShareResult)> done) override {
        d_->record("share", "share", text);
        auto d = d_;
        d_->nextFrame.push_back([d, text, image, done] {
            const auto result = write(*d, text, image);
            if (done) done(result);
        });
    }

private:
    // Names are ours, never taken from the text, so a share cannot write elsewhere.
    static ShareResult write(DesktopDevice& d, const std::string& text, const std::filesystem::path& image) {
        const auto folder = d.shareFolder();
        // The number goes up with each attempt, failed ones included, and the text and its image
        // share the same stem.
        const std::string stem = "share-" + std::to_string(++d.shares);
        std::error_code ec;
        // The error code is not read here: if the folder is missing, opening the file below fails
        // and is reported there.
        std::filesystem::create_directories(folder, ec);
        std::ofstream out(folder / (stem + ".txt"), std::ios::binary | std::ios::trunc);
        out << text;
        // Short text may sit in the stream's buffer, so it is flushed before the test; otherwise a
        // write error would surface only after the result was given.
        out.flush();
        if (!out) {
            d.world().log().error("share: cannot write " + (folder / (stem + ".txt")).string());
            return ShareResult::Failed;
        }
        if (image.empty()) return ShareResult::Shared;
        auto ext = image.extension().string();
        // The length includes the dot: ".jpeg" has 5 characters and is kept, ".screenshot" has 11
        // and becomes ".img".
        if (ext.size() > 8) ext = ".img";
        std::filesystem::copy_file(image, folder / (stem + ext),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        // The text file is already written at this point and stays, though the share as a whole
        // counts as failed.
        if (ec) {
            d.world().log().error("share: cannot copy image " + image.string() + ": " + ec.message());
            return ShareResult::Failed;
        }
        return ShareResult::Shared;
    }

    DevicePtr d_;
};

class DeskReview : public ReviewPrompt {
public:
    explicit DeskReview(DevicePtr d) : d_(std::move(d)) {}
    void request() override { d_->record("review", "request"); }

private:
    DevicePtr d_;
};

// Simulates adverts in the order initialise, load, show. The ready flags and the queue live in the
// device, where update() counts down the advert at the front.
class DeskAdverts : public Adverts {
public:
    explicit DeskAdverts(DevicePtr d) : d_(std::move(d)) {}
    void initialise(std::function<void(bool)> done) override {
        d_->record("adverts", "initialise", d_->config().advertAppId);
        // In this mode done is dropped, which lets a game's handling of a silent kit be tried out.
        if (d_->advertMode == AdvertMode::NeverInitialise) return; // the kit never answers
        // The flag changes at once while done waits for the next frame, so initialised() can be
        // true before the callback has run.
        d_->advertsInitialised = d_->config().advertsAvailable;
        const bool ok = d_->advertsInitialised;
        if (done) d_->nextFrame.push_back([done, ok] { done(ok); });
    }
    bool initialised() const override { return d_->advertsInitialised; }
    void load(AdvertKind kind) override {
        const bool rewarded = kind == AdvertKind::Rewarded;
        d_->record("adverts", rewarded ? "loadRewarded" : "loadInterstitial",
                   rewarded ? d_->config().rewardedUnit : d_->config().interstitialUnit);
        // Loading finishes immediately and without a callback. A load before initialise leaves the
        // advert not ready.
        const bool ready = d_->advertsInitialised && d_->config().advertsAvailable;
        (rewarded ? d_->rewardedReady : d_->interstitialReady) = ready;
    }
    bool isReady(AdvertKind kind) const override {
        return kind == AdvertKind::Rewarded ? d_->rewardedReady : d_->interstitialReady;
    }
    void showInterstitial(std::function<void()> closed) override {
        show(AdvertKind::Interstitial, {}, std::move(closed));
    }
    void showRewarded(std::function<void()> reward, std::function<void()> closed) override {
        show(AdvertKind::Rewarded, std::move(reward), std::move(closed));
    }

private:
    // Queues either a real showing or a failed one. In both cases closed is left to update(), so a
    // game that waits for it can carry on.
    void show(AdvertKind kind, std::function<void()> reward, std::function<void()> closed) {
        const bool rewarded = kind == AdvertKind::Rewarded;
        d_->record("adverts", rewarded ? "showRewarded" : "showInterstitial");
        bool& ready = rewarded ? d_->rewardedReady : d_->interstitialReady;
        const bool busy = !d_->adverts.empty();
        if (!ready || busy) {
            d_->world().log().warning(std::string("advert not shown: ") +
                                      (busy ? "another is showing" : "none is loaded"));
            // A failed entry has no time to wait and no reward, but it still queues behind an
            // advert that is showing. The ready flag is untouched, so an advert that was loaded
            // stays loaded.
            d_->adverts.push_back({kind, 0, {}, std::move(closed), true});
            return;
        }
        ready = false;                                          // each advert shows once; load another
        if (d_->advertMode == AdvertMode::Skipped) reward = {}; // the player skips it
        // With two completions update() calls reward, closed, reward, closed, which shows whether
        // a game pays out twice for one advert.
        const int completions = d_->advertMode == AdvertMode::CompleteTwice ? 2 : 1;
        d_->adverts.push_back({kind, d_->config().simulatedAdvertSeconds, std::move(reward),
                               std::move(closed), false, completions});
    }
    DevicePtr d_;
};

bool safeWebAddress(const std::string& url) {
    const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

class DeskBrowser : public Browser {
public:
    explicit DeskBrowser(DevicePtr d) : d_(std::move(d)) {}
    bool open(const std::string& url) override {
        d_->record("browser", "open", url);
        if (!safeWebAddress(url)) {
            d_->world().log().warning("browser: refused to open '" + url +
                                      "' (only http and https addresses)");
            return false;
        }
        // With launching turned off, an accepted address still reports success, so callers behave
        // as if it had opened.
        if (!d_->config().launchBrowser) return true;
        // no shell: the address is one argument and cannot become a command
        std::string prog = "xdg-open";
        // The argument list must end in null and takes non-const pointers, hence the local string
        // for the program name.
        std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
        pid_t pid = 0;
        // Searches PATH for the program, and returns an error number rather than -1 on failure.
        if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            d_->world().log().warning("browser: could not start the system browser");
            return false;
        }
        int status = 0;
        waitpid(pid, &status, WNOHANG);
        return true;
    }

private:
    DevicePtr d_;
};

// Keeps the text in this object; the system's clipboard is neither read nor changed.
class DeskClipboard : public Clipboard {
public:
    explicit DeskClipboard(DevicePtr d) : d_(std::move(d)) {}
    void setText(const std::string& text) override {
        d_->record("clipboard", "setText", text);
        text_ = text;
    }
    std::string text() const override { return text_; }

private:
    DevicePtr d_;
    std::string text_;
};

class DeskVibration : public Vibration {
public:
    explicit DeskVibration(DevicePtr d) : d_(std::move(d)) {}
    void vibrate(int ms) override { d_->record("vibration", "vibrate", std::to_string(ms)); }

private:
    DevicePtr d_;
};

class DeskApplication : public Application {
public:
    explicit DeskApplication(DevicePtr d) : d_(std::move(d)) {}
    PlatformKind platform() const override { return d_->platform; }
    Reachability reachability() const override {
        // Clamped before the cast so that it stays within 0 to 2: a configured 7 becomes 2, and -1
        // becomes 0.
        return static_cast<Reachability>(std::clamp(d_->config().reachability, 0, 2));
    }
    bool focused() const override { return focused_; }
    void setFocused(bool f) override {
        d_->record("application", "focus", f ? "true" : "false");
        // Repeated values are recorded but not passed on. As focus starts out true, a first
        // setFocused(true) does not reach the world.
        if (f == focused_) return;
        focused_ = f;
        d_->world().setFocus(f);
    }
    void quit() override {
        d_->record("application", "quit");
        d_->world().quit();
    }

private:
    DevicePtr d_;
    bool focused_ = true;
};

// Drives update() from the world's frames. It holds the device weakly, so it does not keep it
// alive and does nothing once it is gone.
class DeviceSystem : public WorldSystem {
public:
    explicit DeviceSystem(std::weak_ptr<DesktopDevice> d) : d_(std::move(d)) {}
    void onFrameStart(World& world, float unscaledDt) override {
        (void)world;
        if (auto d = d_.lock()) d->update(unscaledDt);
    }

private:
    std::weak_ptr<DesktopDevice> d_;
};

} // namespace

std::string_view advertModeName(AdvertMode m) {
    return advertModeNames.name(m);
}
std::optional<AdvertMode> advertModeFromName(std::string_view name) {
    return advertModeNames.find(name);
}

DesktopDevice::DesktopDevice(World& world, DeviceConfig config, std::filesystem::path dataFolder)
    : world_(world), config_(std::move(config)), dataFolder_(std::move(dataFolder)) {
    // the share folder must stay inside the data folder
    const std::filesystem::path folder(config_.shareFolder);
    // The check goes by path component: "a..b" passes, while "a/../b" is refused even though it
    // would end up inside.
    const bool escapes =
        folder.empty() || folder.is_absolute() ||
        std::any_of(folder.begin(), folder.end(), [](const auto& part) { return part == ".."; });
    if (escapes) {
        world_.log().warning("device: share folder '" + config_.shareFolder + "' refused; using 'shared'");
        config_.shareFolder = "shared";
    }
    // A name this build does not know is a configuration mistake: say so and keep the default.
    const auto pick = [&](auto parsed, auto& field, const std::string& text, const char* what) {
        // The field still holds its default when the name is unknown, so the warning prints the
        // value that stays in use.
        if (parsed)
            field = *parsed;
        else
            world_.log().warning(
                vl::format("device: unknown {0} {1}; using {2}", what, quoteForLog(text), nameOf(field)));
    };
    pick(platformFromName(config_.platform), platform, config_.platform, "platform");
    pick(notificationPermissionFromName(config_.notificationStatus), notificationStatus,
         config_.notificationStatus, "notification status");
    pick(notificationPermissionFromName(config_.notificationAnswer), notificationAnswer,
         config_.notificationAnswer, "notification answer");
    pick(advertModeFromName(config_.advertMode), advertMode, config_.advertMode, "advert mode");
}

// The config asset is optional; without it DeviceConfig's defaults apply. The caller must keep the
// returned pointer, because the system added here holds only a weak one.
std::shared_ptr<DesktopDevice> DesktopDevice::create(World& world, std::filesystem::path dataFolder) {
    DeviceConfig config;
    if (world.assets().exists("device"))
        if (auto loaded = world.assets().get<DeviceConfig>("device")) config = *loaded;
    if (dataFolder.empty()) dataFolder = userDataDir();
    auto d = std::make_shared<DesktopDevice>(world, std::move(config), std::move(dataFolder));
    world.addSystem(std::make_shared<DeviceSystem>(d));
    return d;
}

// The device must already be owned by a shared_ptr, as create() arranges, or shared_from_this()
// throws. Each call makes new service objects: clipboard text, scheduled notifications and focus
// belong to one set, while permission and adverts are shared through the device.
Device DesktopDevice::services() {
    auto self = shared_from_this();
    Device d;
    d.notifications = std::make_shared<DeskNotifications>(self);
    d.share = std::make_shared<DeskShare>(self);
    d.review = std::make_shared<DeskReview>(self);
    d.adverts = std::make_shared<DeskAdverts>(self);
    d.browser = std::make_shared<DeskBrowser>(self);
    d.clipboard = std::make_shared<DeskClipboard>(self);
    d.vibration = std::make_shared<DeskVibration>(self);
    d.application = std::make_shared<DeskApplication>(self);
    return d;
}

void DesktopDevice::record(std::string service, std::string action, std::string detail) {
    requests_.push_back({std::move(service), std::move(action), std::move(detail)});
}

// Scans the whole log for exact matches of both names; the detail is not compared.
std::size_t DesktopDevice::count(std::string_view service, std::string_view action) const {
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [&](const DeviceRequest& r) { return r.service == service && r.action == action; }));
}

void DesktopDevice::update(float realDt) {
    // The list is moved out first, so a callback that asks for something new adds to the next
    // frame's list and does not disturb this loop.
    auto answers = std::move(nextFrame);
    nextFrame.clear();
    for (auto& fn : answers)
        fn();
    if (adverts.empty()) return;
    // Only the front advert counts down. With 2 seconds and frames of 0.5 it closes on the fourth
    // update; one shown by an answer above already loses this frame's time.
    auto& a = adverts.front();
    a.remaining -= realDt;
    if (!a.fails && a.remaining > 0) return;
    // take it off the list before the callbacks, which may show the next advert
    auto done = std::move(a);
    adverts.erase(adverts.begin());
    for (int i = 0; i < done.completions; ++i) {
        // The reward comes before closed, so a game hears of it before it resumes. A skipped
        // advert has an empty reward and goes straight to closed.
        if (!done.fails && done.reward) done.reward();
        if (done.closed) done.closed();
    }
}

// A Device installed earlier is returned as it is, so a platform or test that brings its own must
// install it before the first call here.
Device& Device::of(World& world) {
    if (auto* d = world.services().get<Device>()) return *d;
    auto desktop = DesktopDevice::create(world);
    world.services().put<DesktopDevice>(desktop);
    install(world, desktop->services());
    return *world.services().get<Device>();
}

void Device::install(World& world, Device device) {
    world.services().put<Device>(std::make_shared<Device>(std::move(device)));
}

} // namespace vl
