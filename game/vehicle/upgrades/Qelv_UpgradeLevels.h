#pragma once
// How a performance level 0..5 turns a car's own value into its upgraded value.
#include "engine/math/Scalar.h"

namespace Qelv_UpgradeLevels {
constexpr int MaxLevel = 5;
// def + t × (def × efficiency − def), t = level / 5 clamped to 0..1.
inline float Raised(float def, int level, float efficiency) {
    const float t = vl::math::clamp01(static_cast<float>(level) / MaxLevel);
    return def + t * (def * efficiency - def);
}
// A ratio lowered toward 0.6 × def by clamp01(efficiency − 1).
inline float Lowered(float def, int level, float efficiency) {
    const float t = vl::math::clamp01(static_cast<float>(level) / MaxLevel);
    const float target = def + (0.6f * def - def) * vl::math::clamp01(efficiency - 1);
    return def + t * (target - def);
}
} // namespace Qelv_UpgradeLevels
