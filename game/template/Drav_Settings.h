#pragma once
// The racing template's settings asset ("Drav_Settings"): time scale, start currency, drift
// scoring constants, sound clips by name, and the defaults of the options.
#include "engine/store/JsonRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Drav_Settings {
public:
    float timeScale = 1;
    int startCurrency = 10000;
    int driftPointsMP = 200;
    int driftCoinsMP = 10;
    float driftTime = 1;
    float driftSpeed = 25;
    bool resetDriftPointsAfterCollision = true;
    float minimumCollision = 5;
    std::string countingPointsAudioClip;
    std::string labelSlideAudioClip;
    std::vector<std::string> crashedAudioClips;
    std::vector<std::string> mainMenuSoundtrack;
    std::vector<std::string> gameplaySoundtrack;
    std::uint32_t ignoreLayers = 0; // physics layer mask
    int defaultDrawDistance = 350;
    float defaultAudioVolume = 1;
    float defaultMusicVolume = 1;
    bool defaultPP = false;
    bool defaultShadows = false;
    bool useLeaderboard = false;

    // The asset of the current world, or null when it is missing.
    static std::shared_ptr<const Drav_Settings> Instance();
};

VL_JSON_RECORD(Drav_Settings, timeScale, startCurrency, driftPointsMP, driftCoinsMP, driftTime, driftSpeed,
               resetDriftPointsAfterCollision, minimumCollision, countingPointsAudioClip, labelSlideAudioClip,
               crashedAudioClips, mainMenuSoundtrack, gameplaySoundtrack, ignoreLayers, defaultDrawDistance,
               defaultAudioVolume, defaultMusicVolume, defaultPP, defaultShadows, useLeaderboard)
