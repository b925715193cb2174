/*
 * Answers nearest-point and path queries on a Detour navigation mesh. findPath places both ends on
 * polygons, searchPath chooses an end on the start's island and runs astar, and straighten turns
 * the resulting polygons into corners. findIslands prepares the island labels and the polygon
 * numbering that these searches index by, so it has to run again whenever the mesh's tiles change.
 * Searches write to buffers shared through Impl, such as nodes, open, polygons and straight, so
 * two path searches on one NavMesh must not overlap.
 */
#include "engine/nav/NavMeshImpl.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

namespace vl {

using navdetail::fromDt;
using navdetail::Placement;
using navdetail::toDt;

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
NavMesh::~NavMesh() = default;

const NavSettings& NavMesh::settings() const {
    return impl_->settings;
}

const NavBuildStats& NavMesh::stats() const {
    return impl_->stats;
}

Bounds NavMesh::bounds() const {
    return impl_->bounds;
}

// The extents are half sizes of the search box around the point. A result whose polygon is 0 means
// there was no query object, a non-finite point or nothing within the box.
Placement NavMesh::Impl::place(Vec3 point, Vec3 extents) {
    Placement p;
    if (!query || !std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return p;
    const auto c = toDt(point), e = toDt(extents);
    float nearest[3];
    // Detour reports success even when the box holds no polygon, so the reference has to be tested
    // as well as the status.
    if (dtStatusFailed(query->findNearestPoly(c.data(), e.data(), &filter, &p.polygon, nearest)) ||
        !p.polygon)
        return {};
    p.point = fromDt(nearest);
    return p;
}

// Labels connected polygons with a common island id by flood fill, and numbers all polygons
// consecutively for astar. The flood ignores the filter's flags, so two polygons on one island may
// still have no path that astar accepts.
void NavMesh::Impl::findIslands() {
    islands.clear();
    islandPolygons.clear();
    if (!mesh) return;
    const dtNavMesh& m = *mesh;
    islands.resize(static_cast<std::size_t>(m.getMaxTiles()));
    tileBase.assign(static_cast<std::size_t>(m.getMaxTiles()), 0);
    polygonOf.clear();
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        // Set for empty tile slots too, so tileBase can be indexed by any slot. Slots with 3, 0
        // and 2 polygons get bases 0, 3 and 3, and polygon 1 of the last slot is number 4.
        tileBase[i] = static_cast<int>(polygonOf.size());
        if (!t->header) continue;
        islands[i].assign(t->header->polyCount, -1);
        for (int p = 0; p < t->header->polyCount; ++p)
            polygonOf.push_back(m.getPolyRefBase(t) | static_cast<dtPolyRef>(p));
    }
    // One search node per polygon number; sizes must match, as astar indexes both with the same
    // number.
    nodes.assign(polygonOf.size(), {});
    int next = 0;
    std::vector<dtPolyRef> open;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        for (std::size_t p = 0; p < islands[i].size(); ++p) {
            if (islands[i][p] >= 0) continue;
            const int id = next++;
            islands[i][p] = id;
            auto& members = islandPolygons.emplace_back();
            // An explicit stack replaces recursion, whose depth could grow with the size of the
            // island.
            open.push_back(m.getPolyRefBase(tile) | static_cast<dtPolyRef>(p));
            while (!open.empty()) {
                const dtPolyRef ref = open.back();
                open.pop_back();
                members.push_back(ref);
                const dtMeshTile* t = nullptr;
                const dtPoly* poly = nullptr;
                m.getTileAndPolyByRefUnsafe(ref, &t, &poly);
                for (unsigned k = poly->firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
                    const dtPolyRef other = t->links[k].ref;
                    unsigned salt = 0, it = 0, ip = 0;
                    m.decodePolyId(other, salt, it, ip);
                    // Polygons are labelled when pushed, not when popped, so each enters the stack
                    // once even if several neighbours link to it.
                    if (!other || it >= islands.size() || ip >= islands[it].size() || islands[it][ip] >= 0)
                        continue;
                    islands[it][ip] = id;
                    open.push_back(other);
                }
            }
        }
    }
}

// Gives -1 without a mesh or for a reference that is no longer valid, for example after its tile
// was replaced.
int NavMesh::Impl::islandOf(dtPolyRef polygon) const {
    if (!mesh || !mesh->isValidPolyRef(polygon)) return -1;
    unsigned salt = 0, it = 0, ip = 0;
    mesh->decodePolyId(polygon, salt, it, ip);
    return it < islands.size() && ip < islands[it].size() ? islands[it][ip] : -1;
}

namespace {

// Keeps the polygon of one island nearest a point among those a box query touches.
class NearestOnIsland : public dtPolyQuery {
public:
    // Keeps the pointer, not a copy, so the point's array has to outlive this object.
    NearestOnIsland(NavMesh::Impl& mesh, int island, const float* point)
        : mesh_(mesh), island_(island), point_(point) {}
    // Detour may deliver the polygons in several batches, so the best result is carried over from
    // one call to the next.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            if (mesh_.islandOf(refs[i]) != island_) continue;
            float closest[3];
            if (dtStatusFailed(mesh_.query->closestPointOnPoly(refs[i], point_, closest, nullptr))) continue;
            const float d = dtVdistSqr(closest, point_);
            // The first candidate is taken whatever its distance; later ones must be strictly
            // nearer. Squared distances are enough for comparing.
            if (best.polygon && d >= bestDistance) continue;
            best.polygon = refs[i];
            best.point = fromDt(closest);
            bestDistance = d;
        }
    }
    Placement best;

private:
    NavMesh::Impl& mesh_;
    int island_;
    const float* point_;
    float bestDistance = 0;
};

} // namespace

Placement NavMesh::Impl::nearestOnIsland(int island, Vec3 point) {
    if (island < 0 || static_cast<std::size_t>(island) >= islandPolygons.size()) return {};
    const auto c = toDt(point);
    auto& members = islandPolygons[static_cast<std::size_t>(island)];
    NearestOnIsland nearest(*this, island, c.data());
    // A small island is searched polygon by polygon; around a large one a box grows from the
    // point until it takes in some of the island.
    if (members.size() <= 256) {
        // process() uses only the references and the count, so it can be called directly with null
        // tile and polygon arguments.
        nearest.process(nullptr, nullptr, members.data(), static_cast<int>(members.size()));
        return nearest.best;
    }
    const float reach = std::max(bounds.size().x, bounds.size().z) + settings.searchExtents.x;
    // The lower limit of 1 matters because doubling 0 would never end the loop. With a search
    // extent of 2 and a mesh 100 wide, reach is 102 and r runs through 2, 4, 8 and so on up to
    // 128, stopping at the first box that finds the island.
    for (float r = std::max(settings.searchExtents.x, 1.0f); r < 2 * reach && !nearest.best.polygon; r *= 2) {
        const auto e = toDt({r, std::max(settings.searchExtents.y, r), r});
        query->queryPolygons(c.data(), e.data(), &filter, &nearest);
    }
    return nearest.best;
}

// On Complete or Partial, the first count entries of polygons hold the route and endPoint its last
// position. On Invalid, endPoint is left unset.
NavPathStatus NavMesh::Impl::searchPath(const Placement& start, const Placement& wanted, Vec3& endPoint,
                                        int& count) {
    count = 0;
    if (!query || !start.polygon || !wanted.polygon) return NavPathStatus::Invalid;
    // A destination on another island cannot be reached: head for the island's point nearest
    // it, rather than let the search comb the whole island for a way there.
    const int island = islandOf(start.polygon);
    const bool reachable = island == islandOf(wanted.polygon);
    const Placement end = reachable ? wanted : nearestOnIsland(island, wanted.point);
    if (!end.polygon) return NavPathStatus::Invalid;
    if (!astar(start, end, count) || count == 0) {
        // A failed search with polygons still leads part of the way; one without any has nothing
        // to follow.
        if (count == 0) return NavPathStatus::Invalid;
        const auto t = toDt(end.point);
        float closest[3];
        endPoint = end.point;
        // The route stops short, so it ends at the point of its last polygon nearest the
        // destination. The destination itself stays only if Detour cannot work that point out.
        if (dtStatusSucceed(query->closestPointOnPoly(polygons[count - 1], t.data(), closest, nullptr)))
            endPoint = fromDt(closest);
        return NavPathStatus::Partial;
    }
    endPoint = end.point;
    // Reaching the substitute point on the start's island is still Partial, as the wanted
    // destination was not reached.
    return reachable ? NavPathStatus::Complete : NavPathStatus::Partial;
}

// The inverse of polygonOf. Nothing is checked here, so the reference must belong to the current
// mesh.
int NavMesh::Impl::numberOf(dtPolyRef polygon) const {
    unsigned salt = 0, it = 0, ip = 0;
    mesh->decodePolyId(polygon, salt, it, ip);
    return tileBase[it] + static_cast<int>(ip);
}

namespace {

float distance3(const float* a, const float* b) {
    return dtVdist(a, b);
}

// Middle of the part of a polygon's edge that a link crosses (tile-border links may cover only
// part of the edge).
std::array<float, 3> portalMiddle(const dtMeshTile* tile, const dtPoly* poly, const dtLink& link) {
    // The remainder makes the last edge end at vertex 0.
    const float* a = &tile->verts[poly->verts[link.edge] * 3];
    const float* b = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
    float t0 = 0, t1 = 1;
    // A side of 0xff marks a link within the tile, which spans the full edge. Otherwise bmin and
    // bmax are fractions of the edge in 255ths: 51 and 153 mean 0.2 to 0.6, with the middle at
    // 0.4.
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
        t0 = static_cast<float>(link.bmin) / 255.0f;
        t1 = static_cast<float>(link.bmax) / 255.0f;
    }
    const float t = (t0 + t1) * 0.5f;
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

} // namespace

// A* over polygons, measuring distance between the middles of the edges crossed. Returns true if
// the whole route to the end fits into polygons; otherwise count may still describe a route
// towards it.
bool NavMesh::Impl::astar(const Placement& start, const Placement& end, int& count) {
    count = 0;
    const dtNavMesh& m = *mesh;
    if (!m.isValidPolyRef(start.polygon) || !m.isValidPolyRef(end.polygon)) return false;
    // A node belongs to this search only if its stamp equals the current number, which saves
    // clearing all nodes each time.
    if (++searchNumber == 0) { // wrapped: forget every stamp
        for (auto& n : nodes)
            n.stamp = 0;
        searchNumber = 1;
    }
    const unsigned now = searchNumber;
    // A weight above 1 favours polygons near the goal: fewer are examined, but the route may be
    // longer than the shortest.
    const float weight = std::max(settings.pathSearchWeight, 1.0f);
    const auto goal = toDt(end.point);
    const int first = numberOf(start.polygon), last = numberOf(end.polygon);
    // Limits how many different polygons a search may discover, the start included.
    const int budget = std::max(settings.maxSearchNodes, 2);

    SearchNode& s = nodes[first];
    // The parent of -1 ends the walks back along the route further down.
    s = {0, 0, -1, now, false, toDt(start.point)};
    int best = first, used = 1;
    float bestLeft = distance3(s.at.data(), goal.data());
    open.clear();
    open.emplace_back(0.0f, first);
    // The standard heap functions keep the largest element on top; the reversed comparison brings
    // up the smallest total.
    auto later = [](const std::pair<float, int>& a, const std::pair<float, int>& b) {
        return a.first > b.first;
    };
    bool reached = false;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const auto [total, at] = open.back();
        open.pop_back();
        SearchNode& n = nodes[at];
        // An improved node is pushed again and its old entry stays in the heap. If a total falls
        // from 12 to 9, the entry with 12 surfaces later and is dropped here.
        if (n.closed || total > n.total) continue; // a stale entry
        n.closed = true;
        if (at == last) {
            reached = true;
            break;
        }
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m.getTileAndPolyByRefUnsafe(polygonOf[at], &tile, &poly);
        for (unsigned k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
            const dtLink& link = tile->links[k];
            if (!link.ref) continue;
            const int next = numberOf(link.ref);
            SearchNode& o = nodes[next];
            const bool seen = o.stamp == now;
            if (seen && o.closed) continue;
            const dtMeshTile* otherTile = nullptr;
            const dtPoly* otherPoly = nullptr;
            m.getTileAndPolyByRefUnsafe(link.ref, &otherTile, &otherPoly);
            if ((otherPoly->flags & filter.getIncludeFlags()) == 0 ||
                (otherPoly->flags & filter.getExcludeFlags()) != 0)
                continue;
            // With the budget spent no new polygon is opened, but those already seen can still get
            // a cheaper way.
            if (!seen && used >= budget) continue;
            // A polygon keeps the point through which it was first entered, even when a later link
            // offers a cheaper way to it.
            const std::array<float, 3> where = seen ? o.at : portalMiddle(tile, poly, link);
            float cost = n.cost + distance3(n.at.data(), where.data());
            const float left = distance3(where.data(), goal.data());
            // The final leg to the goal counts towards the last polygon's cost, so entries into it
            // compare by full length. A cost of 7 with 3 left becomes 10, and the total below adds
            // no estimate on top.
            if (next == last) cost += left;
            if (seen && cost >= o.cost) continue;
            if (!seen) {
                ++used;
                o.stamp = now;
                o.closed = false;
                o.at = where;
            }
            o.cost = cost;
            o.parent = at;
            o.total = cost + (next == last ? 0 : left * weight);
            open.emplace_back(o.total, next);
            std::push_heap(open.begin(), open.end(), later);
            // Remembers the polygon entered nearest the goal, where a route that cannot be
            // completed will end.
            if (left < bestLeft) bestLeft = left, best = next;
        }
    }
    const int tail = reached ? last : best;
    int length = 0;
    for (int i = tail; i >= 0; i = nodes[i].parent)
        ++length;
    const int room = std::max(settings.maxPathPolygons, 1);
    polygons.resize(static_cast<std::size_t>(room));
    // Walk back from the tail; a path longer than the room keeps its first polygons.
    int skip = std::max(length - room, 0);
    count = length - skip;
    int i = tail;
    for (; skip > 0; --skip)
        i = nodes[i].parent;
    // Parents lead towards the start, so the slots are filled from the back to get the route in
    // walking order.
    for (int slot = count - 1; slot >= 0; --slot, i = nodes[i].parent)
        polygons[static_cast<std::size_t>(slot)] = polygonOf[i];
    // A shortened route counts as not reached, which makes searchPath end it on the last polygon
    // kept.
    return reached && length <= room;
}

// Appends to out without clearing it, and adds nothing if there is no path or Detour fails.
void NavMesh::Impl::straighten(Vec3 from, Vec3 to, const dtPolyRef* path, int count, std::vector<Vec3>& out) {
    if (!query || count <= 0) return;
    const int maxCorners = std::max(settings.maxPathPolygons, 2);
    straight.resize(static_cast<std::size_t>(maxCorners) * 3);
    const auto s = toDt(from), t = toDt(to);
    int n = 0;
    // When the corners exceed the buffer Detour still reports success, so those that fit are used.
    if (dtStatusFailed(query->findStraightPath(s.data(), t.data(), path, count, straight.data(), nullptr,
                                               nullptr, &n, maxCorners)))
        return;
    for (int i = 0; i < n; ++i)
        out.push_back(fromDt(&straight[3 * static_cast<std::size_t>(i)]));
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 point) {
    return nearestPoint(point, impl_->settings.searchExtents);
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 point, Vec3 extents) {
    const Placement p = impl_->place(point, extents);
    if (!p.polygon) return std::nullopt;
    return p.point;
}

NavPath NavMesh::findPath(Vec3 from, Vec3 to) {
    NavPath out;
    findPath(from, to, out);
    return out;
}

void NavMesh::findPath(Vec3 from, Vec3 to, NavPath& out) {
    out.corners.clear();
    // The route runs between these placed points, not the raw arguments, so its corners start on
    // the mesh.
    const Placement start = impl_->place(from), end = impl_->place(to);
    Vec3 endPoint;
    int count = 0;
    out.status = impl_->searchPath(start, end, endPoint, count);
    if (out.status == NavPathStatus::Invalid) return;
    impl_->straighten(start.point, endPoint, impl_->polygons.data(), count, out.corners);
    // Ensures that any status other than Invalid comes with at least one corner.
    if (out.corners.empty()) out.status = NavPathStatus::Invalid;
}

} // namespace vl
