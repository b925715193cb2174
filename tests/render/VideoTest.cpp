// The video player model: playback on the game clock, the end event, skipping, audio tracks.
#include "engine/render/RenderLibrary.h"
#include "engine/render/VideoPlayer.h"
#include "tests/core/TestWorld.h"

#include <gtest/gtest.h>
#include <limits>

namespace vl {
namespace {

struct Video : ::testing::Test {
    test::TestWorld w;
    Entity& panel = w.world.createEntity("IntroPanel");
    VideoPlayer& player = panel.add<VideoPlayer>();
    int ends = 0;

    Video() {
        auto intro = std::make_shared<VideoClip>();
        intro->name = "intro";
        intro->length = 1;
        intro->audioTracks = 2;
        RenderLibrary::of(w.world).add(intro);
        EXPECT_TRUE(player.setClip("intro"));
        player.ended.subscribe([this](VideoPlayer&) { ++ends; });
    }
};

TEST_F(Video, PlaysOnTheGameClockAndEndsOnce) {
    player.play();
    w.frames(40, 0.02f); // 0.8 s
    EXPECT_NEAR(player.time(), 0.8f, 1e-4f);
    player.pause();
    w.frames(10, 0.02f);
    EXPECT_NEAR(player.time(), 0.8f, 1e-4f);
    player.play(); // resumes where it paused
    w.world.clock().setTimeScale(0);
    w.frames(10, 0.02f);
    EXPECT_NEAR(player.time(), 0.8f, 1e-4f); // scaled time
    w.world.clock().setTimeScale(1);
    w.frames(20, 0.02f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.isPlaying());
    w.frames(20, 0.02f);
    EXPECT_EQ(ends, 1);
    player.play(); // after the end it starts again from 0
    EXPECT_EQ(player.time(), 0);
    EXPECT_TRUE(player.isPlaying());

    player.loop = true;
    w.frames(125, 0.02f); // 2.5 s: two more ends, still playing
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.5f, 1e-3f);
}

TEST_F(Video, SkipEndsAtOnceAndOnlyOnce) {
    player.skipToEnd(); // not playing: nothing to skip
    EXPECT_EQ(ends, 0);
    player.play();
    w.frames(10, 0.02f);
    player.skipToEnd();
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.isPlaying());
    player.skipToEnd();
    w.frames(60, 0.02f);
    EXPECT_EQ(ends, 1);

    // a looping player goes on from the start after a skip
    player.loop = true;
    player.play();
    player.skipToEnd();
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(player.time(), 0);
}

TEST_F(Video, TrackVolumesClampAndMuteSilences) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float set;
        float expected;
    };
    for (auto c : {Case{0.35f, 0.35f}, Case{1.4f, 1}, Case{-0.3f, 0}, Case{nan, 0}, Case{1, 1}}) {
        player.setTrackVolume(0, c.set);
        EXPECT_EQ(player.trackVolume(0), c.expected) << c.set; // NaN keeps the previous value
    }
    player.setTrackVolume(0, 0.6f);
    EXPECT_EQ(player.audibleTrackVolume(0), 0); // not playing
    player.play();
    EXPECT_FLOAT_EQ(player.audibleTrackVolume(0), 0.6f);
    EXPECT_FLOAT_EQ(player.audibleTrackVolume(1), 1); // untouched tracks play at 1
    EXPECT_EQ(player.audibleTrackVolume(2), 0);       // the clip has two tracks
    player.setTrackMuted(0, true);
    EXPECT_EQ(player.audibleTrackVolume(0), 0);
    EXPECT_FLOAT_EQ(player.trackVolume(0), 0.6f); // muting keeps the volume
    EXPECT_FLOAT_EQ(player.audibleTrackVolume(1), 1);

    player.setTrackVolume(-1, 0.5f);
    player.setTrackMuted(VideoPlayer::maxAudioTracks, true);
    EXPECT_TRUE(w.world.log().contains("no audio track -1", LogLevel::Warning));
    EXPECT_EQ(player.trackVolume(-1), 1);

    // the settings belong to the player, not the clip
    auto other = std::make_shared<VideoClip>();
    other->length = 3;
    other->audioTracks = 1;
    player.setClip(other);
    EXPECT_FALSE(player.isPlaying()); // a new clip stops the player
    EXPECT_TRUE(player.trackMuted(0));
    EXPECT_FLOAT_EQ(player.trackVolume(0), 0.6f);
}

TEST_F(Video, InactiveEntitiesDoNotPlayAndUnknownClipsAreRefused) {
    player.play();
    panel.setActive(false);
    EXPECT_FALSE(player.isPlaying());
    player.play();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(w.world.log().contains("not played: its entity is inactive", LogLevel::Warning));
    panel.setActive(true);

    EXPECT_FALSE(player.setClip("no-such-video"));
    EXPECT_EQ(player.clip()->name, "intro"); // keeps its clip
    EXPECT_TRUE(w.world.log().contains("video/no-such-video", LogLevel::Error));

    auto& bare = w.world.createEntity("bare").add<VideoPlayer>();
    bare.play();
    EXPECT_FALSE(bare.isPlaying());
    EXPECT_TRUE(w.world.log().contains("not played: it has no clip", LogLevel::Warning));
}

} // namespace
} // namespace vl
