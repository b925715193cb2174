#pragma once
// A video player on an entity: a clip by name, play, pause, stop, skip, and the volume and
// mute of each of the clip's audio tracks. Headless like the other presentation models: the
// playback position advances on the game clock (times the speed) and a backend reads the
// state to show frames and play the tracks (times the listener's volume).
//
// Reaching the end of the clip raises `ended`; a looping player then starts again from 0, any
// other stops (and a later play() starts again from 0). A player on an inactive entity does
// not play, and deactivating it stops it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

// What a video file is to the model: its length and how many audio tracks it carries.
struct VideoClip {
    std::string name;
    float length = 0; // seconds
    int audioTracks = 1;
    int width = 0, height = 0;
};

class VideoPlayer : public Copyable<VideoPlayer> {
public:
    static constexpr int maxAudioTracks = 64;

    bool loop = false;
    bool playOnCreate = false;

    // The clip by name from the world's RenderLibrary ("video/<name>.json"); false (logged,
    // the player keeps its clip) when there is none. Changing the clip stops the player.
    bool setClip(std::string_view name);
    void setClip(std::shared_ptr<const VideoClip> clip);
    const std::shared_ptr<const VideoClip>& clip() const { return clip_; }

    // Plays from the current position (from 0 after the end or a stop). Refused with a warning
    // on an inactive entity or without a clip.
    void play();
    void pause();
    // Back to the start, not playing.
    void stop();
    // While playing or paused: skips the rest of the clip, as if it had played to its end
    // (ended is raised). Nothing otherwise.
    void skipToEnd();
    // Moves the position, clamped to the clip.
    void setTime(float seconds);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }
    float speed() const { return speed_; }
    void setSpeed(float s); // 0..10, NaN ignored

    // Per audio track (0 .. maxAudioTracks - 1). A volume is clamped to 0..1 and NaN is
    // ignored; a track number out of range is logged and ignored. Tracks default to volume 1,
    // not muted; the settings are kept when the clip changes.
    void setTrackVolume(int track, float volume);
    float trackVolume(int track) const;
    void setTrackMuted(int track, bool muted);
    bool trackMuted(int track) const;
    // What a track plays at: its volume, or 0 when muted, not playing, paused, inactive, or the
    // clip has no such track.
    float audibleTrackVolume(int track) const;

    // Once each time playback reaches the end of the clip.
    Event<VideoPlayer&> ended;

    // Advances by dt seconds of game time; the player does this each frame.
    void advance(float dt);

protected:
    void onCreated() override;
    void onFrame() override;
    void onDisabled() override;

private:
    struct Track {
        float volume = 1;
        bool muted = false;
    };
    bool validTrack(int track) const;
    Track* track(int track);
    void reachEnd();

    std::shared_ptr<const VideoClip> clip_;
    std::vector<Track> tracks_;
    bool playing_ = false, paused_ = false;
    float time_ = 0, speed_ = 1;
};

} // namespace vl
