#pragma once
// The desktop implementation of every device service. Each request is recorded as
// (service, action, detail) for tests; the desktop also does what it can: shares are written
// to a folder, the clipboard holds its text, the browser opens when configured, adverts are
// simulated (a rewarded one completes after simulatedAdvertSeconds of real time), and quit and
// focus go to the world. It also stands in for a phone: the platform it reports, the
// notification status and the answer to permission requests, and the ways phone advert kits
// misbehave are all settable (from the "device" asset, or by tests at any time).
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceConfig.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vl {

// How simulated adverts behave (see DeviceConfig::advertMode).
enum class AdvertMode { Normal, NeverInitialise, Skipped, CompleteTwice };
// "normal", "neverInitialise", "skipped", "completeTwice".
std::string_view advertModeName(AdvertMode m);
std::optional<AdvertMode> advertModeFromName(std::string_view name);

struct DeviceRequest {
    std::string service; // "notifications", "share", "review", "adverts", "browser", ...
    std::string action;
    std::string detail;
};

class DesktopDevice : public std::enable_shared_from_this<DesktopDevice> {
public:
    DesktopDevice(World& world, DeviceConfig config, std::filesystem::path dataFolder);
    // A desktop device for the world, its configuration from the "device" asset (or defaults),
    // writing under the world's user data folder (or the given one).
    static std::shared_ptr<DesktopDevice> create(World& world, std::filesystem::path dataFolder = {});

    // The services, ready for Device::install.
    Device services();

    const DeviceConfig& config() const { return config_; }
    const std::vector<DeviceRequest>& requests() const { return requests_; }
    std::size_t count(std::string_view service, std::string_view action) const;
    void clearRequests() { requests_.clear(); }
    std::filesystem::path shareFolder() const { return dataFolder_ / config_.shareFolder; }

    // Driven each frame (simulated adverts, permission answers).
    void update(float realDt);

    // State the services share (read back by tests through the services themselves).
    void record(std::string service, std::string action, std::string detail = {});
    World& world() { return world_; }

    struct PendingAdvert {
        AdvertKind kind;
        float remaining;
        std::function<void()> reward, closed;
        bool fails = false;
        int completions = 1; // how often reward and closed run (twice in CompleteTwice mode)
    };
    std::vector<PendingAdvert> adverts;
    std::vector<std::function<void()>> nextFrame; // answers delivered on the next frame
    bool advertsInitialised = false;
    // The stand-in's settings, from the configuration; tests change them at will.
    PlatformKind platform = PlatformKind::Desktop;
    NotificationPermission notificationStatus = NotificationPermission::NotDetermined;
    NotificationPermission notificationAnswer = NotificationPermission::Authorized;
    AdvertMode advertMode = AdvertMode::Normal;
    bool interstitialReady = false, rewardedReady = false;
    int shares = 0;

private:
    World& world_;
    DeviceConfig config_;
    std::filesystem::path dataFolder_;
    std::vector<DeviceRequest> requests_;
};

} // namespace vl
