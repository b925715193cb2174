// The clips the vehicle's settings and ground materials name are in the assets and decode.
#include "engine/audio/Audio.h"
#include "game/vehicle/settings/Qelv_GroundMaterials.h"
#include "game/vehicle/settings/Qelv_Settings.h"
#include "tests/vehicle/VehicleFixture.h"

#include <gtest/gtest.h>

namespace {

// Gathers the names into one list first, from the settings, the ground materials and a few fixed
// names, and then puts every one through the same lookup and checks.
TEST(VehicleClips, EveryClipNamedByTheSettingsAndGroundsIsThere) {
    vehicle_test::TestWorld w;
    auto* settings = Qelv_Settings::Instance();
    auto* grounds = Qelv_GroundMaterials::Instance();
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(grounds, nullptr);
    const auto& s = *settings;
    std::vector<std::string> names = {
        s.engineLowClipOn,   s.engineLowClipOff, s.engineMedClipOn,   s.engineMedClipOff, s.engineHighClipOn,
        s.engineHighClipOff, s.engineIdleClipOn, s.engineIdleClipOff, s.engineStartClip,  s.reversingClip,
        s.windClip,          s.brakeClip,        s.wheelDeflateClip,  s.wheelInflateClip, s.wheelFlatClip,
        s.indicatorClip,     s.bumpClip,         s.NOSClip,           s.turboClip,        s.blowoutClip};
    // These settings fields hold several clips each, so their contents are appended; the loop goes
    // over pointers to avoid copying the lists.
    for (const auto* list : {&s.gearClips, &s.crashClips, &s.exhaustFlameClips})
        names.insert(names.end(), list->begin(), list->end());
    for (const auto& f : grounds->frictions)
        names.push_back(f.groundSound);
    // The horn and the music tracks are spelled out here because they do not come from the two
    // assets: MenuTrack1 to 4 and DriveTrack1 to 6.
    names.push_back("Horn");
    for (int i = 1; i <= 4; ++i)
        names.push_back("MenuTrack" + std::to_string(i));
    for (int i = 1; i <= 6; ++i)
        names.push_back("DriveTrack" + std::to_string(i));
    auto& audio = vl::Audio::of(w.world);
    for (const auto& name : names) {
        // A blank field in either asset stops the test here, before the lookup.
        ASSERT_FALSE(name.empty());
        auto clip = audio.clip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length, 0.05f) << name;
        EXPECT_FALSE(clip->samples.empty()) << name;
    }
    // The lookups must also leave no error about an audio clip in the log.
    EXPECT_FALSE(w.world.log().contains("audio clip", vl::LogLevel::Error));
}

} // namespace
