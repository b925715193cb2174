#pragma once
// How navigation meshes are built and searched (one per world: `nav::settings(world)`).
//
// Lengths are in metres, angles in degrees. The mesh is built for one agent size: its walkable
// surface keeps `agentRadius` away from walls and ledges and needs `agentHeight` of headroom.
#include "engine/core/Layers.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vec3.h"

namespace vl {

struct NavSettings {
    // The region to build in; an empty area (zero size, the default) builds over every collider.
    Bounds area{};
    // Colliders on these layers take part (static scenery only: no triggers, nothing on a body).
    LayerMask layers = allLayers;

    // The agent the mesh is built for.
    float agentRadius = 1.0f;
    float agentHeight = 2.0f;
    // Steepest walkable surface, and the highest step an agent climbs. Neighbouring cells of a
    // slope must differ by less than half the climb, so a slope is walkable only up to
    // atan(walkableClimb / (2 × cellSize)) as well (27° for the defaults).
    float walkableSlope = 45.0f;
    float walkableClimb = 0.5f;

    // Voxel grid: horizontal cell size and vertical cell height.
    float cellSize = 0.5f;
    float cellHeight = 0.25f;
    // Cells per tile edge (tiles are built in parallel and searched as one mesh).
    int tileSize = 256;
    // Islands of walkable surface smaller than this (m²) are dropped; regions smaller than
    // `mergeRegionArea` merge into their neighbours.
    float minRegionArea = 8.0f;
    float mergeRegionArea = 20.0f;
    // Outline simplification: longest polygon edge (0: no limit) and largest deviation from the
    // voxel outline. Fewer, larger polygons make path searches shorter.
    float maxEdgeLength = 40.0f;
    float maxSimplificationError = 1.0f;
    // Height detail: sample spacing (cells) and largest height error (cell heights).
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    // Threads building tiles; 0 uses the machine's cores (at most 8).
    int buildThreads = 0;

    // How far from a point (half extents of the search box) the mesh is looked for when a point
    // is placed on it: agents, destinations, warps and path ends.
    Vec3 searchExtents{2.0f, 4.0f, 2.0f};
    // Search nodes of a path query (a longer search returns a partial path).
    int maxSearchNodes = 4096;
    // Weight of the distance still to go in the path search: 1 finds the shortest path over the
    // polygons; more searches fewer polygons for paths at most that much longer.
    float pathSearchWeight = 1.5f;
    // Longest path, in polygons.
    int maxPathPolygons = 1024;
};

} // namespace vl
