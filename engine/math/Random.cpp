#include "engine/math/Random.h"

#include <cmath>

namespace vl {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
// The stream selector; any odd constant works, this one is fixed so sequences never change.
constexpr std::uint64_t kIncrement = 1442695040888963407ull;
} // namespace

void Random::seed(std::uint32_t seed) {
    state_ = 0;
    nextUint();
    state_ += seed;
    nextUint();
}

std::uint32_t Random::nextUint() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
    if (!scriptedFloats_.empty()) {
        const float v = scriptedFloats_.front();
        scriptedFloats_.pop_front();
        return math::clamp01(v);
    }
    // 24 bits fit a float exactly, so both 0 and 1 are reachable and every step is equal.
    return static_cast<float>(nextUint() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) {
    const float v = value();
    if (v >= 1.0f) return max; // exact, where min + (max - min) may round off
    const float r = min + v * (max - min);
    const float lo = min < max ? min : max, hi = min < max ? max : min;
    return math::clamp(r, lo, hi);
}

int Random::range(int min, int max) {
    if (!scriptedInts_.empty()) {
        const int v = scriptedInts_.front();
        scriptedInts_.pop_front();
        return max <= min ? min : math::clamp(v, min, max - 1);
    }
    if (max <= min) return min;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Reject the low values that would make the modulo favour small results.
    const std::uint32_t threshold = (0u - span) % span;
    for (;;) {
        const std::uint32_t r = nextUint();
        if (r >= threshold) return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
    }
}

Vec3 Random::onUnitSphere() {
    const float z = value() * 2.0f - 1.0f;
    const float phi = value() * 2.0f * math::pi;
    const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vec3 Random::insideUnitSphere() {
    // Direction times the cube root of a uniform value: uniform in volume, no rejection loop.
    const Vec3 dir = onUnitSphere();
    return dir * std::cbrt(value());
}

Vec2 Random::insideUnitCircle() {
    const float r = std::sqrt(value());
    const float theta = value() * 2.0f * math::pi;
    return {r * std::cos(theta), r * std::sin(theta)};
}

void Random::scriptFloats(std::vector<float> values) {
    scriptedFloats_.insert(scriptedFloats_.end(), values.begin(), values.end());
}

void Random::scriptInts(std::vector<int> values) {
    scriptedInts_.insert(scriptedInts_.end(), values.begin(), values.end());
}

} // namespace vl
