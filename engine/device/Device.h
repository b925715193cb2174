#pragma once
// Phone and desktop services behind interfaces: notifications, share sheet, review prompt,
// adverts, browser, clipboard, vibration, reachability, platform, application focus and quit.
// The game reaches them through Device::of(world); a desktop implementation (DesktopDevice.h)
// records every request so tests can read them back, and does what a desktop can.
#include "engine/time/DateTime.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class World;

// What the player allowed. Provisional: delivered quietly without having asked (a phone kind
// grants it before the first question); it allows scheduling like Authorized.
enum class NotificationPermission { NotDetermined, Denied, Authorized, Provisional };
// "NotDetermined", "Denied", "Authorized", "Provisional" (for log lines and configuration).
std::string_view notificationPermissionName(NotificationPermission p);
std::optional<NotificationPermission> notificationPermissionFromName(std::string_view name);

// What a permission request asks for, as bits: badge 1, sound 2, alert 4.
enum class NotificationOptions : unsigned { None = 0, Badge = 1, Sound = 2, Alert = 4 };
constexpr NotificationOptions operator|(NotificationOptions a, NotificationOptions b) {
    return static_cast<NotificationOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasOption(NotificationOptions set, NotificationOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

enum class NotificationPriority { Low, Medium, High };

struct LocalNotification {
    std::string id;
    std::string title;
    std::string body;
    float fireInSeconds = 0; // from the moment it is scheduled
    bool repeats = false;
    NotificationPriority priority = NotificationPriority::Medium;
};

class Notifications {
public:
    virtual ~Notifications() = default;
    // The current status, without asking the player.
    virtual NotificationPermission permission() const = 0;
    // Asks the player for the given options; the callback gets the answer on the main thread
    // (a later frame). The answer becomes the current status.
    virtual void requestPermission(NotificationOptions options,
                                   std::function<void(NotificationPermission)> done) = 0;
    // Scheduling again with an id already scheduled replaces that one. False when refused
    // (neither authorized nor provisional, an empty id, a delay that is not positive).
    virtual bool schedule(const LocalNotification& n) = 0;
    virtual void cancelAll() = 0;
    virtual std::vector<LocalNotification> scheduled() const = 0;
};

enum class ShareResult { Shared, Cancelled, Failed };

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Shares a text and, when given, an image file. The sheet opens on the next frame, so a
    // screenshot requested this frame (written at its end) can be shared at once; done gets
    // the outcome on the main thread.
    virtual void share(const std::string& text, const std::filesystem::path& image = {},
                       std::function<void(ShareResult)> done = {}) = 0;
};

class ReviewPrompt {
public:
    virtual ~ReviewPrompt() = default;
    virtual void request() = 0;
};

enum class AdvertKind { Interstitial, Rewarded };

// The advert kit. Kits on phones are not all well behaved: an initialisation may never report
// back, a player may skip a rewarded advert, and some kits report a completion twice. Code
// that pays rewards must hold up to all three (the desktop device can act each one out).
class Adverts {
public:
    virtual ~Adverts() = default;
    // done(ok) on the main thread once the kit is up, or never, if the kit does not answer.
    virtual void initialise(std::function<void(bool ok)> done) = 0;
    virtual bool initialised() const = 0;
    virtual void load(AdvertKind kind) = 0;
    virtual bool isReady(AdvertKind kind) const = 0;
    // Shows a full-screen advert; closed runs when it goes away.
    virtual void showInterstitial(std::function<void()> closed = {}) = 0;
    // Shows a rewarded advert: reward runs when the player has watched it to the end, then
    // closed runs. A failed or skipped advert runs closed only.
    virtual void showRewarded(std::function<void()> reward, std::function<void()> closed = {}) = 0;
};

class Browser {
public:
    virtual ~Browser() = default;
    // Opens an http or https address; false for anything else.
    virtual bool open(const std::string& url) = 0;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string text() const = 0;
};

class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void vibrate(int milliseconds = 400) = 0;
};

enum class Reachability { NotReachable, ViaCarrier, ViaLocalNetwork };
// The platform family: a desktop computer or one of the two kinds of phone (store pages and
// notification behaviour differ between them).
enum class PlatformKind { Desktop, Android, Ios };
// "desktop", "android", "ios".
std::string_view platformName(PlatformKind p);
std::optional<PlatformKind> platformFromName(std::string_view name);

class Application {
public:
    virtual ~Application() = default;
    virtual PlatformKind platform() const = 0;
    bool isPhone() const { return platform() != PlatformKind::Desktop; }
    virtual Reachability reachability() const = 0;
    virtual bool focused() const = 0;
    // Passes focus changes to the world (components' focus hooks).
    virtual void setFocused(bool focused) = 0;
    virtual void quit() = 0;
};

// The world's device services.
struct Device {
    std::shared_ptr<Notifications> notifications;
    std::shared_ptr<ShareSheet> share;
    std::shared_ptr<ReviewPrompt> review;
    std::shared_ptr<Adverts> adverts;
    std::shared_ptr<Browser> browser;
    std::shared_ptr<Clipboard> clipboard;
    std::shared_ptr<Vibration> vibration;
    std::shared_ptr<Application> application;

    // The world's services; the desktop set (DesktopDevice) when none were installed.
    static Device& of(World& world);
    static void install(World& world, Device device);
};

} // namespace vl
