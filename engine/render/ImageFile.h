#pragma once
// Writes pictures: PNG when the path ends in ".png" (deflated with zlib), binary PPM otherwise.
// Pixels are RGB or RGBA bytes, rows from the top.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vl {

struct ImagePixels {
    int width = 0, height = 0;
    int channels = 3; // 3 (RGB) or 4 (RGBA)
    std::vector<std::uint8_t> data;
};

// Creates the parent folder; on failure the text says why and no partial file is left.
bool writeImageFile(const std::filesystem::path& path, const ImagePixels& image, std::string& error);

// Reads back a PNG written by writeImageFile (8-bit RGB or RGBA, not interlaced); used by
// tests and tools to check what was saved.
bool readPngFile(const std::filesystem::path& path, ImagePixels& image, std::string& error);

} // namespace vl
