#pragma once
// A 1-D animation curve: keys (time, value, tangents) joined by cubic Hermite segments.
// Copying copies the key list; evaluate() never allocates.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace vl {

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per unit time) arriving at and leaving the key.
    float inTangent = 0;
    float outTangent = 0;
};

constexpr bool operator==(const Keyframe& a, const Keyframe& b) {
    return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent &&
           a.outTangent == b.outTangent;
}

class Curve {
public:
    Curve() = default;
    // Keys may come in any order; they are sorted by time (stable for equal times).
    Curve(std::initializer_list<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1).
    static Curve linear(float t0, float v0, float t1, float v1);
    static Curve constant(float t0, float t1, float value);
    // Flat at both ends: eases out of v0 and into v1.
    static Curve easeInOut(float t0, float v0, float t1, float v1);

    // Inserts a key with zero tangents, after any keys at the same time; returns its index.
    std::size_t addKey(float time, float value);
    std::size_t addKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    std::size_t size() const { return keys_.size(); }

    // Value at time t: Hermite between the surrounding keys (the left key's outTangent and
    // the right key's inTangent), held at the first / last value outside the key range.
    // A single key is a constant; no keys gives 0.
    float evaluate(float t) const;

    // Sets every key's in and out tangent to the slope through its neighbours (one-sided
    // at the ends), giving a smooth curve through the keys.
    void smoothTangents();

private:
    std::vector<Keyframe> keys_;
};

} // namespace vl
