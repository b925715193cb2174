#pragma once
// Cameras: projection settings and the conversions between world, screen and rays. Screen
// points are pixels with the origin at the bottom-left; a screen point's z is the distance in
// front of the camera.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace vl {

class World;

// The size of the drawing surface (the window, or the headless frame).
struct Screen {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    bool fullScreen = false;
    static Screen& of(World& world);
    float aspect() const { return height > 0 ? static_cast<float>(width) / height : 1.0f; }
};

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
    Vec3 at(float distance) const { return origin + direction * distance; }
};

class Camera : public Copyable<Camera> {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    bool orthographic = false;
    float orthographicSize = 5; // half the view's height in world units
    float depth = 0;            // cameras draw in increasing depth
    bool rendersShadows = true;
    bool postProcessing = true;
    Color background = Color::black();

    // The main camera: the first enabled camera on an active entity tagged "MainCamera".
    static Camera* main(World& world);

    Mat4 worldToCamera() const;
    Mat4 projection() const;
    float aspect() const;
    Vec2 pixelSize() const;

    // x, y in pixels; z the distance along the view direction (negative behind the camera).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // A screen point at distance z in front of the camera, back to the world.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The ray from the camera through a pixel.
    Ray screenPointToRay(Vec2 screen) const;
};

} // namespace vl
