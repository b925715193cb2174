/*
 * Finds the main camera and converts points between world and screen. Both directions pass through
 * view space, where z is the distance in front of the camera, and through normalized coordinates
 * from -1 to 1 across the view. Pixel size and aspect are read from the world's Screen on each
 * call, so results follow a resize.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"

#include <cmath>

namespace vl {

Screen& Screen::of(World& world) {
    return world.services().obtain<Screen>();
}

Camera* Camera::main(World& world) {
    for (auto* e : world.findAllByTag("MainCamera"))
        if (e->activeInHierarchy())
            for (auto* c : e->getAll<Camera>())
                if (c->enabled()) return c;
    return nullptr;
}

Vec2 Camera::pixelSize() const {
    const auto& s = Screen::of(world());
    return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

float Camera::aspect() const {
    return Screen::of(world()).aspect();
}

Mat4 Camera::worldToCamera() const {
    const auto& t = transform();
    // view space: camera at the origin looking along +z; scale is ignored
    return Mat4::trs(t.position(), t.rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projection() const {
    if (orthographic) {
        // With size 5 on a 1280x720 screen, h is 5 and w about 8.89.
        const float h = orthographicSize, w = h * aspect();
        return Mat4::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return Mat4::perspective(fieldOfView, aspect(), nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const {
    const Vec3 v = worldToCamera().multiplyPoint3x4(p);
    const Vec2 px = pixelSize();
    Vec2 ndc;
    if (orthographic) {
        ndc = {v.x / (orthographicSize * aspect()), v.y / orthographicSize};
    } else {
        const float f = 1.0f / std::tan(fieldOfView * math::deg2rad * 0.5f);
        // Keeps the division finite for a point in the camera's plane. Negative z keeps its sign,
        // so x and y come out mirrored behind the camera and callers need to look at the returned
        // z.
        const float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
        ndc = {v.x * f / (aspect() * z), v.y * f / z};
    }
    return {(ndc.x * 0.5f + 0.5f) * px.x, (ndc.y * 0.5f + 0.5f) * px.y, v.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    const Vec2 px = pixelSize();
    // Inverse of the mapping above: on a 1280 wide screen, x = 640 gives 0 and x = 1280 gives 1.
    const Vec2 ndc{s.x / px.x * 2 - 1, s.y / px.y * 2 - 1};
    Vec3 view;
    if (orthographic) {
        view = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, s.z};
    } else {
        const float t = std::tan(fieldOfView * math::deg2rad * 0.5f);
        view = {ndc.x * t * aspect() * s.z, ndc.y * t * s.z, s.z};
    }
    const auto& tr = transform();
    // Undoes worldToCamera, which also leaves scale out; applying scale here would break the round
    // trip.
    return tr.position() + tr.rotation() * view;
}

Ray Camera::screenPointToRay(Vec2 s) const {
    const auto& tr = transform();
    if (orthographic) {
        // Orthographic rays are parallel, so the pixel moves the origin across the near plane
        // instead of turning the direction.
        const Vec3 origin = screenToWorldPoint({s.x, s.y, nearClip});
        return {origin, tr.forward()};
    }
    // Any positive depth gives the same direction; at 0 every pixel would collapse onto the camera
    // position.
    const Vec3 through = screenToWorldPoint({s.x, s.y, 1});
    return {tr.position(), (through - tr.position()).normalized()};
}

} // namespace vl
