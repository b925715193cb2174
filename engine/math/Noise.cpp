#include "engine/math/Noise.h"

#include "engine/math/Scalar.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace vl::math {

namespace {
// The lattice hash: a permutation of 0..255 shuffled at compile time by a fixed-seed LCG,
// repeated twice so that p[p[x] + y + 1] never needs a wrap.
constexpr std::array<std::uint8_t, 512> makePermutation() {
    std::array<std::uint8_t, 256> base{};
    for (int i = 0; i < 256; ++i)
        base[i] = static_cast<std::uint8_t>(i);
    std::uint64_t state = 0x5eed1e55c0ffee11ull;
    for (int i = 255; i > 0; --i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const int j = static_cast<int>((state >> 33) % static_cast<std::uint64_t>(i + 1));
        const std::uint8_t t = base[i];
        base[i] = base[j];
        base[j] = t;
    }
    std::array<std::uint8_t, 512> p{};
    for (int i = 0; i < 512; ++i)
        p[i] = base[i & 255];
    return p;
}

constexpr std::array<std::uint8_t, 512> kPerm = makePermutation();

float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// One of eight gradients (four axes, four diagonals) dotted with the offset.
float grad(std::uint8_t hash, float x, float y) {
    switch (hash & 7) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x;
    case 5:
        return -x;
    case 6:
        return y;
    default:
        return -y;
    }
}
} // namespace

float perlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    const float fx = std::floor(x), fy = std::floor(y);
    const int xi = floorToInt(fx) & 255;
    const int yi = floorToInt(fy) & 255;
    const float xf = x - fx, yf = y - fy;
    const float u = fade(xf), v = fade(yf);
    const int a = kPerm[xi] + yi, b = kPerm[xi + 1] + yi;
    const float bottom = lerpUnclamped(grad(kPerm[a], xf, yf), grad(kPerm[b], xf - 1, yf), u);
    const float top = lerpUnclamped(grad(kPerm[a + 1], xf, yf - 1), grad(kPerm[b + 1], xf - 1, yf - 1), u);
    return clamp01(0.5f + 0.5f * lerpUnclamped(bottom, top, v));
}

} // namespace vl::math
