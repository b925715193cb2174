#pragma once
// Deterministic gradient noise.

namespace vl::math {

// 2-D gradient noise (improved Perlin), remapped to [0, 1] and clamped. The same input gives
// the same output on every machine; the value is 0.5 on every integer lattice point and the
// pattern repeats every 256 units. NaN input gives 0.
float perlinNoise(float x, float y);

} // namespace vl::math
