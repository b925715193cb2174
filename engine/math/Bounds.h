#pragma once
// Axis-aligned box given by its centre and half-size (extents).
#include "engine/math/Vec3.h"

namespace vl {

struct Bounds {
    Vec3 center;
    Vec3 extents;

    static constexpr Bounds fromMinMax(Vec3 min, Vec3 max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }

    constexpr Vec3 size() const { return extents * 2.0f; }
    constexpr Vec3 min() const { return center - extents; }
    constexpr Vec3 max() const { return center + extents; }

    // Grow to include the point / the other box.
    void encapsulate(Vec3 point);
    void encapsulate(const Bounds& other);
    // Inclusive of the faces.
    bool contains(Vec3 point) const;
    // True when the boxes overlap or touch.
    bool intersects(const Bounds& other) const;
    // The point of the box nearest to point (point itself when inside).
    Vec3 closestPoint(Vec3 point) const;
    // Squared distance from point to the box; 0 inside.
    float sqrDistance(Vec3 point) const;
    // Grows the size by amount on every axis (the extents by half of it).
    void expand(float amount);
    void expand(Vec3 amount);
};

constexpr bool operator==(const Bounds& a, const Bounds& b) {
    return a.center == b.center && a.extents == b.extents;
}
constexpr bool operator!=(const Bounds& a, const Bounds& b) {
    return !(a == b);
}

} // namespace vl
