#include "engine/render/Mesh.h"

#include <algorithm>

namespace vl {

void Mesh::clear() {
    vertices_.clear(), normals_.clear(), tangents_.clear(), colors_.clear(), uv_.clear(), triangles_.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::setVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    const auto n = vertices_.size();
    if (normals_.size() != n) normals_.clear();
    if (tangents_.size() != n) tangents_.clear();
    if (colors_.size() != n) colors_.clear();
    if (uv_.size() != n) uv_.clear();
    const auto bad = std::any_of(triangles_.begin(), triangles_.end(),
                                 [n](int i) { return i < 0 || static_cast<std::size_t>(i) >= n; });
    if (bad) triangles_.clear();
    ++version_;
}

template <class T> static bool setPerVertex(std::vector<T>& dst, std::vector<T>& src, std::size_t n, unsigned& ver) {
    if (!src.empty() && src.size() != n) return false;
    dst = std::move(src);
    ++ver;
    return true;
}

bool Mesh::setNormals(std::vector<Vec3> n) { return setPerVertex(normals_, n, vertices_.size(), version_); }
bool Mesh::setTangents(std::vector<Vec4> t) { return setPerVertex(tangents_, t, vertices_.size(), version_); }
bool Mesh::setColors(std::vector<Color> c) { return setPerVertex(colors_, c, vertices_.size(), version_); }
bool Mesh::setUv(std::vector<Vec2> uv) { return setPerVertex(uv_, uv, vertices_.size(), version_); }

bool Mesh::setTriangles(std::vector<int> indices) {
    if (indices.size() % 3 != 0) return false;
    const auto n = vertices_.size();
    for (int i : indices)
        if (i < 0 || static_cast<std::size_t>(i) >= n) return false;
    triangles_ = std::move(indices);
    ++version_;
    return true;
}

void Mesh::recalculateNormals() {
    std::vector<Vec3> sum(vertices_.size());
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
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
        Vec3 lo = vertices_[0], hi = vertices_[0];
        for (const auto& v : vertices_)
            lo = min(lo, v), hi = max(hi, v);
        bounds_ = Bounds::fromMinMax(lo, hi);
    }
    ++version_;
}

} // namespace vl
