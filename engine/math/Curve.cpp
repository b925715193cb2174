#include "engine/math/Curve.h"

#include <algorithm>

namespace vl {

namespace {
bool earlier(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
} // namespace

Curve::Curve(std::initializer_list<Keyframe> keys) : keys_(keys) {
    std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return Curve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

Curve Curve::constant(float t0, float t1, float value) {
    return Curve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    return Curve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

std::size_t Curve::addKey(float time, float value) {
    return addKey(Keyframe{time, value, 0, 0});
}

std::size_t Curve::addKey(const Keyframe& key) {
    // Take the index before inserting: the insert may reallocate and move begin().
    const auto index = std::upper_bound(keys_.begin(), keys_.end(), key, earlier) - keys_.begin();
    keys_.insert(keys_.begin() + index, key);
    return static_cast<std::size_t>(index);
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails this test too and reads as the first value.
    if (!(t > keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // First key strictly after t; its predecessor is at or before t, so the span is > 0.
    const auto right = std::upper_bound(keys_.begin(), keys_.end(), t,
                                        [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    const float span = k1.time - k0.time;
    const float s = (t - k0.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * span * k0.outTangent + h01 * k1.value + h11 * span * k1.inTangent;
}

void Curve::smoothTangents() {
    const std::size_t n = keys_.size();
    if (n < 2) {
        for (Keyframe& k : keys_)
            k.inTangent = k.outTangent = 0.0f;
        return;
    }
    auto slope = [this](std::size_t a, std::size_t b) {
        const float dt = keys_[b].time - keys_[a].time;
        return dt == 0.0f ? 0.0f : (keys_[b].value - keys_[a].value) / dt;
    };
    // Slopes come from the original values only, so compute them all before writing.
    std::vector<float> tangents(n);
    tangents[0] = slope(0, 1);
    tangents[n - 1] = slope(n - 2, n - 1);
    for (std::size_t i = 1; i + 1 < n; ++i)
        tangents[i] = slope(i - 1, i + 1);
    for (std::size_t i = 0; i < n; ++i)
        keys_[i].inTangent = keys_[i].outTangent = tangents[i];
}

} // namespace vl
