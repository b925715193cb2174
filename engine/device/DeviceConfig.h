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
    int reachability = 2;             // 0 none, 1 carrier, 2 local network
    std::string platform = "desktop"; // "desktop", "android", "ios"
    // The notification status at start, and the answer every permission request gets
    // ("NotDetermined", "Denied", "Authorized", "Provisional").
    std::string notificationStatus = "NotDetermined";
    std::string notificationAnswer = "Authorized";
    // How simulated adverts behave: "normal"; "neverInitialise" (initialisation never reports
    // back); "skipped" (rewarded adverts close without their reward); "completeTwice" (every
    // advert reports its completion twice).
    std::string advertMode = "normal";
};
VL_JSON_RECORD(DeviceConfig, advertAppId, interstitialUnit, rewardedUnit, simulatedAdvertSeconds,
               advertsAvailable, shareFolder, launchBrowser, reachability, platform, notificationStatus,
               notificationAnswer, advertMode)

} // namespace vl
