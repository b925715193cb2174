/*
 * Encodes pixels as PNG or binary PPM and decodes PNG again. Writing checks the image, builds the
 * whole file in memory, saves it under a temporary name and renames that to the target. Reading
 * collects the header and compressed data from the chunks, inflates them in one go and undoes the
 * row filters. Failures return false with a text in error.
 */
#include "engine/render/ImageFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vl {
namespace {

// PNG stores integers with the high byte first: 1280 becomes 00 00 05 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

std::uint32_t getU32(const std::uint8_t* p) {
    // Widened before shifting, since a byte promoted to signed int could overflow at 24 bits.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& body) {
    putU32(out, static_cast<std::uint32_t>(body.size()));
    // The length counts the body alone, while the checksum covers type and body, so its range
    // starts here, after the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    const auto crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    putU32(out, static_cast<std::uint32_t>(crc));
}

constexpr std::array<std::uint8_t, 8> pngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool encodePng(const ImagePixels& img, std::vector<std::uint8_t>& out) {
    const std::size_t row = static_cast<std::size_t>(img.width) * img.channels;
    std::vector<std::uint8_t> raw;
    // Every row carries one leading filter byte: a 4 pixel RGB row takes 13 bytes.
    raw.reserve((row + 1) * img.height);
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0); // no filter
        const auto* src = img.data.data() + row * y;
        raw.insert(raw.end(), src, src + row);
    }
    // The worst-case size goes in as the buffer's capacity; compress2 replaces it with the real
    // size, hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
        return false;
    packed.resize(packedSize);
    out.assign(pngSignature.begin(), pngSignature.end());
    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(img.width));
    putU32(header, static_cast<std::uint32_t>(img.height));
    // Bit depth 8, colour type 6 for RGBA or 2 for RGB, then compression, filter and interlace
    // methods, all 0.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(img.channels == 4 ? 6 : 2), 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return true;
}

bool endsWithPng(const std::filesystem::path& p) {
    auto ext = p.extension().string();
    // Lower-cased so that ".PNG" counts too. The unsigned char parameter matters because tolower
    // is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

} // namespace

bool writeImageFile(const std::filesystem::path& path, const ImagePixels& img, std::string& error) {
    // The exact size match lets the encoders below walk the data without bounds checks.
    if (img.width <= 0 || img.height <= 0 || (img.channels != 3 && img.channels != 4) ||
        img.data.size() != static_cast<std::size_t>(img.width) * img.height * img.channels) {
        error = "image has no pixels or the wrong size";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (endsWithPng(path)) {
        if (!encodePng(img, bytes)) {
            error = "PNG compression failed";
            return false;
        }
    } else {
        const std::string head =
            "P6\n" + std::to_string(img.width) + " " + std::to_string(img.height) + "\n255\n";
        bytes.assign(head.begin(), head.end());
        // Steps by the channel count but copies three bytes, as PPM has no alpha; an RGBA image
        // loses it.
        for (std::size_t i = 0; i < img.data.size(); i += img.channels)
            bytes.insert(bytes.end(), img.data.begin() + i, img.data.begin() + i + 3);
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Written beside the target and renamed, so a full disk never leaves half a picture.
    auto temp = path;
    temp += ".part";
    {
        // The inner scope closes the stream before the rename, which some platforms refuse on an
        // open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Pushes buffered bytes out now, so that a failed write shows in the stream state before
        // the target is replaced.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            error = "cannot write " + path.string() + " (disk full?)";
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

// The dimensions in img are overwritten while the header is parsed, so its contents are meaningful
// only when this returns true.
bool readPngFile(const std::filesystem::path& path, ImagePixels& img, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < 8 || !std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin())) {
        error = "not a PNG file";
        return false;
    }
    std::vector<std::uint8_t> packed;
    int depth = 0, type = -1, interlace = 0;
    // Twelve bytes surround each body: length, type and checksum.
    for (std::size_t p = 8; p + 12 <= bytes.size();) {
        const std::uint32_t len = getU32(&bytes[p]);
        // The loop condition guarantees at least 12 bytes remain, so the subtraction cannot wrap,
        // whereas adding len to p might on a narrow size type. A truncated chunk ends the scan and
        // the later checks decide.
        if (len > bytes.size() - p - 12) break;
        const char* kind = reinterpret_cast<const char*>(&bytes[p + 4]);
        const std::uint8_t* body = &bytes[p + 8];
        if (std::memcmp(kind, "IHDR", 4) == 0 && len >= 13) {
            img.width = static_cast<int>(getU32(body));
            img.height = static_cast<int>(getU32(body + 4));
            depth = body[8], type = body[9], interlace = body[12];
        } else if (std::memcmp(kind, "IDAT", 4) == 0) {
            // One zlib stream may be split over several IDAT chunks, so the bodies are joined in
            // file order before inflating.
            packed.insert(packed.end(), body, body + len);
        }
        p += 12 + len;
    }
    // Without a header chunk depth is still 0 and the file is rejected here. The side limit keeps
    // the buffers below to about 1 GiB each.
    if (depth != 8 || (type != 2 && type != 6) || interlace != 0 || img.width <= 0 || img.height <= 0 ||
        img.width > 16384 || img.height > 16384) {
        error = "unsupported PNG (only 8-bit RGB or RGBA)";
        return false;
    }
    img.channels = type == 6 ? 4 : 3;
    const std::size_t row = static_cast<std::size_t>(img.width) * img.channels;
    std::vector<std::uint8_t> raw((row + 1) * img.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // A stream that inflates to more than the expected size fails in uncompress, and a shorter one
    // fails the size comparison.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        error = "corrupt PNG data";
        return false;
    }
    img.data.assign(row * img.height, 0);
    const int bpp = img.channels;
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t filter = raw[(row + 1) * y];
        const std::uint8_t* src = &raw[(row + 1) * y + 1];
        std::uint8_t* dst = &img.data[row * y];
        const std::uint8_t* up = y > 0 ? &img.data[row * (y - 1)] : nullptr;
        for (std::size_t x = 0; x < row; ++x) {
            // Neighbours are the bytes to the left, above and above-left, one whole pixel apart
            // horizontally, and 0 outside the image. They come from already decoded output, so
            // rows and bytes have to be processed in order.
            const int a = x >= static_cast<std::size_t>(bpp) ? dst[x - bpp] : 0;
            const int b = up ? up[x] : 0;
            const int c = up && x >= static_cast<std::size_t>(bpp) ? up[x - bpp] : 0;
            int pred = 0;
            switch (filter) {
            case 0:
                pred = 0;
                break;
            case 1:
                pred = a;
                break;
            case 2:
                pred = b;
                break;
            case 3:
                pred = (a + b) / 2;
                break;
            case 4: {
                // Paeth filter: picks the neighbour closest to a + b - c, with ties going to a,
                // then b. For a = 100, b = 50, c = 60 the distances are 10, 40 and 30, so a is
                // used.
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                break;
            }
            default:
                error = "corrupt PNG filter";
                return false;
            }
            // The sum wraps modulo 256 as the format requires: 250 + 10 gives 4.
            dst[x] = static_cast<std::uint8_t>(src[x] + pred);
        }
    }
    return true;
}

} // namespace vl
