#pragma once
// What a physics wheel touches: contact point and normal, the collider hit (an opaque identity
// and its physics material's name), the tyre slips and the suspension force.
#include "engine/math/Vec3.h"

#include <string>

struct Qelv_GroundHit {
    vl::Vec3 point;
    vl::Vec3 normal;
    const void* collider = nullptr;
    std::string material;
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    float force = 0;
};
