#pragma once
// Sound through OpenAL Soft: the world's active sources each frame, heard from its listener.
//
// Every playing source (and each of its one-shots) gets an OpenAL voice with its clip's samples
// (clips without samples play nothing). Gain is the source's audible volume (volume x mixer
// groups x listener volume); pitch is the source's pitch times its Doppler shift, worked out
// here from the source's and the listener's movement between frames and the source's Doppler
// level. A source with a spatial blend of 0.5 or more is positional, with OpenAL's clamped
// inverse distance model for logarithmic roll-off and its clamped linear model for linear
// roll-off (reference distance = min distance, up to max distance); a smaller blend plays flat.
// Low- and high-pass filters on the source's entity become an EFX filter (low-pass, high-pass
// or both as a band-pass) set by the filter's gain at EFX's reference frequencies (5 kHz for
// the high band, 250 Hz for the low band) as a one-pole filter with that cut-off would give it;
// resonance is not modelled. Without EFX the source's gain is multiplied by those gains
// instead. Positions and directions are turned from the engine's left-handed axes into
// OpenAL's right-handed ones by negating z.
//
// Each backend has its own context and makes it current (for its thread, where OpenAL offers
// that) before it touches OpenAL, so several can live in one process.
#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/math/Vec3.h"

#include <memory>
#include <string>
#include <vector>

namespace vl::desktop {

struct FilterGains {
    float low = 1;  // at 250 Hz
    float high = 1; // at 5 kHz
};
// The gains a one-pole low-pass and high-pass with these cut-offs give at the two reference
// frequencies; a missing or disabled filter passes everything.
FilterGains filterGains(const LowPass* low, const HighPass* high);

// The factor a source's pitch is multiplied by for its movement relative to the listener (speed
// of sound 343.3 m/s, velocities in m/s); 1 at a Doppler level of 0, held within 0.5..2.
float dopplerShift(Vec3 listenerPosition, Vec3 listenerVelocity, Vec3 sourcePosition, Vec3 sourceVelocity,
                   float level);

class OpenAlAudio : public AudioBackend {
public:
    // The default output device; null with the reason when there is none.
    static std::shared_ptr<OpenAlAudio> open(std::string& error);
    // A device that plays nowhere: render() hands back what it would have played, as
    // interleaved stereo floats (left, right) at the given rate, without HRTF or output limiter
    // so that it stays proportional to the gains. For tests.
    static std::shared_ptr<OpenAlAudio> openLoopback(int frequency, std::string& error);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    const char* name() const override { return "openal"; }
    void mix(World& world) override;

    // Loopback devices only (empty otherwise): the next frames of output.
    std::vector<float> render(int frames);

    const std::string& deviceName() const;
    bool hasFilters() const;
    // OpenAL voices sounding or paused now.
    int voices() const;

    struct Impl;

private:
    explicit OpenAlAudio(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace vl::desktop
