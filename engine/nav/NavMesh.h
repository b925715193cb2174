#pragma once
// A navigation mesh: the walkable surface of a scene as tiles of convex polygons (built by
// Recast from the scene's static colliders), and the queries over it (Detour).
//
// A scene's mesh is `nav::mesh(scene)` (engine/nav/Navigation.h). Queries run on the main
// thread; building runs its tiles on worker threads and returns when they are all done.
#include "engine/math/Bounds.h"
#include "engine/nav/NavPath.h"
#include "engine/nav/NavSettings.h"

#include <memory>
#include <optional>

namespace vl {

class Log;
class NavGeometry;

struct NavBuildStats {
    int tiles = 0; // tiles holding polygons
    int polygons = 0;
    int failedTiles = 0; // tiles whose build failed (each logged)
    double milliseconds = 0;
};

class NavMesh {
public:
    // Builds a mesh over the geometry (inside `settings.area` when that is not empty). Failures
    // are logged to `log` when given; an empty or failed build gives a mesh with no polygons,
    // on which every query finds nothing.
    static std::shared_ptr<NavMesh> build(const NavGeometry& geometry, const NavSettings& settings,
                                          Log* log = nullptr);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavSettings& settings() const;
    const NavBuildStats& stats() const;
    bool empty() const { return stats().polygons == 0; }
    // The region the mesh was built over.
    Bounds bounds() const;

    // The point of the mesh nearest `point` within the search box (settings().searchExtents,
    // or `extents`), or nothing when no polygon lies in it.
    std::optional<Vec3> nearestPoint(Vec3 point);
    std::optional<Vec3> nearestPoint(Vec3 point, Vec3 extents);
    // True when a polygon lies within the search box around the point.
    bool contains(Vec3 point) { return nearestPoint(point).has_value(); }
    // A full query: both ends placed on the mesh, the polygon path, and its straight corners
    // (from the start's point on the mesh to the end's, or to the nearest reachable point).
    NavPath findPath(Vec3 from, Vec3 to);
    // The same, reusing `out`'s storage.
    void findPath(Vec3 from, Vec3 to, NavPath& out);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    NavMesh();
    std::unique_ptr<Impl> impl_;
};

} // namespace vl
