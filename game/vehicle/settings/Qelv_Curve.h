/*
 * Converts a runtime curve to and from a JSON list of plain keys. jsonWrite and jsonRead do the
 * work through a temporary key vector, and to_json and from_json only forward to them, so a format
 * change belongs in the first pair.
 */
#pragma once
// A curve as the settings assets store it: a list of keys {time, value, inTangent, outTangent}.
#include "engine/math/Curve.h"
#include "engine/store/JsonRecord.h"

#include <vector>

struct Qelv_CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};
VL_JSON_RECORD(Qelv_CurveKey, time, value, inTangent, outTangent)

class Qelv_Curve : public vl::Curve {
public:
    Qelv_Curve() = default;
    Qelv_Curve(std::initializer_list<vl::Keyframe> keys) : vl::Curve(keys) {}
    explicit Qelv_Curve(const vl::Curve& c) : vl::Curve(c) {}
};

template <class J> void jsonWrite(J& j, const Qelv_Curve& c) {
    std::vector<Qelv_CurveKey> keys;
    for (const auto& k : c.keys())
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    vl::json_detail::writeValue(j, keys);
}
// Replaces the curve instead of adding to it: keys go into an empty local curve that is assigned
// last, so an exception while reading leaves c as it was.
template <class J> void jsonRead(const J& j, Qelv_Curve& c) {
    std::vector<Qelv_CurveKey> keys;
    vl::json_detail::readValue(j, keys);
    Qelv_Curve out;
    for (const auto& k : keys)
        out.addKey(vl::Keyframe{k.time, k.value, k.inTangent, k.outTangent});
    c = out;
}
template <class J> void to_json(J& j, const Qelv_Curve& c) {
    jsonWrite(j, c);
}
template <class J> void from_json(const J& j, Qelv_Curve& c) {
    jsonRead(j, c);
}
