/*
 * Draws the gamepad button icons as textures in code, one set for each of two icon families, under
 * the names that Qelv_GamepadIcons gives them. A shape is a yes-or-no test on a square from -1 to
 * 1; draw applies it to each pixel and paints the hits in one colour on a clear background.
 * Register pairs shapes with names and does its work once per world.
 */
#include "game/content/GamepadIconSprites.h"

#include "engine/render/Texture.h"
#include "game/vehicle/ui/Qelv_GamepadIcons.h"

#include <cmath>
#include <functional>

namespace {
using Shape = std::function<bool(float x, float y)>; // x, y in -1..1

std::shared_ptr<vl::Texture> draw(const std::string& name, vl::Color colour, const Shape& inside) {
    const int n = GamepadIconSprites::size;
    auto t = vl::Texture::solid(name, n, n, vl::Color::clear());
    // Without wrapping, filtering at an edge does not blend in pixels from the opposite side.
    t->repeat = false;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres, which keeps shapes symmetric: for a 64-pixel icon, x = 0
            // gives -0.984 and x = 63 gives 0.984.
            const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
            if (inside(u, v)) t->setPixel(x, y, colour);
        }
    return t;
}

bool disc(float x, float y, float r) {
    return x * x + y * y <= r * r;
}
bool ring(float x, float y) {
    const float d = std::sqrt(x * x + y * y);
    return d <= 0.9f && d >= 0.55f;
}
bool cross(float x, float y) {
    return (std::fabs(x) < 0.3f && std::fabs(y) < 0.9f) || (std::fabs(y) < 0.3f && std::fabs(x) < 0.9f);
}
} // namespace

void GamepadIconSprites::Register(vl::World& world) {
    auto& textures = vl::Textures::of(world);
    // The icons are all added together, so finding this one means the whole set is there.
    if (textures.has("xbox_buttonSouth")) return;
    const vl::Color grey{0.85f, 0.85f, 0.85f, 1};
    struct Family {
        Qelv_GamepadIcons::GamepadIcons set;
        vl::Color south, north, east, west;
    };
    // The four colours are positional: south, north, east, west.
    const Family families[] = {
        {Qelv_GamepadIcons::GamepadIcons::Named("xbox_"),
         {0.2f, 0.75f, 0.2f, 1},
         {0.95f, 0.8f, 0.1f, 1},
         {0.9f, 0.2f, 0.2f, 1},
         {0.2f, 0.4f, 0.95f, 1}},
        {Qelv_GamepadIcons::GamepadIcons::Named("ps4_"),
         {0.35f, 0.55f, 0.95f, 1},
         {0.2f, 0.8f, 0.6f, 1},
         {0.95f, 0.35f, 0.4f, 1},
         {0.9f, 0.5f, 0.8f, 1}},
    };
    const Shape face = [](float x, float y) { return disc(x, y, 0.85f); };
    const Shape small = [](float x, float y) { return disc(x, y, 0.45f); };
    const Shape bar = [](float x, float y) { return std::fabs(y) < 0.35f && std::fabs(x) < 0.9f; };
    const Shape trigger = [](float x, float y) { return std::fabs(x) < 0.5f && y > -0.9f && y < 0.7f; };
    const Shape pad = [](float x, float y) { return cross(x, y); };
    const Shape stick = [](float x, float y) { return ring(x, y); };
    const Shape press = [](float x, float y) { return ring(x, y) || disc(x, y, 0.3f); };
    // Keeps the part of the cross beyond 0.3 in one direction. For (-1, 0) the test is -x > 0.3,
    // which leaves the left arm; a dx of 0 selects the y test, where up is +y.
    const auto arm = [](float dx, float dy) {
        return Shape(
            [dx, dy](float x, float y) { return cross(x, y) && (dx ? x * dx > 0.3f : y * dy > 0.3f); });
    };
    for (const auto& f : families) {
        const auto& s = f.set;
        textures.add(draw(s.buttonSouth, f.south, face));
        textures.add(draw(s.buttonNorth, f.north, face));
        textures.add(draw(s.buttonEast, f.east, face));
        textures.add(draw(s.buttonWest, f.west, face));
        textures.add(draw(s.startButton, grey, small));
        textures.add(draw(s.selectButton, grey, small));
        textures.add(draw(s.leftTrigger, grey, trigger));
        textures.add(draw(s.rightTrigger, grey, trigger));
        textures.add(draw(s.leftShoulder, grey, bar));
        textures.add(draw(s.rightShoulder, grey, bar));
        textures.add(draw(s.dpad, grey, pad));
        textures.add(draw(s.dpadUp, grey, arm(0, 1)));
        textures.add(draw(s.dpadDown, grey, arm(0, -1)));
        textures.add(draw(s.dpadLeft, grey, arm(-1, 0)));
        textures.add(draw(s.dpadRight, grey, arm(1, 0)));
        textures.add(draw(s.leftStick, grey, stick));
        textures.add(draw(s.rightStick, grey, stick));
        textures.add(draw(s.leftStickPress, grey, press));
        textures.add(draw(s.rightStickPress, grey, press));
    }
}
