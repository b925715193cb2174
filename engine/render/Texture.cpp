/*
 * Builds single-colour textures, writes their pixels and keeps them in a per-world map that
 * lookups by name read.
 */
#include "engine/render/Texture.h"

#include "engine/core/World.h"

#include <algorithm>

namespace vl {

std::shared_ptr<Texture> Texture::solid(std::string name, int width, int height, Color c) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    // A size below 1 becomes 1, so the array sized from it passes consistent(); setPixel() would
    // otherwise drop the writes below.
    t->width = std::max(width, 1);
    t->height = std::max(height, 1);
    t->rgba.resize(static_cast<std::size_t>(t->width) * t->height * 4);
    for (int y = 0; y < t->height; ++y)
        for (int x = 0; x < t->width; ++x)
            t->setPixel(x, y, c);
    return t;
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !consistent()) return;
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    auto* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
}

Textures& Textures::of(World& world) {
    return world.services().obtain<Textures>();
}

void Textures::add(std::shared_ptr<Texture> texture) {
    if (!texture) return;
    // The key is a copy, so changing the texture's name afterwards does not move its entry.
    auto name = texture->name;
    byName_[std::move(name)] = std::move(texture);
}

std::shared_ptr<const Texture> Textures::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

} // namespace vl
