/*
 * Combines the surface values of two touching materials, and checks and measures collision meshes.
 */
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/CollisionMesh.h"

#include <algorithm>

namespace vl {

float combineMaterialValue(float a, PhysicsMaterial::Combine ma, float b, PhysicsMaterial::Combine mb) {
    // The enum order ranks the modes, so Average (0.5) against Multiply (0.4) multiplies to 0.2.
    switch (std::max(ma, mb)) {
    case PhysicsMaterial::Combine::Average:
        return 0.5f * (a + b);
    case PhysicsMaterial::Combine::Minimum:
        return std::min(a, b);
    case PhysicsMaterial::Combine::Multiply:
        return a * b;
    case PhysicsMaterial::Combine::Maximum:
        return std::max(a, b);
    }
    return 0.5f * (a + b);
}

bool CollisionMesh::valid(std::string* why) const {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (vertices.empty()) return fail("mesh has no vertices");
    if (indices.size() % 3 != 0) return fail("mesh index count is not a multiple of 3");
    // Shape building indexes the vertices unchecked and relies on this; an empty index list
    // passes.
    for (auto i : indices)
        if (i >= vertices.size()) return fail("mesh index past the vertex list");
    return true;
}

Bounds CollisionMesh::bounds() const {
    if (vertices.empty()) return {};
    // Starting at a vertex keeps the origin out of the box.
    Bounds b{vertices.front(), Vec3::zero()};
    for (auto& v : vertices)
        b.encapsulate(v);
    return b;
}

} // namespace vl
