#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0 and 1 at 1; back and elastic
// overshoot in between). Back takes an overshoot (default 1.70158; in-out scales it by
// 1.525). Elastic takes an amplitude (default 1.70158; below 1 counts as 1) and a period (0
// picks the default: 0.3, or 0.45 for in-out).
namespace vl {

// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

inline constexpr float defaultOvershoot = 1.70158f;

float ease(Ease e, float t, float overshoot = defaultOvershoot, float period = 0);
const char* easeName(Ease e);

} // namespace vl
