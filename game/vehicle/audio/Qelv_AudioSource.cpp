#include "game/vehicle/audio/Qelv_AudioSource.h"

#include "engine/core/World.h"

Qelv_SoundSource* Qelv_AudioSource::NewAudioSource(vl::Entity& owner, const std::string& audioName,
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
    auto& source = e.add<Qelv_SoundSource>();
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    source.volume = volume;
    source.clip = clip;
    source.loop = loop;
    source.destroyAfterFinished = destroyAfterFinished;
    if (playNow) source.Play();
    return &source;
}
