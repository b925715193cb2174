#pragma once
// Makes a vehicle's sound sources, kept under a child "All Audio Sources" of the vehicle root.
#include "engine/audio/Sound.h"
#include "engine/core/Entity.h"

#include <string>

class Qelv_AudioSource {
public:
    // A clip name that is empty gives a source without a clip.
    static vl::Sound* NewAudioSource(vl::Entity& owner, const std::string& audioName, float minDistance,
                                     float maxDistance, float volume, const std::string& clip, bool loop,
                                     bool playNow, bool destroyAfterFinished);
};
