#pragma once
// RIFF WAVE files: reading PCM (8-bit unsigned, 16/24/32-bit signed) and 32-bit float data,
// plain or in the extensible format, mono or stereo; writing 8- or 16-bit PCM. Samples are floats in
// -1..1, interleaved by channel.
#include "engine/audio/Clip.h"
#include "engine/base/Result.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vl {

struct WavData {
    int frequency = 0;
    int channels = 0;
    std::vector<float> samples;
    float length() const {
        return frequency > 0 && channels > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(frequency * channels)
                   : 0.0f;
    }
};

// Decodes a whole file held in memory; the error says what is wrong ("not a WAV file",
// "truncated data chunk", "unsupported sample format 85" ...).
Result<WavData> decodeWav(std::span<const std::uint8_t> bytes);
// Reads and decodes a file; files over 64 MiB are refused.
Result<WavData> readWav(const std::filesystem::path& path);

// A PCM file of the samples (clamped to -1..1), 16-bit unless bits is 8.
std::vector<std::uint8_t> encodeWav(const WavData& data, int bits = 16);

} // namespace vl
