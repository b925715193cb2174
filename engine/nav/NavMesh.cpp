#include "engine/nav/NavMeshImpl.h"

#include <algorithm>

namespace vl {

using navdetail::fromDt;
using navdetail::Placement;
using navdetail::toDt;

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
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

Placement NavMesh::Impl::place(Vec3 point, Vec3 extents) {
    Placement p;
    if (!query) return p;
    const auto c = toDt(point), e = toDt(extents);
    float nearest[3];
    if (dtStatusFailed(query->findNearestPoly(c.data(), e.data(), &filter, &p.polygon, nearest)) || !p.polygon)
        return {};
    p.point = fromDt(nearest);
    return p;
}

NavPathStatus NavMesh::Impl::searchPath(const Placement& start, const Placement& end, Vec3& endPoint,
                                        int& count) {
    count = 0;
    if (!query || !start.polygon || !end.polygon) return NavPathStatus::Invalid;
    polygons.resize(static_cast<std::size_t>(std::max(settings.maxPathPolygons, 1)));
    const auto s = toDt(start.point), t = toDt(end.point);
    const dtStatus st = query->findPath(start.polygon, end.polygon, s.data(), t.data(), &filter, polygons.data(),
                                        &count, static_cast<int>(polygons.size()));
    if (dtStatusFailed(st) || count == 0) return NavPathStatus::Invalid;
    endPoint = end.point;
    if (polygons[count - 1] == end.polygon && !dtStatusDetail(st, DT_PARTIAL_RESULT)) return NavPathStatus::Complete;
    float closest[3];
    if (dtStatusSucceed(query->closestPointOnPoly(polygons[count - 1], t.data(), closest, nullptr)))
        endPoint = fromDt(closest);
    return NavPathStatus::Partial;
}

void NavMesh::Impl::straighten(Vec3 from, Vec3 to, const dtPolyRef* path, int count, std::vector<Vec3>& out) {
    if (!query || count <= 0) return;
    const int maxCorners = std::max(settings.maxPathPolygons, 2);
    straight.resize(static_cast<std::size_t>(maxCorners) * 3);
    const auto s = toDt(from), t = toDt(to);
    int n = 0;
    if (dtStatusFailed(query->findStraightPath(s.data(), t.data(), path, count, straight.data(), nullptr, nullptr,
                                               &n, maxCorners)))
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
    const Placement start = impl_->place(from), end = impl_->place(to);
    Vec3 endPoint;
    int count = 0;
    out.status = impl_->searchPath(start, end, endPoint, count);
    if (out.status == NavPathStatus::Invalid) return;
    impl_->straighten(start.point, endPoint, impl_->polygons.data(), count, out.corners);
    if (out.corners.empty()) out.status = NavPathStatus::Invalid;
}

} // namespace vl
