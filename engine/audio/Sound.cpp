/*
 * Each source keeps its own playback state, which onFrame moves forward through advance() and
 * audibleVolume() turns into a loudness for the backend. The enable, disable and destroy hooks
 * keep the Audio service's lists of active sources and listeners in step, and do nothing there
 * while no such service exists.
 */
#include "engine/audio/Sound.h"
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

#include <algorithm>

namespace vl {

void Sound::setVolume(float v) {
    if (!std::isnan(v)) volume_ = math::clamp01(v);
}
void Sound::setSpatialBlend(float b) {
    if (!std::isnan(b)) spatialBlend = math::clamp01(b);
}

void Sound::play() {
    if (!isActiveAndEnabled()) {
        world().log().warning("sound " + displayName() + " not played: its entity is inactive");
        return;
    }
    // Without a clip the source ends up stopped and rewound, and the unchanged count starts no new
    // voice.
    playing_ = clip != nullptr;
    paused_ = false;
    time_ = 0;
    if (playing_) ++playCount_;
}

void Sound::stop() {
    playing_ = paused_ = false;
    time_ = 0;
    oneShots_.clear();
}

void Sound::pause() {
    if (playing_) paused_ = true;
}

void Sound::unpause() {
    paused_ = false;
}

void Sound::playOnce(std::shared_ptr<Clip> oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    // The id counter is not reset by stop(), so ids are not reused within a source.
    oneShots_.push_back({std::move(oneShot), volumeScale < 0 ? 0 : volumeScale, 0, ++oneShotIds_});
}

void Sound::setTime(float seconds) {
    // With no clip the length is 0, so the position can only be 0.
    const float len = clip ? clip->length : 0;
    time_ = math::clamp(seconds, 0.0f, len);
}

bool Sound::frozenByListener() const {
    return !ignoreListenerPause && Audio::of(world()).paused();
}

float Sound::audibleVolume() const {
    if (mute || !isActiveAndEnabled() || (!playing_ && oneShots_.empty()) || paused_ || frozenByListener())
        return 0;
    // For example 0.5 with a group at 0.5 and a listener at 0.8 gives 0.2. The scale of each
    // one-shot is not included.
    float v = volume_;
    if (mixerGroup) v *= mixerGroup->effectiveVolume();
    if (!ignoreListenerVolume) v *= Audio::of(world()).volume();
    return v;
}

void Sound::advance(float dt) {
    if (dt <= 0 || frozenByListener()) return;
    // A negative pitch counts as 0: the position holds still and does not run backwards.
    const float step = dt * std::max(pitch_, 0.0f);
    for (auto& s : oneShots_)
        s.time += step;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length; });
    if (!playing_ || paused_ || !clip) return;
    time_ += step;
    if (time_ < clip->length) return;
    // The length test keeps the loop below from subtracting 0 forever. The overshoot is kept: with
    // a 2 s clip, 4.5 becomes 2.5, then 0.5.
    if (loop && clip->length > 0) {
        while (time_ >= clip->length)
            time_ -= clip->length;
    } else {
        playing_ = false;
        time_ = 0;
    }
}

void Sound::onCreated() {
    if (playOnCreate) play();
}

void Sound::onFrame() {
    const auto& clock = world().clock();
    advance(unscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime());
}

void Sound::onEnabled() {
    // Enables can happen while the world's systems run (a contact hook making a source), so
    // the audio is not installed from here; when it is made later it finds this source itself.
    if (auto* audio = world().services().get<Audio>()) audio->noteSoundActive(*this);
}

void Sound::onDisabled() {
    // Runs whether or not the audio exists, so re-enabling does not resume old playback.
    stop();
    if (auto* audio = world().services().get<Audio>()) audio->noteSoundInactive(*this);
}

void Sound::onDestroyed() {
    // Also covers a source that was listed but destroyed before its own enable ran.
    if (auto* audio = world().services().get<Audio>()) audio->noteSoundInactive(*this);
}

void Listener::onEnabled() {
    if (auto* audio = world().services().get<Audio>()) audio->noteListenerActive(*this);
}

void Listener::onDisabled() {
    if (auto* audio = world().services().get<Audio>()) audio->noteListenerInactive(*this);
}

void Listener::onDestroyed() {
    // Erasing a listener that onDisabled already removed changes nothing.
    if (auto* audio = world().services().get<Audio>()) audio->noteListenerInactive(*this);
}

void LowPass::setCutoff(float hz) {
    cutoff = math::clamp(hz, 10.0f, 22000.0f);
}
void HighPass::setCutoff(float hz) {
    cutoff = math::clamp(hz, 10.0f, 22000.0f);
}

} // namespace vl
