#pragma once
// Seedable random numbers for gameplay. The generator is PCG32 (64-bit LCG state, XSH-RR
// output, fixed stream), so a seed gives the same sequence on every machine and build.
// Tests can script the next draws to make random behaviour predictable.
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <vector>

namespace vl {

class Random {
public:
    explicit Random(std::uint32_t seed = 0) { this->seed(seed); }
    // Restarts the generator's sequence; scripted draws are left as they are.
    void seed(std::uint32_t seed);

    // Uniform in [0, 1], both ends included (24-bit resolution).
    float value();
    // Uniform in [min, max], both ends included.
    float range(float min, float max);
    // Uniform integer in [min, max): max excluded; min when max <= min.
    int range(int min, int max);
    // A uniformly chosen element. The list must not be empty: an empty one throws
    // std::out_of_range (a programming error, reported rather than read past the end).
    template <class T> const T& pick(const std::vector<T>& items) {
        if (items.empty()) throw std::out_of_range("Random::pick called with an empty list");
        const std::size_t limit = items.size() > 0x7fffffffu ? 0x7fffffffu : items.size();
        return items[static_cast<std::size_t>(range(0, static_cast<int>(limit)))];
    }

    // Uniform inside (or on) the unit sphere / circle.
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    // Uniform on the unit sphere's surface.
    Vec3 onUnitSphere();

    // The next value() / float range() calls return these in order (each clamped to 0..1;
    // range maps v to min + v * (max - min)); then draws come from the generator again.
    void scriptFloats(std::vector<float> values);
    // The next int range() calls return these in order, each clamped into [min, max - 1]
    // (min when max <= min). Each call uses up one scripted value.
    void scriptInts(std::vector<int> values);

    // The raw generator output (not scripted).
    std::uint32_t nextUint();

private:
    std::uint64_t state_ = 0;
    std::deque<float> scriptedFloats_;
    std::deque<int> scriptedInts_;
};

} // namespace vl
