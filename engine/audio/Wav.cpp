/*
 * Converts between WAV bytes and interleaved float samples. readWav checks the size, loads the
 * file and hands it to decodeWav, which walks the chunks, has readFormat validate the format and
 * then converts each sample with sampleAt. The checks in readFormat are what the later arithmetic
 * relies on: sampleAt and the frame division do not test their input again. encodeWav goes the
 * other way and writes one fixed layout, a 44-byte header followed by the samples.
 */
#include "engine/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace vl {
namespace {

constexpr std::uint16_t formatPcm = 1, formatFloat = 3, formatExtensible = 0xFFFE;
constexpr std::uintmax_t maxFileBytes = 64u << 20;

// Bytes are combined by shifts, so the result does not depend on the machine's byte order or on
// alignment. The top byte is widened to unsigned first, because shifting it as an int could reach
// the sign bit.
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

struct Format {
    std::uint16_t tag = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
};

// Takes the chunk's body without its 8-byte header. The byte rate at offset 8 is not read.
Result<Format> readFormat(std::span<const std::uint8_t> chunk) {
    if (chunk.size() < 16) return Result<Format>::failure("format chunk too short");
    Format f;
    f.tag = le16(chunk.data());
    f.channels = le16(chunk.data() + 2);
    f.rate = le32(chunk.data() + 4);
    f.blockAlign = le16(chunk.data() + 12);
    f.bits = le16(chunk.data() + 14);
    if (f.tag == formatExtensible) {
        // the sub-format GUID's first two bytes carry the plain format tag
        if (chunk.size() < 26) return Result<Format>::failure("extensible format chunk too short");
        // Replacing the tag here lets the checks below treat plain and extensible files alike.
        f.tag = le16(chunk.data() + 24);
    }
    if (f.tag != formatPcm && f.tag != formatFloat)
        return Result<Format>::failure("unsupported sample format " + std::to_string(f.tag));
    if (f.channels < 1 || f.channels > 2)
        return Result<Format>::failure(std::to_string(f.channels) + " channels (mono or stereo only)");
    if (f.rate < 1000 || f.rate > 192000)
        return Result<Format>::failure("sample rate " + std::to_string(f.rate) + " Hz out of range");
    const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    if ((f.tag == formatPcm && !pcmBits) || (f.tag == formatFloat && f.bits != 32))
        return Result<Format>::failure(std::to_string(f.bits) + "-bit samples are not supported");
    // Stereo 16-bit must give 2 * 16 / 8 = 4. As channels and bits are already known to be
    // non-zero, a block size that passes is at least 1, and decodeWav can divide by it.
    if (f.blockAlign != f.channels * f.bits / 8) return Result<Format>::failure("inconsistent block size");
    return f;
}

// Reads bits / 8 bytes at p, so the caller must make sure that they exist.
float sampleAt(const std::uint8_t* p, const Format& f) {
    if (f.tag == formatFloat) {
        float v;
        const std::uint32_t bits = le32(p);
        std::memcpy(&v, &bits, 4);
        // NaN and infinities become silence, so they cannot spread through later mixing.
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    switch (f.bits) {
    case 8:
        // Unsigned bytes have their midpoint at 128: 0 gives -1, 128 gives 0 and 255 gives about
        // 0.992.
        return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
        return static_cast<float>(static_cast<std::int16_t>(le16(p))) / 32768.0f;
    case 24: {
        // The three bytes go into the top of the word so that the sign lands in bit 31; the shift
        // right by 8 then extends it. FF FF FF becomes -256, then -1.
        const std::int32_t v =
            static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<std::uint32_t>(p[2]) << 24));
        return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default:
        return static_cast<float>(static_cast<std::int32_t>(le32(p))) / 2147483648.0f;
    }
}

} // namespace

Result<WavData> decodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4))
        return Result<WavData>::failure("not a WAV file");
    std::optional<Format> format;
    std::size_t at = 12;
    // Each pass needs a full 8-byte chunk header; fewer leftover bytes end the walk.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* head = bytes.data() + at;
        const std::size_t size = le32(head + 4);
        const std::size_t body = at + 8;
        // Sizes are compared with the bytes left, not added to the position first, so a huge
        // declared size cannot wrap around.
        const std::size_t available = bytes.size() - body;
        if (!std::memcmp(head, "fmt ", 4)) {
            if (size > available) return Result<WavData>::failure("truncated format chunk");
            auto f = readFormat(bytes.subspan(body, size));
            if (!f) return Result<WavData>::failure(f.error());
            format = *f;
        } else if (!std::memcmp(head, "data", 4)) {
            if (!format) return Result<WavData>::failure("data before format");
            if (size > available) return Result<WavData>::failure("truncated data chunk");
            WavData out;
            out.frequency = static_cast<int>(format->rate);
            out.channels = format->channels;
            const std::size_t width = format->bits / 8;
            // Dividing by the block size first drops a partial last frame: 10 bytes of 16-bit
            // stereo make 2 frames, so 4 samples, and the last 2 bytes are ignored.
            const std::size_t count = size / format->blockAlign * format->channels;
            out.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                out.samples[i] = sampleAt(bytes.data() + body + i * width, *format);
            return out;
        }
        if (size > available) break;
        // Other chunks are skipped, with a pad byte after an odd size: a 5-byte body starting at
        // 20 puts the next header at 26.
        at = body + size + (size & 1);
    }
    return Result<WavData>::failure("no audio data");
}

Result<WavData> readWav(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Result<WavData>::failure("cannot read");
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > maxFileBytes) return Result<WavData>::failure("file larger than 64 MiB");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Result<WavData>::failure("cannot read");
    return decodeWav(bytes);
}

std::vector<std::uint8_t> encodeWav(const WavData& data, int bits) {
    // Every value of bits other than 8 selects 16-bit output.
    const std::uint32_t width = bits == 8 ? 1 : 2;
    const auto dataBytes = static_cast<std::uint32_t>(data.samples.size() * width);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(s[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto channels = static_cast<std::uint32_t>(data.channels);
    const auto rate = static_cast<std::uint32_t>(data.frequency);
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
    // data header make 36, plus data and padding. The data size leaves out the pad byte. Three
    // mono 8-bit samples give sizes 40 and 3 in a 48-byte file.
    text("RIFF"), u32(36 + dataBytes + (dataBytes & 1)), text("WAVE"), text("fmt "), u32(16), u16(formatPcm),
        u16(channels), u32(rate), u32(rate * channels * width), u16(channels * width), u16(width * 8),
        text("data"), u32(dataBytes);
    for (float s : data.samples) {
        const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Maps -1, 0 and 1 to 1, 128 and 255.
        if (width == 1)
            out.push_back(static_cast<std::uint8_t>(std::clamp(std::lround(c * 127.0f) + 128, 0l, 255l)));
        else
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    if (dataBytes & 1) out.push_back(0); // chunks are padded to even sizes
    return out;
}

} // namespace vl
