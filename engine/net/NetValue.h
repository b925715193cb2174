#pragma once
// Typed values carried by calls, properties and streams.
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vl::net {

// Vectors and rotations are the engine's own (vl::Vec3, vl::Quat).

// The wire tag of a value is its index here plus one; keep the order stable.
using NetValue = std::variant<bool, std::int32_t, float, std::string, Vec3, Quat, std::vector<bool>,
                              std::vector<std::int32_t>, std::vector<float>, std::vector<std::string>,
                              std::vector<Vec3>, std::vector<Quat>>;

using NetArgs = std::vector<NetValue>;

// Properties hold only the scalar kinds: bool, int, float, string.
using Properties = std::map<std::string, NetValue>;

inline bool isScalar(const NetValue& v) {
    return v.index() <= 3;
}

// The i-th value as T, or the fallback when it is missing or of another type. Arguments come
// from another client: handlers read them through this rather than trusting their shape.
template <class T> T argOr(const NetArgs& args, std::size_t i, T fallback = T{}) {
    if (i < args.size())
        if (const T* p = std::get_if<T>(&args[i])) return *p;
    return fallback;
}

const char* valueKindName(const NetValue& v);

} // namespace vl::net
