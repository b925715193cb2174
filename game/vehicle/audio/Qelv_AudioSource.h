#pragma once
// Makes sound sources for an object, kept under its direct child "All Audio Sources" (made on
// first use). Used by the vehicle's sounds, the wheels' ground sounds and the garage's one-shots.
#include "engine/audio/Sound.h"
#include "engine/core/Entity.h"

#include <memory>
#include <string>

namespace vl {
class MixerGroup;
}

class Qelv_AudioSource {
public:
    // A new source at the owner's world pose. Both distances 0 make it flat (2-D), else it is
    // positional. playNow plays it at once; destroyAfterFinished removes its object after the
    // clip's length (at once without a clip). An empty clip name gives a source without a clip.
    static vl::Sound* NewAudioSource(std::shared_ptr<vl::MixerGroup> audioMixer, vl::Entity& owner,
                                     const std::string& audioName, float minDistance, float maxDistance,
                                     float volume, const std::string& clip, bool loop, bool playNow,
                                     bool destroyAfterFinished);
    static vl::Sound* NewAudioSource(vl::Entity& owner, const std::string& audioName, float minDistance,
                                     float maxDistance, float volume, const std::string& clip, bool loop,
                                     bool playNow, bool destroyAfterFinished);
    // Filters on the source's object; nothing when the source is missing.
    static void NewHighPassFilter(vl::Sound* source, float frequency, int level);
    static void NewLowPassFilter(vl::Sound* source, float frequency);
};
