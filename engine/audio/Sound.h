#pragma once
// A sound source on an entity: clip, volume, pitch, looping, 3-D settings and a mixer group.
// Playback position advances on the game clock (times the pitch), or on the unscaled frame
// time for sources that set `unscaledTime` (music: a time scale for slow motion or a frozen
// game does not change its pace); a source that does not loop stops at the end of its clip.
// A source on an inactive entity is silent: it does not play, and deactivating it stops it.
// Listener pause freezes sources that do not ignore it, whatever their time base.
//
// Volumes are linear 0..1: a source's volume is clamped there (NaN is ignored), and what is
// heard is that volume times its mixer groups' and, unless ignored, the listener's volume
// (also 0..1), so a stored option above 1 never amplifies.
#include "engine/audio/Clip.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {

class MixerGroup;

enum class Rolloff { Logarithmic, Linear };

class Sound : public Copyable<Sound> {
public:
    std::shared_ptr<Clip> clip;
    bool loop = false;
    bool playOnCreate = false;
    bool mute = false;
    float spatialBlend = 0; // 0 flat, 1 fully positional
    float minDistance = 1;
    float maxDistance = 500;
    float dopplerLevel = 1;
    Rolloff rolloff = Rolloff::Logarithmic;
    std::shared_ptr<MixerGroup> mixerGroup;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    bool unscaledTime = false;
    int priority = 128;

    float volume() const { return volume_; }
    void setVolume(float v);
    float pitch() const { return pitch_; }
    void setPitch(float p) { pitch_ = p; }
    void setSpatialBlend(float b);

    // From the start of the clip. Refused with a warning on an inactive entity.
    void play();
    void stop();
    void pause();
    void unpause();
    // An overlapping play of a clip at a volume scale; does not change `clip`.
    void playOnce(std::shared_ptr<Clip> oneShot, float volumeScale = 1);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Position in the clip, seconds.
    float time() const { return time_; }
    void setTime(float seconds);
    // One-shots still sounding, oldest first; each has an id that is new for every playOnce.
    struct OneShot {
        std::shared_ptr<Clip> clip;
        float volumeScale;
        float time;
        std::uint64_t id;
    };
    std::size_t oneShotCount() const { return oneShots_.size(); }
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    // Counts the calls of play() that started the clip: a backend restarts its voice when this
    // changes.
    std::uint64_t playCount() const { return playCount_; }

    // What the listener hears: volume x mixer chain x listener volume (unless ignored);
    // 0 when muted, stopped or inactive.
    float audibleVolume() const;

    // Advances by dt seconds of game time; the source does this each frame.
    void advance(float dt);
    // True while the listener's pause holds this source still.
    bool frozenByListener() const;

protected:
    void onCreated() override;
    void onFrame() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    float volume_ = 1, pitch_ = 1;
    bool playing_ = false, paused_ = false;
    float time_ = 0;
    std::uint64_t playCount_ = 0, oneShotIds_ = 0;
    std::vector<OneShot> oneShots_;
};

// Filters on the entity's sources, as state for the backend.
class LowPass : public Copyable<LowPass> {
public:
    float cutoff = 5000; // Hz, 10..22000
    float resonance = 1;
    void setCutoff(float hz);
};

class HighPass : public Copyable<HighPass> {
public:
    float cutoff = 5000;
    float resonance = 1;
    void setCutoff(float hz);
};

// Where the world is heard from: its entity's position and rotation (the last one to become
// active wins). Pause and volume are the world's (see Audio).
class Listener : public Copyable<Listener> {
protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
};

} // namespace vl
