#pragma once
// Settings of the device services: configuration with defaults, read from the asset "device"
// when it exists (fields missing from it keep these defaults).
#include "engine/store/JsonRecord.h"

#include <string>

namespace vl {

struct DeviceConfig {
    // Advert units; the defaults are placeholders that no network accepts.
    std::string advertAppId = "test-app";
    std::string interstitialUnit = "test-interstitial";
    std::string rewardedUnit = "test-rewarded";
    // How long a simulated advert runs before it completes (real seconds).
    float simulatedAdvertSeconds = 2;
    // Whether simulated adverts load successfully.
    bool advertsAvailable = true;
    // Where shared texts and images are written; relative to the user data folder.
    std::string shareFolder = "shared";
    // Whether the desktop actually launches the system browser (off for tests and servers).
    bool launchBrowser = false;
    // What the desktop reports.
    int reachability = 2; // 0 none, 1 carrier, 2 local network
    int platform = 0;     // 0 desktop, 1 phone, 2 tablet
    // The answer a desktop permission request gives (notifications are only recorded).
    bool grantNotifications = true;
};
VL_JSON_RECORD(DeviceConfig, advertAppId, interstitialUnit, rewardedUnit, simulatedAdvertSeconds,
               advertsAvailable, shareFolder, launchBrowser, reachability, platform, grantNotifications)

} // namespace vl
