// Building a navigation mesh: the build region is cut into square tiles; each tile's
// triangles (with a border of neighbouring geometry) are voxelised, filtered for slope,
// climb and headroom, eroded by the agent radius, split into regions, outlined and turned
// into convex polygons with a height detail mesh. Tiles build on worker threads; the results
// join one Detour mesh in tile order, so the mesh does not depend on the thread count.
#include "engine/base/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshImpl.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

namespace vl {

namespace {

// Polygons without this bit get flags 0, which a Detour query filter does not pass.
constexpr unsigned short walkableFlag = 1;

// The free function is a template argument, so the deleter holds no state and the smart pointer is
// as small as a raw one.
template <class T, void (*F)(T*)> struct Freer {
    void operator()(T* p) const { F(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Tile data made by dtCreateNavMeshData (dtAlloc'd), until the mesh takes it over.
struct TileData {
    unsigned char* data = nullptr;
    int size = 0;
    // Stays 0 unless the tile data was made, so empty and failed tiles do not raise the polygon
    // limit.
    int polygons = 0;
    // Empty both for a built tile and for one with nothing to walk on; only a failed stage sets
    // it.
    std::string error;
    TileData() = default;
    TileData(const TileData&) = delete;
    TileData& operator=(const TileData&) = delete;
    TileData(TileData&& o) noexcept
        : data(o.data), size(o.size), polygons(o.polygons), error(std::move(o.error)) {
        // Leaves one owner, so the buffer is freed once.
        o.data = nullptr;
    }
    TileData& operator=(TileData&& o) noexcept {
        if (this != &o) {
            if (data) dtFree(data);
            data = std::exchange(o.data, nullptr);
            size = o.size;
            polygons = o.polygons;
            error = std::move(o.error);
        }
        return *this;
    }
    ~TileData() {
        if (data) dtFree(data);
    }
    // Hands the buffer to the caller, who must free it or pass it on; the destructor then has
    // nothing to free.
    unsigned char* release() { return std::exchange(data, nullptr); }
};

// Layout shared by the workers, which only read it. `base` has no bounds yet; each tile fills them
// in its own copy.
struct Grid {
    rcConfig base{};
    float originX = 0, originZ = 0, minY = 0, maxY = 0;
    float tileWorld = 0;
    int tilesX = 0, tilesZ = 0;
    bool clipped = false; // the area setting cuts the build (the last tiles reach past it)
    Bounds area;
};

// Takes the walkable surface outside the area out of the tile.
void clipToArea(rcCompactHeightfield& chf, const Bounds& area) {
    const Vec3 lo = area.min(), hi = area.max();
    for (int z = 0; z < chf.height; ++z)
        for (int x = 0; x < chf.width; ++x) {
            // Tests the centre of the cell, so a cell cut by the border counts by where its middle
            // lies.
            const float wx = chf.bmin[0] + (static_cast<float>(x) + 0.5f) * chf.cs;
            const float wz = chf.bmin[2] + (static_cast<float>(z) + 0.5f) * chf.cs;
            const bool column = wx >= lo.x && wx <= hi.x && wz >= lo.z && wz <= hi.z;
            const rcCompactCell& cell = chf.cells[x + z * chf.width];
            for (unsigned i = cell.index, end = cell.index + cell.count; i < end; ++i) {
                const float wy = chf.bmin[1] + static_cast<float>(chf.spans[i].y) * chf.ch;
                // The span stays in the grid but is no longer walkable, so later stages treat the
                // area's border like a wall.
                if (!column || wy < lo.y || wy > hi.y) chf.areas[i] = RC_NULL_AREA;
            }
        }
}

// Height is left out of the test, because flat ground has no vertical extent and is still a valid
// region.
bool isEmpty(const Bounds& b) {
    return b.extents.x <= 0 || b.extents.z <= 0;
}

// Turns world units into voxel counts. Agent height and radius round up and climb rounds down, so
// rounding never lets an agent through where it does not fit: at a cell height of 0.2, a height of
// 1.9 becomes 10 cells and a climb of 0.5 becomes 2.
rcConfig configFor(const NavSettings& s) {
    rcConfig c{};
    c.cs = std::max(s.cellSize, 0.01f);
    c.ch = std::max(s.cellHeight, 0.01f);
    c.walkableSlopeAngle = std::clamp(s.walkableSlope, 0.0f, 90.0f);
    c.walkableHeight = std::max(static_cast<int>(std::ceil(s.agentHeight / c.ch)), 3);
    c.walkableClimb = std::max(static_cast<int>(std::floor(s.walkableClimb / c.ch)), 0);
    c.walkableRadius = std::max(static_cast<int>(std::ceil(s.agentRadius / c.cs)), 0);
    c.maxEdgeLen = static_cast<int>(std::max(s.maxEdgeLength, 0.0f) / c.cs);
    c.maxSimplificationError = std::max(s.maxSimplificationError, 0.0f) / c.cs;
    // Square world units become cells: an area of 2 at cell size 0.3 is 2 / 0.09, cut to 22 cells.
    c.minRegionArea = static_cast<int>(s.minRegionArea / (c.cs * c.cs));
    c.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (c.cs * c.cs));
    c.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    c.tileSize = std::clamp(s.tileSize, 16, 1024);
    // The border must cover the erosion radius, or tiles would be eroded along their shared edges.
    // A radius of 2 cells gives 5, so a tile of 64 cells is voxelised as 74 by 74.
    c.borderSize = c.walkableRadius + 3;
    c.width = c.tileSize + 2 * c.borderSize;
    c.height = c.width;
    c.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : c.cs * s.detailSampleDistance;
    c.detailSampleMaxError = c.ch * s.detailSampleMaxError;
    return c;
}

// An empty result without an error means the tile has no walkable surface. `tris` and `areas` are
// scratch that a worker reuses from tile to tile.
TileData buildTile(const NavGeometry& geometry, const NavSettings& settings, const Grid& grid, int tx, int tz,
                   NavTriangles& tris, std::vector<unsigned char>& areas) {
    TileData out;
    rcContext ctx(false);
    rcConfig cfg = grid.base;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // With origin 0, a tile side of 19.2 and a border of 1.5, tile 1 covers 17.7 to 39.9, which is
    // the 74 cells of 0.3 set in the config.
    cfg.bmin[0] = grid.originX + static_cast<float>(tx) * grid.tileWorld - border;
    cfg.bmin[1] = grid.minY;
    cfg.bmin[2] = grid.originZ + static_cast<float>(tz) * grid.tileWorld - border;
    cfg.bmax[0] = grid.originX + static_cast<float>(tx + 1) * grid.tileWorld + border;
    cfg.bmax[1] = grid.maxY;
    cfg.bmax[2] = grid.originZ + static_cast<float>(tz + 1) * grid.tileWorld + border;

    tris.clear();
    geometry.gather(cfg.bmin[0], cfg.bmin[2], cfg.bmax[0], cfg.bmax[2], tris);
    if (tris.indices.empty()) return out;
    auto fail = [&](const char* stage) {
        out.error = "tile (" + std::to_string(tx) + ", " + std::to_string(tz) + "): " + stage + " failed";
        // The explicit move is needed: `out` is captured by reference and TileData cannot be
        // copied.
        return std::move(out);
    };

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("voxel grid");
    // Marking only sets the walkable triangles, so values left from the previous tile have to be
    // cleared.
    areas.assign(static_cast<std::size_t>(tris.triangleCount()), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, tris.vertices.data(), tris.vertexCount(),
                            tris.indices.data(), tris.triangleCount(), areas.data());
    if (!rcRasterizeTriangles(&ctx, tris.vertices.data(), tris.vertexCount(), tris.indices.data(),
                              areas.data(), tris.triangleCount(), *solid, cfg.walkableClimb))
        return fail("rasterising");
    // Runs before the ledge filter, so that a low step it makes walkable can still be rejected
    // when it lies at a drop.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return fail("compacting");
    // The compact grid has its own data, so the large voxel grid can go before the remaining
    // stages allocate.
    solid.reset();
    // Clipping comes before the erosion, so the mesh keeps the agent's radius away from the area's
    // border too.
    if (grid.clipped) clipToArea(*compact, grid.area);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return fail("eroding");
    // rcBuildRegions grows its regions from this field, so it has to be built first.
    if (!rcBuildDistanceField(&ctx, *compact)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");

    ContoursPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("outlines");
    if (contours->nconts == 0) return out;
    PolyMeshPtr poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return fail("polygons");
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return fail("height detail");
    if (poly->npolys == 0) return out;
    // Vertex indices are 16 bits wide and 0xffff marks an unused one. Testing here gives a clearer
    // message than the failure of dtCreateNavMeshData.
    if (poly->nverts >= 0xffff) return fail("polygons (too many vertices for one tile)");
    for (int i = 0; i < poly->npolys; ++i)
        poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? walkableFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = poly->verts;
    p.vertCount = poly->nverts;
    p.polys = poly->polys;
    p.polyAreas = poly->areas;
    p.polyFlags = poly->flags;
    p.polyCount = poly->npolys;
    p.nvp = poly->nvp;
    p.detailMeshes = detail->meshes;
    p.detailVerts = detail->verts;
    p.detailVertsCount = detail->nverts;
    p.detailTris = detail->tris;
    p.detailTriCount = detail->ntris;
    // These three are in world units, unlike the cell counts of the same names in `cfg`.
    p.walkableHeight = settings.agentHeight;
    p.walkableRadius = settings.agentRadius;
    p.walkableClimb = settings.walkableClimb;
    p.tileX = tx;
    // Detour calls the second tile axis y; here it runs along z.
    p.tileY = tz;
    p.tileLayer = 0;
    // The polygon mesh's bounds already leave out the border, so neighbouring tiles meet exactly.
    rcVcopy(p.bmin, poly->bmin);
    rcVcopy(p.bmax, poly->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) return fail("tile data");
    out.polygons = poly->npolys;
    return out;
}

// Smallest number of bits that can tell `count` values apart: 1 needs 0, 5 needs 3 and 8 needs 3.
int bitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count)
        ++bits;
    return bits;
}

} // namespace

// Returns a mesh object on every path, also after an error; the stats and the log tell what went
// wrong, and without a query nothing can be searched.
std::shared_ptr<NavMesh> NavMesh::build(const NavGeometry& geometry, const NavSettings& settings, Log* log) {
    const auto started = std::chrono::steady_clock::now();
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    Impl& m = *mesh->impl_;
    m.settings = settings;
    auto finish = [&] {
        m.stats.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        return mesh;
    };

    Bounds region = geometry.bounds();
    if (!isEmpty(settings.area)) {
        const Vec3 lo = max(region.min(), settings.area.min()), hi = min(region.max(), settings.area.max());
        // Without overlap lo exceeds hi, and the max makes the size zero: geometry to x = 10 and
        // an area from x = 20 give a width of 0, caught below as empty.
        region = Bounds::fromMinMax(lo, max(lo, hi));
    }
    m.bounds = region;
    const bool clipped = !isEmpty(settings.area);
    if (geometry.empty() || isEmpty(region)) return finish();

    Grid grid;
    grid.base = configFor(settings);
    grid.clipped = clipped;
    grid.area = settings.area;
    grid.tileWorld = static_cast<float>(grid.base.tileSize) * grid.base.cs;
    grid.originX = region.min().x;
    grid.originZ = region.min().z;
    // The margins keep the lowest and highest surfaces inside the voxel grid, also when the region
    // is completely flat.
    grid.minY = region.min().y - 1.0f;
    grid.maxY = region.max().y + settings.agentHeight + 1.0f;
    // Rounds up, so the last tile may reach past the region: 50 units at 19.2 per tile take 3
    // tiles.
    grid.tilesX = std::max(1, static_cast<int>(std::ceil(region.size().x / grid.tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil(region.size().z / grid.tileWorld)));
    const int tileCount = grid.tilesX * grid.tilesZ;
    const int tileBits = bitsFor(tileCount);
    if (tileBits > 16) {
        if (log)
            log->error("Navigation mesh not built: " + std::to_string(tileCount) +
                       " tiles are too many; raise the cell size or the tile size");
        return finish();
    }

    // Tiles on worker threads, each with its own scratch; results kept in tile order.
    std::vector<TileData> tiles(static_cast<std::size_t>(tileCount));
    int threads = settings.buildThreads > 0
                      ? settings.buildThreads
                      : static_cast<int>(std::min(std::thread::hardware_concurrency(), 8u));
    // hardware_concurrency may return 0, which becomes 1 here; more threads than tiles would have
    // no work.
    threads = std::clamp(threads, 1, tileCount);
    std::atomic<int> next{0};
    auto work = [&] {
        NavTriangles tris;
        std::vector<unsigned char> areas;
        // The atomic counter gives each index to one worker, and each writes its own element, so
        // no lock is needed. With 3 tiles along x, index 7 is tile (1, 2).
        for (int i = next++; i < tileCount; i = next++)
            tiles[static_cast<std::size_t>(i)] =
                buildTile(geometry, settings, grid, i % grid.tilesX, i / grid.tilesX, tris, areas);
    };
    {
        // The jthreads join when this block ends, so all tiles are complete before they are read
        // below.
        std::vector<std::jthread> pool;
        // Starts at 1 because the calling thread works as well.
        for (int i = 1; i < threads; ++i)
            pool.emplace_back(work);
        work();
    }

    int maxPolys = 1;
    for (auto& t : tiles) {
        if (!t.error.empty()) {
            ++m.stats.failedTiles;
            if (log) log->error("Navigation mesh " + t.error);
        }
        maxPolys = std::max(maxPolys, t.polygons);
    }
    const int polyBits = bitsFor(maxPolys);
    // A 32-bit polygon reference holds tile, polygon and a salt for which Detour demands at least
    // 10 bits, leaving 22. For example, 300 tiles take 9 bits, which allows 8192 polygons per
    // tile.
    if (tileBits + polyBits > 22) {
        if (log) log->error("Navigation mesh not built: tiles hold too many polygons; raise the cell size");
        return finish();
    }

    dtNavMeshParams params{};
    params.orig[0] = grid.originX;
    params.orig[1] = grid.minY;
    params.orig[2] = grid.originZ;
    params.tileWidth = grid.tileWorld;
    params.tileHeight = grid.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh || dtStatusFailed(m.mesh->init(&params))) {
        if (log) log->error("Navigation mesh not built: the mesh could not be set up");
        m.mesh.reset();
        return finish();
    }
    for (auto& t : tiles) {
        if (!t.data) continue;
        const int size = t.size;
        // Ownership leaves TileData here. With DT_TILE_FREE_DATA the mesh frees the buffer once
        // the tile is added; after a failure it is still ours to free.
        unsigned char* data = t.release();
        if (dtStatusFailed(m.mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            ++m.stats.failedTiles;
            if (log) log->error("Navigation mesh: a tile could not be added");
            continue;
        }
        ++m.stats.tiles;
        m.stats.polygons += t.polygons;
    }
    // Waits for the last tile, because addTile links a tile only to neighbours that are already in
    // the mesh.
    m.findIslands();
    m.query.reset(dtAllocNavMeshQuery());
    // 65535 is the most search nodes Detour accepts; a larger setting would make init fail.
    if (!m.query ||
        dtStatusFailed(m.query->init(m.mesh.get(), std::clamp(settings.maxSearchNodes, 16, 65535)))) {
        if (log) log->error("Navigation mesh: the query could not be set up");
        m.query.reset();
    }
    return finish();
}

} // namespace vl
