// The OpenAL backend rendered through a loopback device: what a listener would hear, read back
// as samples. No sound card and no display are needed.
#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/desktop/OpenAlAudio.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vl {
namespace {

constexpr int rate = 22050;
constexpr float frame = 0.02f;

// Mean power per channel over the frames measured.
struct Energy {
    // Built from squared samples, so energy goes with the square of the gain: half the amplitude
    // gives 0.25.
    double left = 0, right = 0;
    double total() const { return left + right; }
};

// w is declared first because the members below are built from its world, and they are destroyed
// before it.
struct Loopback : ::testing::Test {
    test::TestWorld w;
    World::Scope scope{w.world};
    std::shared_ptr<desktop::OpenAlAudio> al;
    Audio& audio = Audio::of(w.world);
    Entity& ear = w.world.createEntity("Ear");
    Entity& box = w.world.createEntity("Box");
    Sound& sound = box.add<Sound>();
    std::vector<float> last; // the samples of the last frame

    void SetUp() override {
        std::string error;
        al = desktop::OpenAlAudio::openLoopback(rate, error);
        ASSERT_NE(al, nullptr) << error;
        audio.setBackend(al);
        ear.add<Listener>();
        sound.clip = Clip::tone("a", 440, 1, rate);
        sound.loop = true;
    }
    // Puts a headless backend in place before the members go, so the world is not torn down with
    // the loopback one attached.
    void TearDown() override { audio.setBackend(std::make_shared<HeadlessAudioBackend>()); }

    // Runs n frames, each followed by its share of output; the energy of the last `measure`.
    Energy run(int n, int measure = -1) {
        if (measure < 0) measure = n;
        Energy e;
        std::size_t count = 0;
        for (int i = 0; i < n; ++i) {
            w.tick(frame);
            last = al->render(static_cast<int>(frame * rate));
            // Early frames are still ticked and rendered, only not summed: run(8, 5) drops frames
            // 0 to 2 and averages 3 to 7. Every frame replaces last either way.
            if (i < n - measure) continue;
            for (std::size_t s = 0; s + 1 < last.size(); s += 2) {
                e.left += double(last[s]) * last[s];
                e.right += double(last[s + 1]) * last[s + 1];
                ++count;
            }
        }
        // With nothing measured the energy stays 0 instead of dividing by zero.
        if (count) e.left /= double(count), e.right /= double(count);
        return e;
    }
    // Plays and lets the gain ramps of the mixer settle before measuring.
    Energy playAndMeasure(int frames = 10) {
        sound.play();
        return run(frames + 3, frames);
    }
    void at(Vec3 p) { box.transform().setPosition(p); }
};

TEST_F(Loopback, APositionalSourceIsLouderOnTheListenersSideItIsOn) {
    sound.setSpatialBlend(1);
    sound.minDistance = 1;
    struct Case {
        const char* what;
        Vec3 source;
        float listenerYaw;
        int side; // -1 left, 1 right, 0 about even
    };
    // Sides are as the listener hears them: with a yaw of 90 it faces +x, so a source at +z is on
    // its left.
    const Case cases[] = {
        {"left of the listener", {-4, 0, 0}, 0, -1},
        {"right of the listener", {4, 0, 0}, 0, 1},
        {"ahead", {0, 0, 4}, 0, 0},
        {"behind", {0, 0, -4}, 0, 0},
        {"left, listener turned round", {-4, 0, 0}, 180, 1},
        {"ahead, listener turned right", {0, 0, 4}, 90, -1},
    };
    sound.play();
    for (const auto& c : cases) {
        at(c.source);
        ear.transform().setRotation(Quat::euler(0, c.listenerYaw, 0));
        const Energy e = run(8, 5);
        // Rules out near silence first, because balance divides by the total. It runs from -1, all
        // left, to 1, all right; multiplying by side makes the expected direction positive for
        // both.
        ASSERT_GT(e.total(), 0.01) << c.what;
        const double balance = (e.right - e.left) / e.total();
        if (c.side == 0)
            EXPECT_NEAR(balance, 0, 0.05) << c.what;
        else
            EXPECT_GT(balance * c.side, 0.3) << c.what << ": left " << e.left << ", right " << e.right;
    }
}

TEST_F(Loopback, TheListenerFollowsItsEntity) {
    sound.setSpatialBlend(1);
    // Straight ahead of a listener at the origin, so the imbalance can come only from moving the
    // ear.
    at({0, 0, 4});
    ear.transform().setPosition({8, 0, 4}); // the source is now 8 m to the left
    const Energy e = playAndMeasure();
    EXPECT_GT(e.left, 2 * e.right);
}

TEST_F(Loopback, DistanceFollowsTheRolloff) {
    sound.setSpatialBlend(1);
    sound.minDistance = 2;
    sound.maxDistance = 10;
    at({0, 0, 2});
    const Energy near = playAndMeasure();
    at({0, 0, 4}); // twice the min distance: half the amplitude, a quarter of the energy
    const Energy logarithmic = run(8, 5);
    EXPECT_NEAR(logarithmic.total() / near.total(), 0.25, 0.03);
    sound.rolloff = Rolloff::Linear;
    // Linear gain is (10 - 6) / (10 - 2) = 0.5, again a quarter of the energy.
    at({0, 0, 6}); // halfway from min to max
    EXPECT_NEAR(run(8, 5).total() / near.total(), 0.25, 0.03);
    at({0, 0, 12}); // past max
    EXPECT_LT(run(8, 5).total(), 1e-9);
}

TEST_F(Loopback, VolumeMixerGroupsAndListenerVolumeScaleTheGain) {
    const Energy full = playAndMeasure();
    ASSERT_GT(full.total(), 0.01);
    EXPECT_NEAR(full.left / full.total(), 0.5, 0.01); // a flat source is centred
    auto music = audio.mixer().addGroup("Music");
    auto radio = audio.mixer().addGroup("Radio", "Music");
    sound.mixerGroup = radio;
    struct Case {
        const char* what;
        float volume, music, master, listener;
        double energy; // relative to full
    };
    // Gains multiply from source through groups and master to listener, and energy is the product
    // squared: 0.5 * 0.5 = 0.25 gives 0.0625.
    const Case cases[] = {
        {"source at half", 0.5f, 1, 1, 1, 0.25},
        {"parent group at half", 1, 0.5f, 1, 1, 0.25},
        {"master and source at half", 0.5f, 1, 0.5f, 1, 0.0625},
        {"listener volume at half", 1, 1, 1, 0.5f, 0.25},
        {"group silent", 1, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        // Each row sets all four gains, so nothing carries over from the row before.
        sound.setVolume(c.volume);
        music->setVolume(c.music);
        audio.mixer().master()->setVolume(c.master);
        audio.setVolume(c.listener);
        EXPECT_NEAR(run(8, 5).total() / full.total(), c.energy, 0.01) << c.what;
    }
    // The last row left this group at 0; without raising it the muted check would pass on that
    // silence alone.
    music->setVolume(1);
    radio->muted = true;
    EXPECT_LT(run(8, 5).total(), 1e-9) << "muted group";
}

// Counts sign changes in the left channel only; a sample of exactly 0 counts as positive. Fewer
// than two stereo pairs give 0.
int zeroCrossings(const std::vector<float>& stereo) {
    int n = 0;
    for (std::size_t i = 2; i < stereo.size(); i += 2)
        n += (stereo[i - 2] < 0) != (stereo[i] < 0);
    return n;
}

TEST_F(Loopback, PitchChangesTheFrequencyHeard) {
    playAndMeasure(3);
    const int normal = zeroCrossings(last);
    EXPECT_NEAR(normal, 2 * 440 * frame, 2); // two crossings a cycle
    sound.setPitch(2);
    // last holds just the final frame, so the earlier ones can take up the new pitch. Expected
    // crossings per frame are 17.6 at pitch 1, 35.2 at 2 and 8.8 at 0.5.
    run(3);
    EXPECT_NEAR(zeroCrossings(last), 2 * normal, 3);
    sound.setPitch(0.5f);
    run(3);
    EXPECT_NEAR(zeroCrossings(last), normal / 2, 2);
}

TEST_F(Loopback, AClipWithoutLoopEndsAndALoopingOneGoesOn) {
    sound.clip = Clip::tone("blip", 440, 0.1f, rate);
    sound.loop = false;
    sound.play();
    EXPECT_GT(run(3).total(), 0.01);
    // The 0.1 s clip fills 5 frames. Three were played above, and the two measured here are the
    // 7th and 8th, past its end.
    EXPECT_LT(run(5, 2).total(), 1e-9) << "past the end of a clip that does not loop";
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_EQ(al->voices(), 0);

    sound.loop = true;
    sound.play();
    run(3);
    EXPECT_GT(run(5).total(), 0.01) << "a looping clip after its length";
    sound.pause();
    // Only the third frame is measured, leaving two for the gain to ramp down.
    EXPECT_LT(run(3, 1).total(), 1e-9) << "paused";
    sound.unpause();
    EXPECT_GT(run(3, 1).total(), 0.01) << "unpaused";
    sound.stop();
    EXPECT_LT(run(3, 1).total(), 1e-9) << "stopped";
    EXPECT_EQ(al->voices(), 0);
}

TEST_F(Loopback, ListenerPauseHoldsSourcesThatDoNotIgnoreIt) {
    auto& other = w.world.createEntity("Menu").add<Sound>();
    other.clip = Clip::tone("menu", 880, 1, rate);
    other.loop = true;
    other.ignoreListenerPause = true;
    // Equal volumes make each source about half the energy, so pausing one should leave about 0.5,
    // inside the 0.3 to 0.7 band below.
    other.setVolume(0.4f);
    sound.setVolume(0.4f);
    other.play();
    const Energy both = playAndMeasure();
    audio.setPaused(true);
    const Energy paused = run(6, 3);
    EXPECT_GT(paused.total(), 0.3 * both.total());
    EXPECT_LT(paused.total(), 0.7 * both.total()) << "only the source that ignores the pause";
}

TEST_F(Loopback, OneShotsOverlapAndLetGoOfTheirVoices) {
    sound.stop();
    sound.playOnce(Clip::tone("click", 660, 0.06f, rate));
    sound.playOnce(Clip::tone("clack", 330, 0.06f, rate), 0.5f);
    EXPECT_EQ(sound.oneShotCount(), 2u);
    // Each one-shot lasts 3 frames: after 2 both still hold a voice, after 5 more both have ended.
    const Energy e = run(2);
    EXPECT_GT(e.total(), 0.01);
    EXPECT_EQ(al->voices(), 2);
    run(5);
    EXPECT_EQ(sound.oneShotCount(), 0u);
    EXPECT_EQ(al->voices(), 0);
}

TEST_F(Loopback, FiltersCutTheirBand) {
    if (!al->hasFilters()) GTEST_SKIP() << "this OpenAL has no EFX filters";
    struct Case {
        const char* what;
        float tone;
        bool low;
        float cutoff;
        double atMost;
    };
    // Each tone lies a factor of ten beyond its cutoff, on the side the filter removes.
    const Case cases[] = {
        {"low-pass at 500 Hz on a 5 kHz tone", 5000, true, 500, 0.2},
        {"high-pass at 2 kHz on a 200 Hz tone", 200, false, 2000, 0.2},
    };
    for (const auto& c : cases) {
        sound.clip = Clip::tone("t", c.tone, 1, rate);
        const Energy open = playAndMeasure(5);
        if (c.low)
            box.add<LowPass>().setCutoff(c.cutoff);
        else
            box.add<HighPass>().setCutoff(c.cutoff);
        const Energy filtered = run(8, 5);
        EXPECT_LT(filtered.total(), c.atMost * open.total()) << c.what;
        // Removed at once, so the next run is unfiltered and the next case does not start with
        // this filter still on the box.
        if (auto* f = box.get<LowPass>()) w.world.destroyImmediate(*f);
        if (auto* f = box.get<HighPass>()) w.world.destroyImmediate(*f);
        EXPECT_NEAR(run(8, 5).total() / open.total(), 1, 0.05) << c.what << ", filter removed";
    }
}

TEST_F(Loopback, SourcesThatCannotBeHeardHoldNoVoice) {
    sound.clip = Clip::silent("placeholder", 1); // a clip without samples plays nothing
    sound.play();
    EXPECT_LT(run(3).total(), 1e-9);
    EXPECT_EQ(al->voices(), 0);
    sound.clip = Clip::tone("a", 440, 1, rate);
    sound.play();
    run(2);
    EXPECT_EQ(al->voices(), 1);
    box.setActive(false);
    run(1);
    EXPECT_EQ(al->voices(), 0);
    box.setActive(true);
    sound.play();
    run(1);
    // box and sound dangle once this is carried out; nothing after it, TearDown included, touches
    // them.
    w.world.destroy(box);
    run(2);
    EXPECT_EQ(al->voices(), 0);
    EXPECT_FALSE(w.world.log().contains("", LogLevel::Error));
}

TEST(SoundMath, DopplerShiftRaisesApproachingAndLowersReceding) {
    const Vec3 ear{0, 0, 0}, still{};
    struct Case {
        const char* what;
        Vec3 listenerVelocity, sourceVelocity;
        float level, shift;
    };
    // The source sits at z = 10 and the listener at 0, so a negative z velocity of the source
    // means approaching: 343.3 / 308.97 = 1.111. The level scales the velocity: 0.5 turns 34.33
    // into 17.165. At 1000 the plain formula would divide by a negative number, and the result is
    // held at 2.
    const Case cases[] = {
        {"source approaching at 34.33 m/s", still, {0, 0, -34.33f}, 1, 343.3f / (343.3f - 34.33f)},
        {"source receding", still, {0, 0, 34.33f}, 1, 343.3f / (343.3f + 34.33f)},
        {"listener approaching", {0, 0, 34.33f}, still, 1, (343.3f + 34.33f) / 343.3f},
        {"half Doppler level", still, {0, 0, -34.33f}, 0.5f, 343.3f / (343.3f - 17.165f)},
        {"no Doppler", still, {0, 0, -34.33f}, 0, 1},
        {"moving across", still, {30, 0, 0}, 1, 1},
        {"faster than sound is held", still, {0, 0, -1000}, 1, 2},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(desktop::dopplerShift(ear, c.listenerVelocity, {0, 0, 10}, c.sourceVelocity, c.level),
                    c.shift, 1e-4f)
            << c.what;
}

} // namespace
} // namespace vl
