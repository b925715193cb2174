/*
 * Turns the vehicle's state into sound once per frame: VehicleFrame reads engine, gear, wheel,
 * exhaust and speed values from the root and sets volume and pitch on sources that MakeSource
 * creates on demand. Lasting sources are kept in their record and in allAudioSources, while
 * one-shots remove themselves. Disabling saves which listed sources were active and switches them
 * off; enabling puts those states back by index, so the list and the saved states must keep the
 * same length and order. Crash, deflate and inflate sounds are started by separate calls, not by
 * the frame step.
 */
#include "game/vehicle/audio/Qelv_Audio.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Wheel.h"
#include "engine/time/Routine.h"
#include "game/vehicle/audio/Qelv_AudioSource.h"
#include "game/vehicle/others/Qelv_Exhaust.h"
#include "game/vehicle/others/Qelv_Exhausts.h"
#include "game/vehicle/others/Qelv_Nos.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

#include <algorithm>
#include <cmath>

using vl::math::clamp01;
using vl::math::lerp;

namespace {
// (value - from) / width, with a band of no width read as a step at `from`.
float bandFraction(float value, float from, float width) {
    // The result is not clamped, so the caller does that. 4000 in a band from 2000 with width 4000
    // gives 0.5.
    if (width > 0) return (value - from) / width;
    return value >= from ? 1.0f : 0.0f;
}
} // namespace

// With the low layer from Reset (0 to 3000 rpm, volume 0 to 0.55), 1500 rpm gives 0.275 and 3000
// gives 0.55; 4500 is half a band above the top and gives 0.275 again, and from 6000 on the layer
// is silent.
float Qelv_Audio::EngineSound::Volume(float rpm) const {
    const float width = maxRPM - minRPM;
    float v = lerp(minVolume, maxVolume, clamp01(bandFraction(rpm, minRPM, width)));
    if (rpm >= maxRPM) {
        // At exactly maxRPM the fade is 0, so a band of no width still has full volume there and
        // falls silent just above it.
        const float fade = width > 0 ? (rpm - maxRPM) / width : (rpm > maxRPM ? 1.0f : 0.0f);
        v = lerp(v, 0.0f, clamp01(fade));
    }
    return v;
}

bool Qelv_Audio::RegisterSlot(Qelv_CarController& root) {
    root.SetAudio(this);
    return true;
}

void Qelv_Audio::Reset() {
    auto* s = QelvSettings();
    // The new elements carry the header's defaults, so fields not set below, such as minVolume and
    // localPosition, keep them. This also brings the layers back after DisableEngineSounds.
    engineSounds = std::make_unique<std::vector<EngineSound>>(4);
    struct Layer {
        std::string on, off;
        float minRPM, maxRPM, maxVolume;
    };
    // The ranges overlap, so one layer rises while another fades. The last one, idle, peaks at 800
    // rpm and is silent from 1600. Without settings the ranges stay but the clip names are empty,
    // and Engine then makes no sources for the layers.
    const Layer layers[4] = {
        {s ? s->engineLowClipOn : "", s ? s->engineLowClipOff : "", 0, 3000, 0.55f},
        {s ? s->engineMedClipOn : "", s ? s->engineMedClipOff : "", 2000, 6000, 0.65f},
        {s ? s->engineHighClipOn : "", s ? s->engineHighClipOff : "", 6000, 8000, 0.75f},
        {s ? s->engineIdleClipOn : "", s ? s->engineIdleClipOff : "", 0, 800, 0.75f},
    };
    for (int i = 0; i < 4; ++i) {
        auto& e = (*engineSounds)[static_cast<std::size_t>(i)];
        e.audioClipOn = layers[i].on;
        e.audioClipOff = layers[i].off;
        e.minDistance = 10;
        e.maxDistance = 200;
        e.minPitch = 0.85f;
        e.maxPitch = 1.65f;
        e.minRPM = layers[i].minRPM;
        e.maxRPM = layers[i].maxRPM;
        e.maxVolume = layers[i].maxVolume;
    }
    // Each record goes back to its own defaults, such as volume 0.1 for wind, with no clips and no
    // source reference. This has to come before the clips are filled in below, and it happens even
    // without settings.
    engineStart = {};
    gearboxSound = {};
    crashSound = {};
    reverseSound = {};
    windSound = {};
    brakeSound = {};
    nosSound = {};
    turboSound = {};
    exhaustFlameSound = {};
    blowSound = {};
    wheelDeflateSound = {};
    wheelInflateSound = {};
    wheelFlatSound = {};
    if (!s) return;
    // An empty name leaves the list empty, so HasClip stays false and no source is made for the
    // record.
    auto one = [](SoundRecord& r, const std::string& clip) {
        if (!clip.empty()) r.audioClips = {clip};
    };
    auto many = [](SoundRecord& r, const std::vector<std::string>& clips) {
        if (!clips.empty()) r.audioClips = clips;
    };
    one(engineStart, s->engineStartClip);
    many(gearboxSound, s->gearClips);
    many(crashSound, s->crashClips);
    one(reverseSound, s->reversingClip);
    one(windSound, s->windClip);
    one(brakeSound, s->brakeClip);
    one(nosSound, s->NOSClip);
    many(exhaustFlameSound, s->exhaustFlameClips);
    one(turboSound, s->turboClip);
    one(blowSound, s->blowoutClip);
    one(wheelDeflateSound, s->wheelDeflateClip);
    one(wheelInflateSound, s->wheelInflateClip);
    one(wheelFlatSound, s->wheelFlatClip);
}

void Qelv_Audio::onCreated() {
    Qelv_Component::onCreated();
    // The base disables the component when it finds no vehicle root, and then there is nothing to
    // collect.
    if (enabled()) startRoutine(CollectSourcesLater());
}

vl::Routine Qelv_Audio::CollectSourcesLater() {
    // Sources that other parts make during this wait are found too; those made later are picked up
    // by the collection in onDisabled.
    co_await vl::WaitSeconds{0.1f};
    CollectSources();
}

void Qelv_Audio::CollectSources() {
    auto* root = CarController();
    if (!root) return;
    for (auto* s : root->entity().findAllInChildren<vl::Sound>(true)) {
        // A source must be listed once only. On disable a second entry would read the object after
        // the first entry had switched it off and save false, and on enable that false would be
        // applied last and leave the source inactive.
        const bool known = std::any_of(allAudioSources.begin(), allAudioSources.end(),
                                       [s](const vl::Ref<vl::Sound>& r) { return r.get() == s; });
        if (!known) allAudioSources.push_back(vl::refTo(s));
    }
}

void Qelv_Audio::onDisabled() {
    Qelv_Component::onDisabled();
    // Sources made by the wheels or add-ons after the start are silenced too.
    CollectSources();
    // Every entry starts as false, so a source that is gone still keeps its place and the indices
    // match allAudioSources.
    audioStatesBeforeDisabling.assign(allAudioSources.size(), false);
    for (std::size_t i = 0; i < allAudioSources.size(); ++i) {
        auto* s = allAudioSources[i].get();
        if (!s) continue;
        // The state is read before the switch-off; the other way round every source would be saved
        // as inactive.
        audioStatesBeforeDisabling[i] = s->entity().activeSelf();
        s->entity().setActive(false);
    }
}

void Qelv_Audio::onEnabled() {
    Qelv_Component::onEnabled();
    // States are restored only when they pair one to one with the list. Before the first disable
    // there is no snapshot to apply.
    if (allAudioSources.empty() || allAudioSources.size() != audioStatesBeforeDisabling.size()) return;
    for (std::size_t i = 0; i < allAudioSources.size(); ++i)
        if (auto* s = allAudioSources[i].get()) s->entity().setActive(audioStatesBeforeDisabling[i]);
}

vl::Sound* Qelv_Audio::MakeSource(const std::string& name, vl::Vec3 localPosition, float minDistance,
                                  float maxDistance, float volume, const std::string& clip, bool loop,
                                  bool playNow, bool destroyAfterFinished) {
    auto* root = CarController();
    if (!root) return nullptr;
    auto* s = Qelv_AudioSource::NewAudioSource(audioMixer, root->entity(), name, minDistance, maxDistance,
                                               volume, clip, loop, playNow, destroyAfterFinished);
    // NewAudioSource places the object at the root's world pose, so the offset has to be set
    // afterwards. It is measured from the holder object, which is created without an offset from
    // the root.
    s->transform().setLocalPosition(localPosition);
    // One-shots stay out of the list, since their objects are destroyed after the clip and would
    // leave dead entries behind.
    if (!destroyAfterFinished) allAudioSources.push_back(vl::refTo(s));
    return s;
}

vl::Sound* Qelv_Audio::LoopingSource(SoundRecord& record, const std::string& name) {
    // The record's reference makes this cheap to call every frame: the source is created once, and
    // afterwards the caller only adjusts it.
    if (auto* s = record.audioSource.get()) return s;
    if (!record.HasClip()) return nullptr;
    auto* s = MakeSource(name, record.localPosition, record.minDistance, record.maxDistance, 0,
                         record.audioClips.front(), true, true, false);
    if (s) record.audioSource = vl::refTo(s);
    return s;
}

const std::string& Qelv_Audio::RandomClip(const SoundRecord& record) {
    const int n = static_cast<int>(record.audioClips.size());
    // The record must have at least one clip; the callers check HasClip first.
    return record.audioClips[static_cast<std::size_t>(world().random().range(0, n))];
}

void Qelv_Audio::VehicleFrame() {
    Engine();
    Gearbox();
    Wheels();
    Exhaust();
    Others();
}

void Qelv_Audio::Engine() {
    auto* root = CarController();
    auto* engine = root ? root->Engine() : nullptr;
    if (!engine) return;
    if (engineStart.HasClip()) {
        auto* s = engineStart.audioSource.get();
        if (!s) {
            s = MakeSource("Engine Start AudioSource", engineStart.localPosition, engineStart.minDistance,
                           engineStart.maxDistance, engineStart.maxVolume, engineStart.audioClips.front(),
                           false, false, false);
            if (s) engineStart.audioSource = vl::refTo(s);
        }
        // Tested every frame, so a clip shorter than the starting phase plays again until
        // engineStarting ends.
        if (s && !s->isPlaying() && engine->engineStarting) s->play();
    }
    if (engineSounds) {
        const float rpm = root->engineRPM;
        const float maxRpm = root->maxEngineRPM;
        const float fuel = clamp01(root->fuelInput_V);
        int index = 0;
        for (auto& layer : *engineSounds) {
            // The index counts skipped layers too, so the number in a source's name is its layer's
            // position in the list.
            const std::string suffix = " " + std::to_string(index++);
            if (!layer.audioSourceOn && !layer.audioClipOn.empty())
                if (auto* s = MakeSource("Engine Sound On AudioSource" + suffix, layer.localPosition,
                                         layer.minDistance, layer.maxDistance, 0, layer.audioClipOn, true,
                                         true, false))
                    layer.audioSourceOn = vl::refTo(s);
            if (!layer.audioSourceOff && !layer.audioClipOff.empty())
                if (auto* s = MakeSource("Engine Sound Off AudioSource" + suffix, layer.localPosition,
                                         layer.minDistance, layer.maxDistance, 0, layer.audioClipOff, true,
                                         true, false))
                    layer.audioSourceOff = vl::refTo(s);
            auto* on = layer.audioSourceOn.get();
            auto* off = layer.audioSourceOff.get();
            // A layer needs both its sources. With only one clip set, the source that exists stays
            // at the volume 0 it was made with.
            if (!on || !off) continue;
            // Restarts a loop that has stopped, but only while its object is active, so sources
            // switched off by onDisabled are left alone.
            if (!on->isPlaying() && on->isActiveAndEnabled()) on->play();
            if (!off->isPlaying() && off->isActiveAndEnabled()) off->play();
            // At 4000 of 8000 rpm, with the pitches from Reset (0.85 to 1.65), this gives 1.25. A
            // maximum of 0 gives the lowest pitch instead of a division by zero.
            const float pitch =
                lerp(layer.minPitch, layer.maxPitch, clamp01(maxRpm > 0 ? rpm / maxRpm : 0.0f));
            const float v = layer.Volume(rpm);
            on->setPitch(pitch);
            off->setPitch(pitch);
            // The throttle shares the layer's volume between the two sources: with v 0.4 and fuel
            // 0.25, the on-load one gets 0.1 and the off-load one 0.3, together v again.
            on->setVolume(v * fuel);
            off->setVolume(v * (1 - fuel));
        }
    }
    // The loop keeps running and only its volume follows the charge, as a share of the maximum:
    // half the maximum charge gives half of maxVolume.
    if (auto* s = LoopingSource(turboSound, "Turbo AudioSource"))
        s->setVolume(turboSound.maxVolume * clamp01(engine->maxTurboChargePsi > 0
                                                        ? engine->turboChargePsi / engine->maxTurboChargePsi
                                                        : 0.0f));
    if (blowSound.HasClip()) {
        auto* s = blowSound.audioSource.get();
        if (!s) {
            s = MakeSource("Blow AudioSource", blowSound.localPosition, blowSound.minDistance,
                           blowSound.maxDistance, blowSound.maxVolume, blowSound.audioClips.front(), false,
                           false, false);
            if (s) blowSound.audioSource = vl::refTo(s);
        }
        // turboBlowOut may hold for several frames; waiting for the source to finish keeps the
        // clip from starting anew in each of them.
        if (s && engine->turboBlowOut && !s->isPlaying()) {
            s->clip = vl::Audio::of(world()).clip(RandomClip(blowSound));
            s->play();
        }
    }
}

void Qelv_Audio::Gearbox() {
    auto* root = CarController();
    if (!root || !root->Gearbox()) return;
    // Each shift gets its own source that removes itself after the clip, so quick shifts can
    // overlap instead of cutting each other off.
    if (gearboxSound.HasClip() && lastGear != root->currentGear)
        MakeSource("Gear AudioSource", gearboxSound.localPosition, gearboxSound.minDistance,
                   gearboxSound.maxDistance, gearboxSound.maxVolume, RandomClip(gearboxSound), false, true,
                   true);
    // Stored after the comparison above, which would otherwise never see a change. It is updated
    // without a clip as well.
    lastGear = root->currentGear;
    if (auto* s = LoopingSource(reverseSound, "Reverse AudioSource")) {
        // Only negative speed is heard: -20 gives 0.5, which with the default pitches is 0.9, and
        // from -40 on it stays at 1. Any forward speed clamps to 0 and silences the loop.
        const float t = clamp01(root->speed / -40.0f);
        s->setVolume(t * reverseSound.maxVolume);
        s->setPitch(lerp(reverseSound.minPitch, reverseSound.maxPitch, t));
    }
}

void Qelv_Audio::Wheels() {
    auto* root = CarController();
    if (!root) return;
    const auto& wheels = root->AllWheelColliders();
    if (wheels.empty()) return;
    if (auto* s = brakeSound.audioSource.get() ? brakeSound.audioSource.get()
                                               : LoopingSource(brakeSound, "Brake AudioSource");
        s && s->clip && s->clip->length > 0) {
        auto* front = root->FrontAxle();
        auto* l = front ? front->leftWheelCollider.get() : nullptr;
        auto* r = front ? front->rightWheelCollider.get() : nullptr;
        if (l && r) {
            // The torque the wheels were last given (the wheel clears its own sum each step).
            auto brakeOf = [](Qelv_WheelCollider* w) {
                auto* p = w->WheelCollider();
                return p ? p->brakeTorque() : 0.0f;
            };
            // The share of the front axle's full braking: with a maximum of 1000 per wheel, 500 on
            // both gives 0.5.
            const float b = clamp01(
                front->maxBrakeTorque > 0 ? (brakeOf(l) + brakeOf(r)) / (2 * front->maxBrakeTorque) : 0.0f);
            auto rpmOf = [](Qelv_WheelCollider* w) {
                auto* p = w->WheelCollider();
                return p ? p->rpm() : 0.0f;
            };
            // The mean speed of the two front wheels, full from 50 rpm. It is multiplied with the
            // braking share, so a car held still on the brakes makes no squeal; half braking at 25
            // rpm gives 0.25 of maxVolume.
            const float rr = clamp01((rpmOf(l) + rpmOf(r)) / 2 / 50);
            s->setVolume(lerp(0.0f, brakeSound.maxVolume, clamp01(b * rr)));
        }
    }
    if (wheelFlatSound.HasClip()) {
        // One deflated wheel is enough, and all flat tyres share a single source.
        const bool anyDeflated =
            std::any_of(wheels.begin(), wheels.end(), [](Qelv_WheelCollider* w) { return w && w->deflated; });
        auto* s = wheelFlatSound.audioSource.get();
        if (anyDeflated) {
            if (!s) {
                // The source is made silent and not playing; the next frame that still finds a
                // flat tyre takes the other branch, sets the volume and starts it.
                s = MakeSource("Flat AudioSource", wheelFlatSound.localPosition, 1, 15, 0,
                               wheelFlatSound.audioClips.front(), true, false, false);
                if (s) wheelFlatSound.audioSource = vl::refTo(s);
            } else {
                // 500 rpm gives 0.5 and anything from 1000 up gives 1, in either direction. In the
                // air the volume is 0, but the loop keeps running.
                float v = std::min(std::fabs(root->tractionWheelRPM2EngineRPM * 0.001f), 1.0f);
                if (!root->IsGrounded()) v = 0;
                s->setVolume(v);
                if (!s->isPlaying() && s->isActiveAndEnabled()) s->play();
            }
        } else if (s && s->isPlaying()) {
            s->stop();
        }
    }
}

void Qelv_Audio::Exhaust() {
    auto* root = CarController();
    auto* holder = root ? root->OtherAddonsManager() : nullptr;
    if (!holder) return;
    // The loop never stops between uses; only its volume switches between 0 and maxVolume.
    if (auto* nos = holder->Nos())
        if (auto* s = LoopingSource(nosSound, "NOS AudioSource"))
            s->setVolume(nos->nosInUse ? nosSound.maxVolume : 0);
    auto* exhausts = holder->Exhausts();
    if (!exhausts || !exhaustFlameSound.HasClip()) return;
    const auto& list = exhausts->Exhaust();
    // The first exhaust decides for the whole vehicle, so further exhausts add no pops of their
    // own.
    if (list.empty() || !list.front()) return;
    auto* s = exhaustFlameSound.audioSource.get();
    if (!s) {
        s = MakeSource("Exhaust Flame AudioSource", exhaustFlameSound.localPosition,
                       exhaustFlameSound.minDistance, exhaustFlameSound.maxDistance, 0,
                       RandomClip(exhaustFlameSound), true, true, false);
        if (s) exhaustFlameSound.audioSource = vl::refTo(s);
        // The new source loops at volume 0. If the exhaust is not popping in the next frame it is
        // stopped there, and a later pop starts it with a fresh clip at full volume.
        return;
    }
    const bool popping = list.front()->popping;
    // Acts only on a change: a pop starts a stopped source with a newly drawn clip, and the end of
    // popping stops it. While both agree, the clip loops undisturbed.
    if (!s->isPlaying() && popping) {
        s->clip = vl::Audio::of(world()).clip(RandomClip(exhaustFlameSound));
        s->setVolume(exhaustFlameSound.maxVolume);
        s->play();
    } else if (s->isPlaying() && !popping) {
        s->stop();
    }
}

void Qelv_Audio::Others() {
    auto* root = CarController();
    if (!root) return;
    // At speed 100 with the default maxVolume of 0.1 this gives 0.5 * 0.1 * 0.2 = 0.01; above 200
    // it no longer grows.
    if (auto* s = LoopingSource(windSound, "Wind AudioSource"))
        s->setVolume(std::min(std::fabs(root->speed) / 200.0f, 1.0f) * windSound.maxVolume * 0.2f);
}

void Qelv_Audio::OnCollision(const vl::Contact& collision) {
    if (!crashSound.HasClip()) return;
    // Made at volume 0 because the loudness depends on the impulse and is set just below. Each
    // contact gets its own source, so crashes can overlap.
    auto* s = MakeSource("Crash AudioSource", crashSound.localPosition, crashSound.minDistance,
                         crashSound.maxDistance, 0, RandomClip(crashSound), false, true, true);
    if (!s) return;
    // An impulse of 10000 gives half of maxVolume, and from 20000 on it is full.
    s->setVolume(std::min(collision.impulse.length() / 20000.0f, 1.0f) * crashSound.maxVolume);
    // A contact with no points (a pair that ended) plays where the record places it.
    if (!collision.points.empty()) s->transform().setPosition(collision.points.front().point);
}

void Qelv_Audio::DeflateWheel() {
    if (!wheelDeflateSound.HasClip()) return;
    // Distances and volume are fixed here and in InflateWheel; of the record only the position and
    // the first clip are used.
    MakeSource("Deflate AudioSource", wheelDeflateSound.localPosition, 5, 50, 1,
               wheelDeflateSound.audioClips.front(), false, true, true);
}

void Qelv_Audio::InflateWheel() {
    if (!wheelInflateSound.HasClip()) return;
    MakeSource("Inflate AudioSource", wheelInflateSound.localPosition, 5, 50, 1,
               wheelInflateSound.audioClips.front(), false, true, true);
}

void Qelv_Audio::DisableEngineSounds() {
    if (!engineSounds) return;
    // The objects are destroyed before the reset, because the layers hold the references to them.
    // Afterwards Engine skips its layer block, while engine start, turbo and blow-off sounds go
    // on.
    for (auto& layer : *engineSounds)
        for (auto* s : {layer.audioSourceOn.get(), layer.audioSourceOff.get()})
            if (s) world().destroy(s->entity());
    engineSounds.reset();
}
