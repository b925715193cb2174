#pragma once
// Inside a NavMesh: the Detour mesh, its query object and the scratch space of queries. Only
// the navigation module includes this.
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <memory>
#include <vector>

namespace vl {

namespace navdetail {

inline std::array<float, 3> toDt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromDt(const float* p) {
    return {p[0], p[1], p[2]};
}

struct FreeMesh {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct FreeQuery {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// A point on the mesh and its polygon.
struct Placement {
    dtPolyRef polygon = 0;
    Vec3 point;
};

} // namespace navdetail

struct NavMesh::Impl {
    NavSettings settings;
    NavBuildStats stats;
    Bounds bounds;
    std::unique_ptr<dtNavMesh, navdetail::FreeMesh> mesh;
    std::unique_ptr<dtNavMeshQuery, navdetail::FreeQuery> query;
    dtQueryFilter filter;
    std::vector<dtPolyRef> polygons;      // path scratch
    std::vector<float> straight;          // straight-path scratch, x y z per corner

    // Nearest polygon within the search box around `point`; polygon 0 when none.
    navdetail::Placement place(Vec3 point, Vec3 extents);
    navdetail::Placement place(Vec3 point) { return place(point, settings.searchExtents); }
    // Polygon path from a placement to a target; the end point moves to the nearest reachable
    // point when the path is partial. Returns the status and fills `polygons`.
    NavPathStatus searchPath(const navdetail::Placement& start, const navdetail::Placement& end,
                             Vec3& endPoint, int& count);
    // Straight corners over `count` polygons of `path`, from `from` to `to`, appended to `out`.
    void straighten(Vec3 from, Vec3 to, const dtPolyRef* path, int count, std::vector<Vec3>& out);
};

} // namespace vl
