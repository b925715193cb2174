/*
 * Builds WAV files byte by byte and checks that the decoder turns them into the expected samples
 * or refuses them with the right reason. The small writers put and tag feed wavFile, whose output
 * the tests use whole, cut short or with a false data size. A final round trip sends samples
 * through the encoder and back.
 */
#include "engine/audio/Wav.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vl {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low `size` bytes of v, lowest first as WAV stores them: 0x1234 with size 2 becomes
// 0x34, 0x12.
void put(Bytes& b, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Reads exactly four characters, so shorter ids need their padding, as in "fmt " with its trailing
// space.
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A RIFF file with one format chunk (of `fmtSize` bytes, extensible when asked) and a data
// chunk whose size field may lie.
Bytes wavFile(std::uint16_t format, int channels, int bits, const Bytes& data, bool extensible = false,
              std::int64_t claimedDataSize = -1) {
    // Built apart from the file, because the chunk's size has to be written before its contents.
    Bytes fmt;
    put(fmt, extensible ? 0xFFFE : format, 2), put(fmt, channels, 2), put(fmt, 8000, 4);
    // Bytes per second, bytes per frame and bits per sample: 16-bit mono at 8000 Hz gives 16000, 2
    // and 16.
    put(fmt, 8000 * channels * bits / 8, 4), put(fmt, channels * bits / 8, 2), put(fmt, bits, 2);
    if (extensible) {
        // The extension is 22 bytes long: 2 for the valid bits, 4 for the speaker mask and a
        // 16-byte format id, whose first two bytes carry the real format and whose other 14 are
        // zero here.
        put(fmt, 22, 2), put(fmt, bits, 2), put(fmt, 0, 4), put(fmt, format, 2);
        for (int i = 0; i < 14; ++i)
            fmt.push_back(0);
    }
    Bytes b;
    // The RIFF size is left at 0, so the files decode only if the decoder does not rely on it.
    tag(b, "RIFF"), put(b, 0, 4), tag(b, "WAVE");
    // A decoder that forgets the pad byte after the 3-byte chunk would look for the next chunk id
    // one byte too early.
    tag(b, "LIST"), put(b, 3, 4), b.insert(b.end(), {'a', 'b', 'c', 0}); // odd chunk, padded
    tag(b, "fmt "), put(b, static_cast<std::uint32_t>(fmt.size()), 4),
        b.insert(b.end(), fmt.begin(), fmt.end());
    tag(b, "data"),
        put(b, static_cast<std::uint32_t>(claimedDataSize < 0 ? data.size() : claimedDataSize), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(Wav, DecodesEverySampleFormatToTheSameValues) {
    float half = 0.5f;
    std::uint32_t halfBits;
    std::memcpy(&halfBits, &half, 4);
    struct Case {
        const char* what;
        Bytes file;
        int channels;
        std::vector<float> samples;
    };
    Bytes f32;
    put(f32, halfBits, 4), put(f32, 0xBF800000u, 4); // 0.5, -1
    // Integer samples are divided by half their range: 16-bit 0x4000 is 16384 / 32768 = 0.5 and
    // 0x8000 is -1. 8-bit samples are unsigned around 128, so 0xC0 gives (192 - 128) / 128 = 0.5.
    const Case cases[] = {
        {"8-bit unsigned", wavFile(1, 1, 8, {0xC0, 0x00, 0x80}), 1, {0.5f, -1, 0}},
        {"16-bit", wavFile(1, 1, 16, {0x00, 0x40, 0x00, 0x80}), 1, {0.5f, -1}},
        {"24-bit", wavFile(1, 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0x80}), 1, {0.5f, -1}},
        {"32-bit", wavFile(1, 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0x80}), 1, {0.5f, -1}},
        {"32-bit float", wavFile(3, 1, 32, f32), 1, {0.5f, -1}},
        {"stereo 16-bit", wavFile(1, 2, 16, {0x00, 0x40, 0x00, 0x80}), 2, {0.5f, -1}},
        {"extensible 16-bit", wavFile(1, 1, 16, {0x00, 0x40, 0x00, 0x80}, true), 1, {0.5f, -1}},
        {"a trailing half sample is dropped", wavFile(1, 1, 16, {0x00, 0x40, 0x00}), 1, {0.5f}},
    };
    for (const auto& c : cases) {
        auto wav = decodeWav(c.file);
        ASSERT_TRUE(wav) << c.what << ": " << wav.error();
        EXPECT_EQ(wav->frequency, 8000) << c.what;
        EXPECT_EQ(wav->channels, c.channels) << c.what;
        ASSERT_EQ(wav->samples.size(), c.samples.size()) << c.what;
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(wav->samples[i], c.samples[i], 1e-6f) << c.what << " sample " << i;
    }
}

TEST(Wav, RefusesCorruptFilesWithTheReason) {
    const Bytes pcm{0, 0, 0, 0};
    Bytes dataFirst;
    tag(dataFirst, "RIFF"), put(dataFirst, 0, 4), tag(dataFirst, "WAVE"), tag(dataFirst, "data"),
        put(dataFirst, 0, 4);
    Bytes cut = wavFile(1, 1, 16, pcm);
    // The RIFF header takes 12 bytes, the odd chunk 12 and the format header 8, so the format body
    // spans bytes 32 to 47 and the cut leaves half of it.
    cut.resize(40); // inside the format chunk
    Bytes noData = wavFile(1, 1, 16, {});
    // With no samples, the last 8 bytes are the data chunk's header; removing them removes the
    // chunk.
    noData.resize(noData.size() - 8);
    struct Case {
        const char* what;
        Bytes file;
        const char* error;
    };
    // A size of 0xFFFFFFFF would wrap around if it were added to an offset in 32 bits and could
    // then pass for a size that fits.
    const Case cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a WAV file"},
        {"another RIFF type",
         [] {
             Bytes b;
             tag(b, "RIFF"), put(b, 4, 4), tag(b, "AVI ");
             return b;
         }(),
         "not a WAV file"},
        {"compressed samples", wavFile(2, 1, 4, pcm), "unsupported sample format 2"},
        {"three channels", wavFile(1, 3, 16, Bytes(6)), "3 channels"},
        {"12-bit samples", wavFile(1, 1, 12, pcm), "12-bit samples"},
        {"data size past the end", wavFile(1, 1, 16, pcm, false, 1 << 20), "truncated data chunk"},
        {"data size of 4 GiB", wavFile(1, 1, 16, pcm, false, 0xFFFFFFFFll), "truncated data chunk"},
        {"cut inside the format", cut, "truncated format chunk"},
        {"data before format", dataFirst, "data before format"},
        {"no data chunk", noData, "no audio data"},
    };
    for (const auto& c : cases) {
        auto wav = decodeWav(c.file);
        ASSERT_FALSE(wav) << c.what;
        EXPECT_NE(wav.error().find(c.error), std::string::npos) << c.what << ": " << wav.error();
    }
}

TEST(Wav, WritingAndReadingBackKeepsTheSamples) {
    for (int bits : {16, 8}) {
        WavData in{11025, 1, {0.25f, -0.5f, 1.0f, -1.0f, 2.0f}};
        auto out = decodeWav(encodeWav(in, bits));
        ASSERT_TRUE(out) << bits << " bits: " << out.error();
        EXPECT_EQ(out->frequency, 11025);
        EXPECT_EQ(out->channels, 1);
        ASSERT_EQ(out->samples.size(), 5u) << bits << " bits";
        const float expected[] = {0.25f, -0.5f, 1.0f, -1.0f, 1.0f}; // out of range is clamped
        // Allows an error of about one quantization step, which is far coarser at 8 bits.
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(out->samples[i], expected[i], bits == 8 ? 1.0f / 127 : 1.0f / 32767)
                << bits << " bits, " << i;
        EXPECT_NEAR(out->length(), 5.0f / 11025, 1e-9f);
    }
}

} // namespace
} // namespace vl
