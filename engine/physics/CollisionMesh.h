#pragma once
// Geometry for mesh colliders: positions in the collider's local frame and, for triangle
// meshes, three indices per triangle. Shared (read-only) between colliders and copies.
#include "engine/math/Bounds.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vl {

struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices; // triangles; may be empty for a convex hull

    // False (with a reason) for an empty mesh, a count of indices not divisible by 3, or an
    // index past the vertex list.
    bool valid(std::string* why = nullptr) const;
    Bounds bounds() const;
};

using CollisionMeshPtr = std::shared_ptr<const CollisionMesh>;

} // namespace vl
