/*
 * Drives sound sources frame by frame on a scripted clock and checks their playback position and
 * audible volume, without any audio device. Position follows from frames times 0.02 s, scaled by
 * pitch and, unless a source opts out, by the world's time scale. Audible volume is the product of
 * the source, its chain of mixer groups and the listener. The headless backend is asked for its
 * count after a tick, and the last test loads clips by name from files it writes itself.
 */
#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "tests/core/TestWorld.h"
#include "tests/store/TempDir.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace vl {
namespace {

// Members initialize in this order, and each later one builds on the world: the audio is obtained
// first, then the source is added. The references point into objects that belong to w, so they are
// valid as long as the fixture lives. The horn lasts 0.5 s, which the frame counts in the tests
// rely on.
struct Sounds : ::testing::Test {
    test::TestWorld w;
    Audio& audio = Audio::of(w.world);
    Entity& car = w.world.createEntity("Car");
    Sound& engine = car.add<Sound>();
    std::shared_ptr<Clip> horn = Clip::tone("horn", 440, 0.5f);
};

TEST_F(Sounds, ANonLoopingSourceStopsAtItsClipsEnd) {
    engine.clip = horn;
    engine.play();
    w.frames(12, 0.02f); // 0.24 s
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_NEAR(engine.time(), 0.24f, 1e-4f);
    w.frames(13, 0.02f); // 0.50 s
    EXPECT_FALSE(engine.isPlaying());
    // Reaching the end rewinds the source to 0 instead of leaving it at 0.5.
    EXPECT_EQ(engine.time(), 0);
    EXPECT_EQ(engine.audibleVolume(), 0);
}

TEST_F(Sounds, LoopingWrapsAndPitchAndTimeScaleSetThePace) {
    engine.clip = horn;
    engine.loop = true;
    engine.setPitch(2);
    engine.play();
    w.frames(10, 0.02f); // 0.2 s at double speed
    EXPECT_NEAR(engine.time(), 0.4f, 1e-4f);
    // Five more frames add 0.2 s at double pitch: 0.4 + 0.2 = 0.6, which wraps past the 0.5 s clip
    // to 0.1.
    w.frames(5, 0.02f);
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_NEAR(engine.time(), 0.1f, 1e-4f);
    w.world.clock().setTimeScale(0);
    w.frames(5, 0.02f);
    EXPECT_NEAR(engine.time(), 0.1f, 1e-4f); // game time stands still
}

TEST_F(Sounds, InactiveEntitiesAreSilent) {
    engine.clip = horn;
    engine.loop = true;
    engine.play();
    // Deactivating stops the source at once, with no frame in between.
    car.setActive(false);
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_EQ(engine.audibleVolume(), 0);
    // Playing on an inactive entity is refused with a warning and does not throw.
    engine.play();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(w.world.log().contains("not played", LogLevel::Warning));
    car.setActive(true);
    // Clip and loop flag survived the deactivation, so play() alone is enough.
    engine.play();
    EXPECT_TRUE(engine.isPlaying());
}

TEST_F(Sounds, VolumeGoesThroughMixerGroupsAndTheListener) {
    auto music = audio.mixer().addGroup("Music");
    // A child group: its gain is multiplied by that of its parent, Music.
    auto menu = audio.mixer().addGroup("MenuMusic", "Music");
    engine.clip = horn;
    engine.loop = true;
    engine.mixerGroup = menu;
    engine.setVolume(1.5f);          // clamped
    engine.setVolume(std::nanf("")); // garbage keeps the value
    engine.play();
    EXPECT_EQ(engine.audibleVolume(), 1);
    EXPECT_TRUE(audio.mixer().setVolume("Music", 0.5f));
    // An unknown group name is reported through the return value and creates no failure elsewhere.
    EXPECT_FALSE(audio.mixer().setVolume("Nope", 0.5f));
    menu->setVolume(0.5f);
    audio.setVolume(0.5f);
    // Source 1 × MenuMusic 0.5 × Music 0.5 × listener 0.5 = 0.125; leaving out the listener
    // doubles it to 0.25 below.
    EXPECT_FLOAT_EQ(engine.audibleVolume(), 0.125f);
    engine.ignoreListenerVolume = true;
    EXPECT_FLOAT_EQ(engine.audibleVolume(), 0.25f);
    // -80 dB counts as full silence. The plain formula would give a gain of 0.0001 and a small
    // non-zero product, so the exact comparison with 0 depends on that floor.
    audio.mixer().setVolumeDb("Music", -80);
    EXPECT_EQ(engine.audibleVolume(), 0);
    audio.mixer().setVolumeDb("Music", 0);
    EXPECT_NEAR(music->volume(), 1, 1e-6f);
    EXPECT_NEAR(music->volumeDb(), 0, 1e-4f);
}

TEST_F(Sounds, ListenerPauseFreezesAllButThoseThatIgnoreIt) {
    auto& ui = car.add<Sound>();
    // Both sources share one clip object; the playback position belongs to the source, so they can
    // drift apart as they do here.
    engine.clip = ui.clip = horn;
    engine.loop = ui.loop = true;
    ui.ignoreListenerPause = true;
    engine.play();
    ui.play();
    audio.setPaused(true);
    w.frames(5, 0.02f);
    EXPECT_EQ(engine.time(), 0);
    EXPECT_EQ(engine.audibleVolume(), 0);
    EXPECT_NEAR(ui.time(), 0.1f, 1e-4f);
    EXPECT_GT(ui.audibleVolume(), 0);
    audio.setPaused(false);
    w.frames(5, 0.02f);
    // The paused source goes on from 0 without a new play(): 5 × 0.02 = 0.1.
    EXPECT_NEAR(engine.time(), 0.1f, 1e-4f);
}

// The soundtrack as the options screen drives it: its source takes the stored music volume,
// the listener the stored master volume, and it follows the listener's pause and volume but
// not the time scale, across scene loads.
TEST(MusicPath, FollowsTheListenerNotTheTimeScaleAndSurvivesSceneLoads) {
    test::TestWorld w;
    w.world.scenes().add("Main Menu", [](Scene&) {});
    w.world.scenes().add("Race", [](Scene&) {});
    w.world.scenes().loadNow(0);
    auto& audio = Audio::of(w.world);
    auto& settings = w.world.settings();
    settings.setFloat("MusicVolume", 1.5f); // an out-of-range option still plays at full volume
    settings.setFloat("MasterVolume", 0.8f);

    auto& holder = w.world.createEntity("Drav_SoundtrackManager");
    // Has to be set before the scene load further down, which would otherwise take the holder and
    // its music with it.
    holder.keepAcrossLoads();
    auto& music = holder.add<Sound>();
    music.unscaledTime = true;
    music.clip = Clip::silent("track1", 3);
    music.setVolume(settings.getFloat("MusicVolume", 1));
    audio.setVolume(settings.getFloat("MasterVolume", 1));
    music.play();
    EXPECT_EQ(music.volume(), 1);
    // The stored 1.5 is clamped to 1 by the source, so what is heard is 1 × 0.8.
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0.8f);

    w.world.clock().setTimeScale(0.5f); // a slower game does not slow the music
    w.frames(50, 0.02f);
    // 50 × 0.02 = 1 s of music; on scaled time it would be 0.5.
    EXPECT_NEAR(music.time(), 1, 1e-3f);

    // an offline pause: time scale 0 and the listener paused; the music waits
    w.world.clock().setTimeScale(0);
    audio.setPaused(true);
    w.frames(50, 0.02f);
    EXPECT_NEAR(music.time(), 1, 1e-3f);
    EXPECT_EQ(music.audibleVolume(), 0);
    audio.setPaused(false); // un-paused while the game still stands: the music goes on
    w.frames(25, 0.02f);
    EXPECT_NEAR(music.time(), 1.5f, 1e-3f);
    w.world.clock().setTimeScale(1);

    settings.setFloat("MusicVolume", 0.25f);
    music.setVolume(settings.getFloat("MusicVolume", 1));
    // 0.25 × 0.8 = 0.2, effective at once with no frame run.
    EXPECT_FLOAT_EQ(music.audibleVolume(), 0.2f);

    w.world.scenes().load("Race");
    // The requested load completes within these frames while the music gains another 0.5 s, from
    // 1.5 to 2.
    w.frames(25, 0.02f);
    EXPECT_EQ(w.world.scenes().activeName(), "Race");
    EXPECT_TRUE(music.isPlaying()); // kept across the load, from where it was
    EXPECT_NEAR(music.time(), 2, 1e-3f);
    // 55 frames are 1.1 s, which carries the position from 2 past the track's 3 s with a little
    // margin for rounding.
    w.frames(55, 0.02f);
    EXPECT_FALSE(music.isPlaying()); // the track ended: the player picks the next one
}

TEST_F(Sounds, OneShotsOverlapAndEndOnTheirOwn) {
    engine.playOnce(horn, 0.5f);
    engine.playOnce(Clip::silent("click", 0.1f));
    EXPECT_EQ(engine.oneShotCount(), 2u);
    EXPECT_EQ(engine.clip, nullptr); // one-shots leave the clip alone
    // After 0.12 s the 0.1 s click is over and the 0.5 s horn still sounds; after 26 frames, 0.52
    // s, both are gone.
    w.frames(6, 0.02f);
    EXPECT_EQ(engine.oneShotCount(), 1u);
    w.frames(20, 0.02f);
    EXPECT_EQ(engine.oneShotCount(), 0u);
}

TEST_F(Sounds, ThreeDSettingsAndFiltersAreState) {
    engine.setSpatialBlend(2);
    EXPECT_EQ(engine.spatialBlend, 1);
    engine.minDistance = 5;
    engine.maxDistance = 80;
    engine.rolloff = Rolloff::Linear;
    auto& low = car.add<LowPass>();
    // Cutoffs are clamped to 10 to 22000 Hz, shown here at the lower end and by the high-pass
    // filter at the upper.
    low.setCutoff(1);
    EXPECT_EQ(low.cutoff, 10);
    auto& high = car.add<HighPass>();
    high.setCutoff(30000);
    EXPECT_EQ(high.cutoff, 22000);
    engine.clip = horn;
    engine.loop = true;
    engine.play();
    w.tick();
    // The cast is unchecked and relies on the test world using the headless backend. The count is
    // read after a tick.
    EXPECT_EQ(static_cast<HeadlessAudioBackend&>(audio.backend()).audibleSources(), 1);
}

TEST_F(Sounds, OnlyActiveSourcesAreCountedAsAudible) {
    auto& radio = w.world.createEntity("Radio").add<Sound>();
    for (auto* s : {&engine, &radio}) {
        s->clip = horn;
        s->loop = true;
        s->play();
    }
    w.tick();
    auto& headless = static_cast<HeadlessAudioBackend&>(audio.backend());
    EXPECT_EQ(headless.audibleSources(), 2);
    radio.entity().setActive(false);
    w.tick();
    EXPECT_EQ(headless.audibleSources(), 1);
    radio.entity().setActive(true);
    radio.play();
    w.tick();
    EXPECT_EQ(headless.audibleSources(), 2);
    // The reference radio points into the entity being destroyed, so nothing below may use it.
    w.world.destroy(radio.entity());
    w.tick();
    w.tick();
    EXPECT_EQ(headless.audibleSources(), 1);
}

TEST(AudioSources, ASourceActiveBeforeTheAudioExistsIsCounted) {
    test::TestWorld w;
    auto& sound = w.world.createEntity("Early").add<Sound>();
    sound.clip = Clip::tone("hum", 220, 1);
    sound.loop = true;
    sound.play();
    // Asked for after the source is already playing, the reverse of the fixture's order, so the
    // audio has to pick up sources that were there before it.
    auto& audio = Audio::of(w.world);
    w.tick();
    EXPECT_EQ(static_cast<HeadlessAudioBackend&>(audio.backend()).audibleSources(), 1);
}

TEST(AudioClips, LoadByNameFromAssets) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "audio");
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // clip is loaded. The next file lacks a length and is refused for it.
    std::ofstream(dir.path() / "audio" / "beep.json") << R"({"tone": 880, "length": 0.25})";
    std::ofstream(dir.path() / "audio" / "bad.json") << R"({"tone": 880})";
    {
        // 1 s of 8 kHz mono 16-bit PCM
        std::ofstream wav(dir.path() / "audio" / "engine.wav", std::ios::binary);
        // Writes the value's bytes as they lie in memory, which matches WAV's low-byte-first order
        // on a little-endian machine.
        auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts what follows its own field: 4 for "WAVE", 24 for the format chunk,
        // 8 for the data header, 36 in all, plus 16000 bytes of samples. The byte rate is 8000 ×
        // 2.
        wav.write("RIFF", 4), u32(36 + 16000), wav.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(8000),
            u32(16000), u16(2), u16(16), wav.write("data", 4), u32(16000);
        std::string silence(16000, '\0');
        wav.write(silence.data(), static_cast<std::streamsize>(silence.size()));
    }
    std::ofstream(dir.path() / "audio" / "junk.wav") << "not a wav";
    {
        // a header that promises more data than the file holds
        std::ofstream wav(dir.path() / "audio" / "cut.wav", std::ios::binary);
        auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        // The same header, but a single 4-byte value stands where 16000 bytes are promised.
        wav.write("RIFF", 4), u32(36 + 16000), wav.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(8000),
            u32(16000), u16(2), u16(16), wav.write("data", 4), u32(16000), u32(0);
    }

    auto time = std::make_shared<ManualTimeSource>();
    auto options = test::quietOptions(time);
    // Must be set before the options are moved into the world.
    options.assetsRoot = dir.path();
    World world(std::move(options));
    world.log().capture(true);
    auto& audio = Audio::of(world);
    auto beep = audio.clip("beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_FLOAT_EQ(beep->length, 0.25f);
    EXPECT_FALSE(beep->samples.empty());
    EXPECT_EQ(audio.clip("beep"), beep); // cached
    auto engine = audio.clip("engine");
    ASSERT_NE(engine, nullptr);
    EXPECT_FLOAT_EQ(engine->length, 1);
    EXPECT_EQ(engine->frequency, 8000);
    // 16000 bytes at 2 bytes a sample make 8000 samples, one second at 8000 Hz.
    EXPECT_EQ(engine->samples.size(), 8000u);
    EXPECT_EQ(audio.clip("bad"), nullptr);
    EXPECT_EQ(audio.clip("junk"), nullptr);
    EXPECT_EQ(audio.clip("cut"), nullptr);
    EXPECT_EQ(audio.clip("nothing"), nullptr);
    EXPECT_EQ(audio.clip("../escape"), nullptr);
    EXPECT_TRUE(world.log().contains("audio clip junk: not a WAV file", LogLevel::Error));
    EXPECT_TRUE(world.log().contains("audio clip cut: truncated data chunk", LogLevel::Error));
    EXPECT_TRUE(world.log().contains("audio clip nothing not found", LogLevel::Error));
}

} // namespace
} // namespace vl
