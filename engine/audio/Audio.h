#pragma once
// The world's audio: listener pause and volume, the mixer, clips by name and the backend.
// Clips load from assets: "audio/<name>.json" ({"length": s} or {"tone": hz, "length": s}) or
// "audio/<name>.wav" (decoded into samples, see Wav.h). A missing or corrupt clip is null and
// logged once per request.
#include "engine/audio/Clip.h"
#include "engine/core/World.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class Sound;
class Listener;

class MixerGroup {
public:
    MixerGroup(std::string name, std::shared_ptr<MixerGroup> parent)
        : name_(std::move(name)), parent_(std::move(parent)) {}
    const std::string& name() const { return name_; }
    const std::shared_ptr<MixerGroup>& parent() const { return parent_; }
    // Linear 0..1.
    float volume() const { return volume_; }
    void setVolume(float v);
    // Decibels, -80 (silent) .. 20.
    float volumeDb() const;
    void setVolumeDb(float db);
    bool muted = false;
    // This group times every parent.
    float effectiveVolume() const;

private:
    std::string name_;
    std::shared_ptr<MixerGroup> parent_;
    float volume_ = 1;
};

class Mixer {
public:
    Mixer();
    std::shared_ptr<MixerGroup> master() const { return master_; }
    // Adds a group under a parent (master by default); the existing group of that name is
    // returned as is.
    std::shared_ptr<MixerGroup> addGroup(std::string name, std::string_view parent = "Master");
    std::shared_ptr<MixerGroup> group(std::string_view name) const;
    // False when there is no such group.
    bool setVolume(std::string_view group, float linear);
    bool setVolumeDb(std::string_view group, float db);
    float volume(std::string_view group) const;

private:
    std::shared_ptr<MixerGroup> master_;
    std::map<std::string, std::shared_ptr<MixerGroup>, std::less<>> groups_;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Called at the end of every frame with the world's state.
    virtual void mix(World& world) = 0;
};

// Plays nothing; counts the sources that would be heard in the last frame.
class HeadlessAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "headless"; }
    void mix(World& world) override;
    int audibleSources() const { return audible_; }

private:
    int audible_ = 0;
};

class Audio {
public:
    explicit Audio(World& world) : world_(world) {}
    static Audio& of(World& world);

    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    float volume() const { return volume_; }
    void setVolume(float v);

    Mixer& mixer() { return mixer_; }
    std::shared_ptr<Clip> clip(std::string_view name);
    // Registers a clip under its name (synthesised clips, tests).
    void addClip(std::shared_ptr<Clip> clip);

    AudioBackend& backend() { return *backend_; }
    void setBackend(std::shared_ptr<AudioBackend> b) { backend_ = std::move(b); }

    // The sources that are active and enabled, in the order they became so: only these can be
    // heard, and backends read them each frame without walking the whole world.
    const std::vector<Sound*>& activeSounds() const { return activeSounds_; }
    void noteSoundActive(Sound& s);
    void noteSoundInactive(Sound& s) { std::erase(activeSounds_, &s); }

    // Where the world is heard from: the listener that became active last, or null (backends
    // then hear from the origin, facing +z).
    Listener* listener() const;
    void noteListenerActive(Listener& l);
    void noteListenerInactive(Listener& l) { std::erase(activeListeners_, &l); }

private:
    std::shared_ptr<Clip> load(std::string_view name);
    World& world_;
    bool paused_ = false;
    float volume_ = 1;
    Mixer mixer_;
    std::map<std::string, std::shared_ptr<Clip>, std::less<>> clips_;
    std::shared_ptr<AudioBackend> backend_ = std::make_shared<HeadlessAudioBackend>();
    std::vector<Sound*> activeSounds_;
    std::vector<Listener*> activeListeners_;
};

} // namespace vl
