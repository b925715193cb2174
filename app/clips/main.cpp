// Makes the game's sound clips from a few lines of synthesis each and writes them as WAV files:
//   vorlane-clips assets/audio
// The repository ships what this writes; the same program writes the same bytes every run.
// Effects are 8 kHz mono 16-bit, music 8 kHz mono 8-bit. Loops are whole periods of every
// partial (or cross-faded noise), so that they repeat without a click.
#include "engine/audio/Wav.h"
#include "engine/math/Random.h"
#include "engine/math/Scalar.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds every clip in memory as float samples, then scales and encodes them one by one. Small
// generators (engine, noise, tone, tune) produce samples at this one rate, and mix, shape and
// loopable combine them, so that each clip is a nested expression in clips(). Samples may pass 1
// along the way, since nothing is clamped until main brings loud clips down. Times are in seconds
// and become sample counts through this rate. Noise depends only on its seed and arguments, so the
// order of the clips does not affect their sound.
constexpr int rate = 8000;
using Samples = std::vector<float>;

// The count is cut to whole samples: 0.5 s gives 4000.
Samples blank(float seconds) {
    return Samples(static_cast<std::size_t>(seconds * rate), 0.0f);
}
float at(std::size_t i) {
    return static_cast<float>(i) / rate;
}
float sine(float hz, float t) {
    return std::sin(2 * vl::math::pi * hz * t);
}

// Harmonics of an engine firing at `hz`: the odd ones strong, under a pulse of the same rate.
Samples engine(float hz, float seconds, int harmonics, float level) {
    Samples s = blank(seconds);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = at(i);
        float v = 0;
        // Harmonic h has amplitude 1/h when odd and half of that when even: 1, 0.25, 0.33, 0.125
        // and so on.
        for (int h = 1; h <= harmonics; ++h)
            v += sine(hz * h, t) / static_cast<float>(h) * (h % 2 ? 1.0f : 0.5f);
        // The pulse swings between 0.5 and 1 at half of hz, so a clip loops cleanly only when hz /
        // 2 times its length is whole: 36 Hz over 0.5 s gives 9 periods.
        const float pulse = 0.75f + 0.25f * sine(hz / 2, t);
        s[i] = level * pulse * v / 1.8f;
    }
    return s;
}

// White noise through a one-pole low-pass (0..1: 1 passes everything), seeded per clip.
Samples noise(float seconds, float smoothing, std::uint32_t seed, float level) {
    // A generator local to the call keeps each clip independent of the others.
    vl::Random random(seed);
    Samples s = blank(seconds);
    float y = 0;
    for (auto& v : s) {
        // Each step moves y by the fraction `smoothing` towards a new random value, so y stays
        // within -1 to 1 and `level` bounds the result. Smaller fractions sound duller and also
        // quieter.
        y += smoothing * (random.range(-1.0f, 1.0f) - y);
        v = level * y;
    }
    return s;
}

// The last `fade` seconds folded over the start, so that the clip loops smoothly.
Samples loopable(Samples s, float fade = 0.05f) {
    const auto n = static_cast<std::size_t>(fade * rate);
    // The faded start and the removed tail must not overlap, so a clip this short is returned
    // unchanged.
    if (s.size() <= 2 * n) return s;
    for (std::size_t i = 0; i < n; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(n);
        // At i = 0 the tail has full weight, and its first sample is the one that followed the
        // last sample kept, so the seam is continuous. The clip gets shorter by the fade: 0.55 s
        // becomes 0.5 s.
        s[i] = s[i] * w + s[s.size() - n + i] * (1 - w);
    }
    s.resize(s.size() - n);
    return s;
}

// The longer input sets the length, with the shorter one counting as silence after its end. The
// sum is not limited here.
Samples mix(Samples a, const Samples& b) {
    if (b.size() > a.size()) a.resize(b.size(), 0.0f);
    for (std::size_t i = 0; i < b.size(); ++i)
        a[i] += b[i];
    return a;
}

// The envelope receives the time in seconds from the start of the clip and returns a gain.
Samples shape(Samples s, const std::function<float(float)>& envelope) {
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= envelope(at(i));
    return s;
}

Samples tone(float hz, float seconds, float level, float vibratoHz = 0, float vibratoDepth = 0) {
    Samples s = blank(seconds);
    float phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The phase is summed step by step because the frequency changes with the vibrato;
        // computing it as hz times t would make the wave jump. With 880 Hz and a depth of 25, the
        // pitch moves between 855 and 905 Hz.
        phase += 2 * vl::math::pi * (hz + vibratoDepth * sine(vibratoHz, at(i))) / rate;
        s[i] = level * std::sin(phase);
    }
    return s;
}

float decay(float t, float seconds) {
    return std::exp(-t / seconds);
}

// A tune: notes (semitones from A3, -99 for a rest) of equal length over a bass note per bar.
Samples tune(const std::vector<int>& notes, const std::vector<int>& bass, float noteSeconds) {
    Samples s;
    // `bass` must not be empty, and the number of notes must be a multiple of its size, or the bar
    // index below runs past its end. Here 16 notes over 4 bass notes give 4 per bar.
    const std::size_t perBar = notes.size() / bass.size();
    for (std::size_t n = 0; n < notes.size(); ++n) {
        Samples note = blank(noteSeconds);
        // Twelve semitones double the frequency: 0 is 220 Hz and 12 is 440 Hz. A rest yields 0,
        // which the `lead > 0` test below turns into silence; without it the square wave would sit
        // at -1.
        const float lead = notes[n] == -99 ? 0 : 220 * std::pow(2.0f, static_cast<float>(notes[n]) / 12);
        const float low = 110 * std::pow(2.0f, static_cast<float>(bass[n / perBar]) / 12) / 2;
        for (std::size_t i = 0; i < note.size(); ++i) {
            // t restarts with each note, for the lead and for the 60 Hz thump on even notes. The
            // bass adds the time since its bar began, 0.5 s at the third note, so it sounds
            // unbroken through the bar.
            const float t = at(i);
            const float square = sine(lead, t) > 0 ? 1.0f : -1.0f;
            note[i] = (lead > 0 ? 0.22f * square * decay(t, noteSeconds * 0.6f) : 0) +
                      0.3f * sine(low, static_cast<float>(n % perBar) * noteSeconds + t) +
                      (n % 2 == 0 ? 0.25f * sine(60, t) * decay(t, 0.05f) : 0);
        }
        s.insert(s.end(), note.begin(), note.end());
    }
    return s;
}

struct Made {
    std::string name;
    Samples samples;
    // Sample width passed to the encoder; the music entries set 8.
    int bits = 16;
};

std::vector<Made> clips() {
    std::vector<Made> c;
    // engine layers by rpm band, on (throttle) and off (coasting): whole periods in 0.5 s
    const struct {
        const char* band;
        float hz;
    } bands[] = {{"Idle", 36}, {"Low", 56}, {"Med", 84}, {"High", 124}};
    // The throttle variant has more harmonics and a higher level than the coasting one, at the
    // same pitch.
    for (const auto& b : bands) {
        c.push_back({std::string("Engine") + b.band + "On", engine(b.hz, 0.5f, 9, 0.8f)});
        c.push_back({std::string("Engine") + b.band + "Off", engine(b.hz, 0.5f, 4, 0.5f)});
    }
    // A 24 Hz engine throbs 12 times a second until 0.6 s, then drops to a steady 0.3. The 36 Hz
    // engine, the idle pitch, fades in from 0.55 s and is full at 0.675 s, so the two overlap.
    c.push_back(
        {"EngineStart",
         mix(shape(engine(24, 0.9f, 6, 0.6f),
                   [](float t) { return t < 0.6f ? 0.5f + 0.5f * sine(12, t) : 0.3f; }),
             shape(engine(36, 0.9f, 9, 0.8f), [](float t) { return vl::math::clamp01((t - 0.55f) * 8); }))});
    // tyres on the four grounds: a squeal on asphalt, rougher noise on the loose ones
    c.push_back({"SkidAsphalt", loopable(mix(tone(880, 0.55f, 0.35f, 6, 25), noise(0.55f, 0.5f, 1, 0.15f)))});
    c.push_back({"SkidGrass", loopable(noise(0.55f, 0.08f, 2, 0.9f))});
    c.push_back({"SkidSand", loopable(noise(0.55f, 0.25f, 3, 0.6f))});
    c.push_back({"SkidIce", loopable(mix(tone(1400, 0.55f, 0.12f, 3, 40), noise(0.55f, 0.9f, 4, 0.08f)))});
    // a two-note horn, looping while held
    c.push_back({"Horn", shape(mix(engine(400, 0.5f, 5, 0.35f), engine(500, 0.5f, 5, 0.35f)),
                               [](float) { return 1.0f; })});
    // Each noise clip has a seed of its own, here 11 and 12, so the variants differ in more than
    // filtering.
    for (int i = 1; i <= 2; ++i)
        c.push_back({"Crash" + std::to_string(i), mix(shape(noise(0.6f, i == 1 ? 0.6f : 0.35f, 10 + i, 1.0f),
                                                            [](float t) { return decay(t, 0.12f); }),
                                                      shape(tone(i == 1 ? 55.0f : 70.0f, 0.6f, 0.7f),
                                                            [](float t) { return decay(t, 0.15f); }))});
    for (int i = 1; i <= 2; ++i)
        c.push_back({"Gear" + std::to_string(i),
                     mix(shape(noise(0.12f, 0.5f, 20 + i, 0.6f), [](float t) { return decay(t, 0.02f); }),
                         shape(tone(i == 1 ? 180.0f : 150.0f, 0.12f, 0.4f),
                               [](float t) { return decay(t, 0.03f); }))});
    c.push_back({"Wind", loopable(noise(1.05f, 0.04f, 30, 1.0f))});
    c.push_back({"Brake", loopable(tone(2200, 0.55f, 0.3f, 9, 30))});
    c.push_back({"Nos", loopable(noise(0.55f, 0.85f, 31, 0.4f))});
    c.push_back({"Turbo", loopable(mix(tone(1800, 0.55f, 0.2f), noise(0.55f, 0.7f, 32, 0.1f)))});
    // 700 Hz over 0.5 s comes to 350 whole periods, so no cross-fade is applied.
    c.push_back({"Reversing", tone(700, 0.5f, 0.3f)});
    c.push_back({"BlowOff", shape(noise(0.35f, 0.7f, 33, 0.7f), [](float t) { return decay(t, 0.1f); })});
    for (int i = 1; i <= 2; ++i)
        c.push_back({"ExhaustPop" + std::to_string(i),
                     mix(shape(noise(0.1f, 0.3f, 40 + i, 1.0f), [](float t) { return decay(t, 0.02f); }),
                         shape(tone(60.0f * static_cast<float>(i), 0.1f, 0.6f),
                               [](float t) { return decay(t, 0.03f); }))});
    c.push_back(
        {"WheelDeflate", shape(noise(0.6f, 0.9f, 50, 0.6f), [](float t) { return decay(t, 0.25f); })});
    // The sign of a 7.5 Hz sine switches the noise between full and 0.2, giving three puffs in 0.4
    // s.
    c.push_back({"WheelInflate", shape(noise(0.4f, 0.6f, 51, 0.5f),
                                       [](float t) { return sine(7.5f, t) > 0 ? 1.0f : 0.2f; })});
    // fmod restarts the decay every 0.125 s, which makes four thumps in the 0.5 s clip.
    c.push_back({"WheelFlat", shape(noise(0.5f, 0.15f, 52, 0.8f),
                                    [](float t) { return decay(std::fmod(t, 0.125f), 0.02f); })});
    c.push_back({"Indicator", shape(tone(1200, 0.08f, 0.5f), [](float t) { return decay(t, 0.01f); })});
    c.push_back({"Bump", shape(tone(80, 0.15f, 0.8f), [](float t) { return decay(t, 0.04f); })});
    // music: four menu tunes and six driving tunes, 4 s each (16 notes of 0.25 s)
    const std::vector<std::vector<int>> melodies = {
        {0, 3, 7, 10, 12, 10, 7, 3, 0, 3, 7, 12, 15, 12, 7, -99},
        {5, -99, 5, 8, 12, 8, 5, 3, 0, -99, 0, 3, 7, 3, 0, -2},
        {12, 10, 7, 5, 7, 5, 3, 0, 3, 5, 7, 10, 12, -99, 12, -99},
        {0, 7, 12, 7, 0, 7, 12, 15, 3, 10, 15, 10, 2, 9, 14, 9},
        {0, 0, 12, 0, 10, 0, 7, 0, 0, 0, 12, 0, 15, 12, 10, 7},
        {7, 7, 10, 12, 7, 7, 5, 3, 7, 7, 10, 12, 15, 12, 10, 12},
        {0, 12, 0, 12, 3, 15, 3, 15, 5, 17, 5, 17, 7, 19, 7, 19},
        {12, -99, 10, 12, -99, 10, 12, 15, 12, -99, 10, 7, -99, 5, 7, -99},
        {0, 3, 5, 7, 10, 7, 5, 3, 0, 3, 5, 7, 10, 12, 15, 12},
        {19, 15, 12, 7, 19, 15, 12, 7, 17, 14, 10, 5, 17, 14, 10, 5},
    };
    // One bass note per bar; the three lines are reused in turn, so the fourth melody plays over
    // the first again.
    const std::vector<std::vector<int>> basses = {{0, 0, -4, -2}, {5, 0, 3, -2}, {0, -4, -7, -5}};
    for (std::size_t i = 0; i < melodies.size(); ++i) {
        const bool menu = i < 4;
        // Numbering starts at 1 in both groups: index 3 is MenuTrack4, index 4 is DriveTrack1 and
        // index 9 is DriveTrack6.
        c.push_back({(menu ? "MenuTrack" : "DriveTrack") + std::to_string(menu ? i + 1 : i - 3),
                     tune(melodies[i], basses[i % basses.size()], 0.25f), 8});
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: vorlane-clips OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code is not examined: if the folder is unusable, opening the first clip fails and
    // the program returns 1.
    std::filesystem::create_directories(folder, ec);
    for (auto& clip : clips()) {
        float peak = 0;
        for (float s : clip.samples)
            peak = std::max(peak, std::abs(s));
        // Only clips above 0.95 are scaled, so quieter ones keep their level and a silent one
        // never causes a division by zero. A peak of 1.9 halves every sample.
        if (peak > 0.95f)
            for (float& s : clip.samples)
                s *= 0.95f / peak;
        // The samples are moved out here; only the clip's name is used afterwards.
        const auto bytes = vl::encodeWav({rate, 1, std::move(clip.samples)}, clip.bits);
        const auto path = folder / (clip.name + ".wav");
        std::ofstream out(path, std::ios::binary);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()))) {
            std::fprintf(stderr, "vorlane-clips: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("clips written to %s\n", folder.c_str());
    return 0;
}
