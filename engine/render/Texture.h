#pragma once
// Textures and sprites by name: RGBA8 pixel data kept per world, which materials ("mainTexture")
// and UI images (their sprite) name. Content made in code (a ground grid, a cone's stripes)
// registers here; backends upload what they find and re-upload when the version changes.
#include "engine/math/Color.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class World;

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, first row at the bottom
    bool repeat = true;             // wraps outside 0..1 (a sprite clamps)
    bool smooth = true;             // filtered and mipmapped
    unsigned version = 0;           // bump after changing the pixels

    // A texture of one colour.
    static std::shared_ptr<Texture> solid(std::string name, int width, int height, Color c);
    void setPixel(int x, int y, Color c);
    // True when the pixel array matches the size.
    bool consistent() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

class Textures {
public:
    static Textures& of(World& world);
    // Replaces a texture of the same name.
    void add(std::shared_ptr<Texture> texture);
    // Null when no texture has that name.
    std::shared_ptr<const Texture> find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    std::size_t size() const { return byName_.size(); }

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> byName_;
};

} // namespace vl
