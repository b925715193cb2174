#pragma once
// A path over a navigation mesh: how far it gets and the corners of its straight line.
#include "engine/math/Vec3.h"

#include <vector>

namespace vl {

enum class NavPathStatus {
    Complete, // ends at the destination
    Partial,  // ends at the reachable point nearest the destination
    Invalid,  // no path: no destination, or start or destination off the mesh
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    // From the start to the end, each a turn of the straight line over the mesh.
    std::vector<Vec3> corners;

    // Sum of the straight distances between consecutive corners; 0 for an invalid path.
    float length() const {
        if (status == NavPathStatus::Invalid) return 0;
        float d = 0;
        for (std::size_t i = 1; i < corners.size(); ++i)
            d += distance(corners[i - 1], corners[i]);
        return d;
    }
};

} // namespace vl
