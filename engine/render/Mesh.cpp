/*
 * Stores mesh arrays as given, checks them against each other on request, and derives normals and
 * bounds from them. Each change made here bumps version_, clear() included, so the count never
 * falls back to an earlier state. The setters recompute nothing, so the recalculate functions must
 * run after the arrays they read are in place.
 */
#include "engine/render/Mesh.h"

namespace vl {

void Mesh::clear() {
    vertices_.clear(), normals_.clear(), tangents_.clear(), colors_.clear(), uv_.clear(), triangles_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::setVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    ++version_;
}
void Mesh::setNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    ++version_;
}
void Mesh::setTangents(std::vector<Vec4> t) {
    tangents_ = std::move(t);
    ++version_;
}
void Mesh::setColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}
void Mesh::setUv(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    ++version_;
}
void Mesh::setTriangles(std::vector<int> indices) {
    triangles_ = std::move(indices);
    ++version_;
}

// An empty optional array passes, and so does a mesh with no data at all. Only the first mismatch
// is reported, per-vertex arrays before triangles.
std::string Mesh::problem() const {
    const auto n = vertices_.size();
    auto count = [n](const char* what, std::size_t size) -> std::string {
        if (size == 0 || size == n) return {};
        return std::string(what) + ": " + std::to_string(size) + " entries for " + std::to_string(n) +
               " vertices";
    };
    for (auto p : {count("normals", normals_.size()), count("tangents", tangents_.size()),
                   count("colors", colors_.size()), count("uv", uv_.size())})
        if (!p.empty()) return p;
    if (triangles_.size() % 3 != 0)
        return "triangles: " + std::to_string(triangles_.size()) + " indices is not whole triangles";
    for (int i : triangles_)
        if (i < 0 || static_cast<std::size_t>(i) >= n)
            return "triangles: index " + std::to_string(i) + " has no vertex";
    return {};
}

void Mesh::recalculateNormals() {
    const auto n = static_cast<int>(vertices_.size());
    std::vector<Vec3> sum(vertices_.size());
    // The bound leaves out an incomplete last triangle: 7 indices give faces at t = 0 and 3 only.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // cross of the edges is twice the area: larger faces weigh more
        const Vec3 face = cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sum[a] += face, sum[b] += face, sum[c] += face;
    }
    for (auto& n : sum)
        n = n.normalized();
    normals_ = std::move(sum);
    ++version_;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starting from a real vertex keeps the origin out of the box: x values 5 and 7 give 5 to
        // 7, not 0 to 7.
        Vec3 lo = vertices_[0], hi = vertices_[0];
        for (const auto& v : vertices_)
            lo = min(lo, v), hi = max(hi, v);
        bounds_ = Bounds::fromMinMax(lo, hi);
    }
    ++version_;
}

} // namespace vl
