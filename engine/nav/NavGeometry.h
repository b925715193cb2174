#pragma once
// The static scenery a navigation mesh is built from, as world-space triangles.
//
// Boxes and meshes are kept as triangle sets with their bounds; heightfields are kept as their
// samples and turned into triangles only for the region being built, so a large terrain costs
// nothing outside the tile at hand. Every triangle faces up the way cross(b - a, c - a) points;
// triangles of meshes count from both sides (a downward-facing one is turned over), as they do
// for the physics.
#include "engine/core/Layers.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vl {

class Collider;
class Scene;
class TerrainMap;

// Triangles in a flat layout (x, y, z per vertex; three vertex indices per triangle).
struct NavTriangles {
    std::vector<float> vertices;
    std::vector<int> indices;
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    void clear() {
        vertices.clear();
        indices.clear();
    }
};

class NavGeometry {
public:
    // Every active, enabled, solid static collider of the scene on the given layers: boxes,
    // meshes and heightfields; spheres, capsules and convex hulls given as points only stand
    // in as their boxes.
    static NavGeometry fromScene(Scene& scene, LayerMask layers = allLayers);

    // A box of `size` centred on `center` in the frame `toWorld` (which may scale).
    void addBox(const Mat4& toWorld, Vec3 center, Vec3 size);
    // A triangle mesh in the frame `toWorld`; out-of-range indices and a trailing partial
    // triangle are skipped.
    void addMesh(const Mat4& toWorld, std::span<const Vec3> vertices, std::span<const std::uint32_t> indices);
    // A heightfield whose corner stands at `corner`, turned by `rotation` (see TerrainMap).
    void addHeightfield(const TerrainMap& map, Vec3 corner, Quat rotation = Quat::identity());
    // The collider's shape, as fromScene() takes it; false for a shape with nothing to add.
    bool addCollider(const Collider& collider);

    bool empty() const { return parts_.empty() && fields_.empty(); }
    // World bounds of everything added (zero bounds when empty).
    Bounds bounds() const;
    std::size_t triangleCount() const;

    // Appends the triangles that may touch the column over [minX, maxX] × [minZ, maxZ].
    void gather(float minX, float minZ, float maxX, float maxZ, NavTriangles& out) const;

private:
    struct Part {
        NavTriangles triangles;
        Bounds bounds;
    };
    struct Field {
        std::vector<float> heights; // metres above the corner, [z][x]
        int resolutionX = 2, resolutionZ = 2;
        float stepX = 1, stepZ = 1;
        Vec3 corner;
        Quat rotation = Quat::identity();
        Bounds bounds;
    };
    void gatherField(const Field& f, float minX, float minZ, float maxX, float maxZ, NavTriangles& out) const;

    std::vector<Part> parts_;
    std::vector<Field> fields_;
};

} // namespace vl
