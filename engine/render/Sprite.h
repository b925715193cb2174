#pragma once
// A sprite: a named region of a texture (by name from Textures, Texture.h), with its pivot and
// slicing borders. An image may also name a whole texture as its sprite.
#include "engine/math/Vec2.h"
#include "engine/math/Vec4.h"

#include <string>

namespace vl {

struct Sprite {
    std::string name;
    std::string texture; // a texture's name in Textures
    // The region in texture pixels: x, y of its lower-left corner, width, height (z, w). A
    // width or height of 0 takes the whole texture.
    Vec4 rect{0, 0, 0, 0};
    Vec2 pivot{0.5f, 0.5f}; // within the region, 0..1
    // Edges kept unscaled when the sprite is drawn sliced: left, bottom, right, top, in pixels.
    Vec4 border{0, 0, 0, 0};
    float pixelsPerUnit = 100;
};

} // namespace vl
