#pragma once
// Sound sources of a vehicle, kept under a child "All Audio Sources" of the vehicle root.
// Stand-in until the audio module lands: a source is a plain data record (clip, volume, pitch,
// looping, playing) that tests read back; the audio module will play it.
#include "engine/core/Component.h"
#include "engine/core/Entity.h"

#include <string>

class Qelv_SoundSource : public vl::Component {
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    float minDistance = 1;
    float maxDistance = 500;
    bool loop = false;
    bool playing = false;
    bool destroyAfterFinished = false;
    void Play() { playing = true; }
    void Stop() { playing = false; }
};

class Qelv_AudioSource {
public:
    static Qelv_SoundSource* NewAudioSource(vl::Entity& owner, const std::string& audioName, float minDistance,
                                            float maxDistance, float volume, const std::string& clip,
                                            bool loop, bool playNow, bool destroyAfterFinished);
};
