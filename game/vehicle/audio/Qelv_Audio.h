#pragma once
// The vehicle's sounds: four blended engine layers (on-load and off-load), engine start, gear
// shifts, crashes, reversing whine, wind, brake squeal, turbo and blow-off, NOS, exhaust pops,
// and wheel deflate, inflate and flat-tyre sounds. Each source is made the first time its sound
// needs it (a record without a clip makes none), under the root's "All Audio Sources".
#include "engine/audio/Sound.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
struct Contact;
class MixerGroup;
} // namespace vl

class Qelv_Audio : public Qelv_Component {
public:
    struct EngineSound {
        vl::Ref<vl::Sound> audioSourceOn, audioSourceOff;
        std::string audioClipOn, audioClipOff;
        vl::Vec3 localPosition{0, 0, 1.5f};
        float minPitch = 0.1f, maxPitch = 1;
        float minRPM = 600, maxRPM = 8000;
        float minDistance = 10, maxDistance = 200;
        float minVolume = 0, maxVolume = 1;
        // Volume of the layer at an rpm: minVolume at minRPM up to maxVolume at maxRPM, then fading
        // to silence over one band width above it. A band of no width is a step at maxRPM.
        float Volume(float rpm) const;
    };
    // The fields every other sound shares.
    struct SoundRecord {
        vl::Ref<vl::Sound> audioSource;
        std::vector<std::string> audioClips;
        vl::Vec3 localPosition{0, 0, 0};
        float minDistance = 10, maxDistance = 100;
        float maxVolume = 1;
        bool HasClip() const { return !audioClips.empty() && !audioClips.front().empty(); }
    };
    struct EngineStart : SoundRecord {
        EngineStart() { localPosition = {0, 0, 1.5f}; }
    };
    struct GearboxSound : SoundRecord {
        GearboxSound() { minDistance = 1, maxDistance = 10; }
    };
    struct CrashSound : SoundRecord {};
    struct ReverseSound : SoundRecord {
        float minPitch = 0.8f, maxPitch = 1;
    };
    struct WindSound : SoundRecord {
        WindSound() { maxVolume = 0.1f; }
    };
    struct BrakeSound : SoundRecord {
        BrakeSound() { maxVolume = 0.25f; }
    };
    struct NosSound : SoundRecord {};
    struct TurboSound : SoundRecord {
        TurboSound() { localPosition = {0, 0, 1.5f}; }
    };
    struct ExhaustFlameSound : SoundRecord {
        ExhaustFlameSound() { localPosition = {0, -0.5f, -2}; }
    };
    struct BlowSound : SoundRecord {
        BlowSound() { localPosition = {0, 0, -1.5f}, minDistance = 1, maxDistance = 20, maxVolume = 0.2f; }
    };
    struct DeflateSound : SoundRecord {
        DeflateSound() { localPosition = {0, 0, 1}, maxDistance = 20; }
    };
    struct InflateSound : SoundRecord {
        bool lastInflate = true;
    };
    struct FlatSound : SoundRecord {};

    std::shared_ptr<vl::MixerGroup> audioMixer;
    // Null after DisableEngineSounds: no engine layer plays again.
    std::unique_ptr<std::vector<EngineSound>> engineSounds = std::make_unique<std::vector<EngineSound>>(4);
    EngineStart engineStart;
    GearboxSound gearboxSound;
    int lastGear = 0;
    CrashSound crashSound;
    ReverseSound reverseSound;
    WindSound windSound;
    BrakeSound brakeSound;
    NosSound nosSound;
    TurboSound turboSound;
    ExhaustFlameSound exhaustFlameSound;
    BlowSound blowSound;
    DeflateSound wheelDeflateSound;
    InflateSound wheelInflateSound;
    FlatSound wheelFlatSound;
    std::vector<vl::Ref<vl::Sound>> allAudioSources;
    std::vector<bool> audioStatesBeforeDisabling;

    // The template set-up: four engine layers (low, medium, high, idle) and every other sound's
    // clip from the settings asset.
    void Reset();
    void OnCollision(const vl::Contact& collision);
    void DeflateWheel();
    void InflateWheel();
    void DisableEngineSounds();
    void Reload() override {}

    Qelv_StepOrder VehicleStepOrder() const override { return Qelv_StepOrder::Other; }
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    void Engine();
    void Gearbox();
    void Wheels();
    void Exhaust();
    void Others();
    // A new source for this vehicle at a local position, registered in allAudioSources.
    vl::Sound* MakeSource(const std::string& name, vl::Vec3 localPosition, float minDistance,
                          float maxDistance, float volume, const std::string& clip, bool loop, bool playNow,
                          bool destroyAfterFinished);
    // The record's looping source, made playing at volume 0 on first use; null without a clip.
    vl::Sound* LoopingSource(SoundRecord& record, const std::string& name);
    const std::string& RandomClip(const SoundRecord& record);
    void CollectSources();
    vl::Routine CollectSourcesLater();
};
