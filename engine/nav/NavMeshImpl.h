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
    std::vector<dtPolyRef> polygons; // path scratch
    std::vector<float> straight;     // straight-path scratch, x y z per corner
    // Island (set of polygons joined by links) of each polygon, [tile index][polygon index].
    std::vector<std::vector<int>> islands;
    std::vector<std::vector<dtPolyRef>> islandPolygons; // each island's polygons

    // Flat polygon numbering for the path search: tile index → first number; number → polygon.
    std::vector<int> tileBase;
    std::vector<dtPolyRef> polygonOf;
    // The path search's per-polygon state, valid where `stamp` equals the search's number.
    struct SearchNode {
        float cost = 0, total = 0;
        int parent = -1;
        unsigned stamp = 0;
        bool closed = false;
        std::array<float, 3> at{};
    };
    std::vector<SearchNode> nodes;
    std::vector<std::pair<float, int>> open;
    unsigned searchNumber = 0;

    int numberOf(dtPolyRef polygon) const;
    // A* from `start` toward `end` over the polygons' links, with the distance to the end
    // weighted by settings.pathSearchWeight. Fills `polygons` from the start; returns whether
    // the end polygon was reached (else the path leads to the polygon nearest the end).
    bool astar(const navdetail::Placement& start, const navdetail::Placement& end, int& count);

    // Labels the islands; run once the tiles are in.
    void findIslands();
    // The polygon's island, -1 for a stale reference.
    int islandOf(dtPolyRef polygon) const;
    // The point of `island` nearest `point`: the search box grows until it holds a polygon of
    // the island.
    navdetail::Placement nearestOnIsland(int island, Vec3 point);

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
