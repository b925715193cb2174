#pragma once
// Per-world physics settings: gravity, the fixed solver options and the layer collision
// matrix. Lives in world.services(); install() creates it.
#include "engine/core/Layers.h"
#include "engine/math/Vec3.h"

#include <array>
#include <cstdint>

namespace vl {

class PhysicsSettings {
public:
    PhysicsSettings() { matrix_.fill(allLayers); }

    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = 10;
    // A body sleeps after about 2 s below both thresholds.
    float sleepLinearThreshold = 0.05f;  // m/s
    float sleepAngularThreshold = 0.05f; // rad/s
    // The time a body must stay below the thresholds is the solver's own (about 2 s); this
    // field is kept for code that sets it and has no effect.
    float sleepTime = 2.0f;
    // For colliders without a material. Two touching surfaces combine as the geometric mean
    // sqrt(a·b) of their frictions and of their bouncinesses (the value itself when both sides
    // match); the materials' Combine modes are kept as data.
    float defaultFriction = 0.6f;
    float defaultBounciness = 0.0f;

    // Symmetric: whether objects on layers a and b touch (and rays of a see b).
    bool layersCollide(int a, int b) const {
        return a >= 0 && a < 32 && b >= 0 && b < 32 && ((matrix_[a] >> b) & 1u) != 0;
    }
    void setLayersCollide(int a, int b, bool collide);
    // The layers that layer a touches.
    LayerMask collisionMask(int a) const { return a >= 0 && a < 32 ? matrix_[a] : 0; }
    unsigned version() const { return version_; }

private:
    std::array<LayerMask, 32> matrix_{};
    unsigned version_ = 0;
};

inline void PhysicsSettings::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    const LayerMask ba = 1u << b, bb = 1u << a;
    matrix_[a] = collide ? (matrix_[a] | ba) : (matrix_[a] & ~ba);
    matrix_[b] = collide ? (matrix_[b] | bb) : (matrix_[b] & ~bb);
    ++version_;
}

} // namespace vl
