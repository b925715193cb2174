#include "game/vehicle/audio/Qelv_AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

vl::Sound* Qelv_AudioSource::NewAudioSource(vl::Entity& owner, const std::string& audioName,
                                            float minDistance, float maxDistance, float volume,
                                            const std::string& clip, bool loop, bool playNow,
                                            bool destroyAfterFinished) {
    auto& world = owner.world();
    vl::Entity* holder = owner.childNamed("All Audio Sources");
    if (!holder) {
        holder = &world.createEntity("All Audio Sources", &owner);
        holder->transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
    }
    auto& e = world.createEntity(audioName, holder);
    e.transform().setLocalPose(vl::Vec3::zero(), vl::Quat::identity());
    auto& source = e.add<vl::Sound>();
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    source.spatialBlend = 1;
    source.setVolume(volume);
    if (!clip.empty()) source.clip = vl::Audio::of(world).clip(clip);
    source.loop = loop;
    if (playNow) source.play();
    if (destroyAfterFinished && source.clip) world.destroy(e, source.clip->length);
    return &source;
}
