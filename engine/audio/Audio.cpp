/*
 * Keeps one Audio per world, made on first request, with its active sounds and listeners, its
 * clips by name and a tree of mixer groups. A system registered with the world hands each frame's
 * end to the backend's mix, which reads the active sounds back through Audio::of. Clips are loaded
 * from a JSON description or a WAV file when first asked for and then reused.
 */
#include "engine/audio/Audio.h"
#include "engine/store/Assets.h"

#include "engine/audio/Sound.h"
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>

namespace vl {
namespace {

// Shares ownership of the Audio, so it stays alive for as long as this system does.
class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(std::shared_ptr<Audio> audio) : audio_(std::move(audio)) {}
    void onFrameEnd(World& world) override { audio_->backend().mix(world); }

private:
    std::shared_ptr<Audio> audio_;
};

} // namespace

// A NaN is dropped and the old volume kept, since it would otherwise spread to every child through
// effectiveVolume().
void MixerGroup::setVolume(float v) {
    if (!std::isnan(v)) volume_ = math::clamp01(v);
}

// Volumes up to 1e-4 read as -80 dB, which keeps log10 away from zero; 0.5 reads as about -6 dB.
float MixerGroup::volumeDb() const {
    return volume_ <= 1e-4f ? -80.0f : 20.0f * std::log10(volume_);
}

// -20 dB stores 0.1, and -80 dB or less stores exactly 0. Gains above 0 dB end up as 1, because
// the stored volume never exceeds full.
void MixerGroup::setVolumeDb(float db) {
    if (std::isnan(db)) return;
    db = math::clamp(db, -80.0f, 20.0f);
    volume_ = db <= -80 ? 0.0f : math::clamp01(std::pow(10.0f, db / 20.0f));
}

// Multiplies up the parent chain: 0.5 inside a group at 0.5 gives 0.25. A muted ancestor returns 0
// and so silences everything below it.
float MixerGroup::effectiveVolume() const {
    if (muted) return 0;
    return volume_ * (parent_ ? parent_->effectiveVolume() : 1.0f);
}

Mixer::Mixer() : master_(std::make_shared<MixerGroup>("Master", nullptr)) {
    groups_["Master"] = master_;
}

// An existing name returns the old group with its parent unchanged; an unknown parent falls back
// to the master.
std::shared_ptr<MixerGroup> Mixer::addGroup(std::string name, std::string_view parent) {
    if (auto g = group(name)) return g;
    auto p = group(parent);
    auto g = std::make_shared<MixerGroup>(name, p ? p : master_);
    groups_[std::move(name)] = g;
    return g;
}

std::shared_ptr<MixerGroup> Mixer::group(std::string_view name) const {
    auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second;
}

// The result tells whether the group exists, not whether the value was taken: a NaN still returns
// true.
bool Mixer::setVolume(std::string_view name, float linear) {
    auto g = group(name);
    if (g) g->setVolume(linear);
    return g != nullptr;
}

bool Mixer::setVolumeDb(std::string_view name, float db) {
    auto g = group(name);
    if (g) g->setVolumeDb(db);
    return g != nullptr;
}

float Mixer::volume(std::string_view name) const {
    auto g = group(name);
    return g ? g->volume() : 0.0f;
}

// Produces no sound; it only recounts the audible sources from zero.
void HeadlessAudioBackend::mix(World& world) {
    audible_ = 0;
    for (auto* s : Audio::of(world).activeSounds())
        if (s->audibleVolume() > 0) ++audible_;
}

// The first call gathers what is already active, then publishes the service and adds the system;
// later calls return at the first line.
Audio& Audio::of(World& world) {
    if (auto* a = world.services().get<Audio>()) return *a;
    auto a = std::make_shared<Audio>(world);
    // Sources that became active before the world's audio existed.
    for (auto* s : world.findAll<Sound>())
        if (s->isActiveAndEnabled()) a->activeSounds_.push_back(s);
    for (auto* l : world.findAll<Listener>())
        if (l->isActiveAndEnabled()) a->activeListeners_.push_back(l);
    world.services().put<Audio>(a);
    world.addSystem(std::make_shared<AudioSystem>(a));
    return *a;
}

void Audio::noteSoundActive(Sound& s) {
    // A source seen when the audio was made may still get its own enable afterwards.
    if (std::find(activeSounds_.begin(), activeSounds_.end(), &s) == activeSounds_.end())
        activeSounds_.push_back(&s);
}

void Audio::noteListenerActive(Listener& l) {
    if (std::find(activeListeners_.begin(), activeListeners_.end(), &l) == activeListeners_.end())
        activeListeners_.push_back(&l);
}

// The most recently added listener wins; noting one that is already listed does not move it to the
// end.
Listener* Audio::listener() const {
    return activeListeners_.empty() ? nullptr : activeListeners_.back();
}

void Audio::setVolume(float v) {
    if (!std::isnan(v)) volume_ = math::clamp01(v);
}

// A clip with the same name is replaced. std::move is only a cast here, so the name can still be
// read for the key.
void Audio::addClip(std::shared_ptr<Clip> clip) {
    if (clip) clips_[clip->name] = std::move(clip);
}

// Failed loads are not stored, so the next request tries again.
std::shared_ptr<Clip> Audio::clip(std::string_view name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto c = load(name);
    if (c) clips_[std::string(name)] = c;
    return c;
}

// A description under "audio/" takes precedence, and if it is invalid the WAV file is not tried.
std::shared_ptr<Clip> Audio::load(std::string_view name) {
    auto& assets = world_.assets();
    const std::string asset = "audio/" + std::string(name);
    if (assets.exists(asset)) {
        auto json = assets.getJson(asset);
        if (!json) return nullptr;
        const bool hasLength = json->is_object() && json->contains("length") && (*json)["length"].is_number();
        // A missing or non-numeric length becomes -1 and fails the check below, while a length of
        // 0 passes.
        const float length = hasLength ? (*json)["length"].get<float>() : -1.0f;
        if (length < 0) {
            world_.log().error("audio clip " + std::string(name) + ": needs a non-negative \"length\"");
            return nullptr;
        }
        if (json->contains("tone") && (*json)["tone"].is_number())
            return Clip::tone(std::string(name), (*json)["tone"].get<float>(), length);
        return Clip::silent(std::string(name), length);
    }
    auto path = assets.pathOf(asset);
    if (path) {
        auto wav = *path;
        wav.replace_extension(".wav");
        std::error_code ec;
        // With the error code, a file system failure counts as a missing file instead of throwing.
        if (std::filesystem::exists(wav, ec)) {
            auto data = readWav(wav);
            if (!data) {
                world_.log().error("audio clip " + std::string(name) + ": " + data.error());
                return nullptr;
            }
            auto c = std::make_shared<Clip>();
            c->name = std::string(name);
            c->length = data->length();
            c->frequency = data->frequency;
            c->channels = data->channels;
            c->samples = std::move(data->samples);
            return c;
        }
    }
    world_.log().error("audio clip " + std::string(name) + " not found");
    return nullptr;
}

} // namespace vl
