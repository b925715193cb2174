/*
 * Builds a configured sound source as a child of the owner's shared holder object and can add
 * high-pass or low-pass filters to one later. The overload without a mixer group forwards to the
 * full one, so every source is set up in the same place.
 */
#include "game/vehicle/audio/Qelv_AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

vl::Sound* Qelv_AudioSource::NewAudioSource(std::shared_ptr<vl::MixerGroup> audioMixer, vl::Entity& owner,
                                            const std::string& audioName, float minDistance,
                                            float maxDistance, float volume, const std::string& clip,
                                            bool loop, bool playNow, bool destroyAfterFinished) {
    auto& world = owner.world();
    vl::Entity* holder = owner.childNamed("All Audio Sources");
    if (!holder) {
        // Without an offset from the owner, a local position given to a source later counts from
        // the owner itself.
        holder = &world.createEntity("All Audio Sources", &owner);
        holder->transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
    }
    auto& e = world.createEntity(audioName, holder);
    e.transform().setPositionAndRotation(owner.transform().position(), owner.transform().rotation());
    auto& source = e.add<vl::Sound>();
    if (audioMixer) source.mixerGroup = std::move(audioMixer);
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    source.setVolume(volume);
    // Looked up only for a real name; the destroy delay below then has a clip length to use.
    if (!clip.empty()) source.clip = vl::Audio::of(world).clip(clip);
    source.loop = loop;
    source.dopplerLevel = 0.5f;
    source.ignoreListenerPause = false;
    source.ignoreListenerVolume = false;
    source.rolloff = vl::Rolloff::Logarithmic;
    // Both distances have to be 0 for flat sound; 0 and 50 still gives a positional source.
    source.setSpatialBlend(minDistance == 0 && maxDistance == 0 ? 0.0f : 1.0f);
    source.playOnCreate = playNow;
    if (playNow) source.play();
    if (destroyAfterFinished) world.destroy(e, source.clip ? source.clip->length : 0.0f);
    return &source;
}

vl::Sound* Qelv_AudioSource::NewAudioSource(vl::Entity& owner, const std::string& audioName,
                                            float minDistance, float maxDistance, float volume,
                                            const std::string& clip, bool loop, bool playNow,
                                            bool destroyAfterFinished) {
    return NewAudioSource(nullptr, owner, audioName, minDistance, maxDistance, volume, clip, loop, playNow,
                          destroyAfterFinished);
}

void Qelv_AudioSource::NewHighPassFilter(vl::Sound* source, float frequency, int level) {
    if (!source) return;
    // An existing filter is reused, so calling again changes its settings and does not stack a
    // second one.
    auto* f = source->entity().getOrAdd<vl::HighPass>();
    f->setCutoff(frequency);
    f->resonance = static_cast<float>(level);
}

void Qelv_AudioSource::NewLowPassFilter(vl::Sound* source, float frequency) {
    if (!source) return;
    source->entity().getOrAdd<vl::LowPass>()->setCutoff(frequency);
}
