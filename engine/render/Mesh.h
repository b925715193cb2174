#pragma once
// Mesh data: per-vertex arrays and a triangle list. Arrays may be set in any order; a
// per-vertex array whose length differs from the vertex count is refused (false, nothing
// changed), as is a triangle list that is not a multiple of three or that names a vertex that
// does not exist. Setting fewer vertices than before drops triangles that no longer fit.
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    void clear();
    // Replaces the vertices; other per-vertex arrays of another length are dropped.
    void setVertices(std::vector<Vec3> v);
    bool setNormals(std::vector<Vec3> n);
    bool setTangents(std::vector<Vec4> t);
    bool setColors(std::vector<Color> c);
    bool setUv(std::vector<Vec2> uv);
    bool setTriangles(std::vector<int> indices);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<int>& triangles() const { return triangles_; }
    std::size_t vertexCount() const { return vertices_.size(); }

    // Smooth normals: area-weighted face normals summed per vertex (clockwise front faces, as
    // the left-handed frame has them).
    void recalculateNormals();
    void recalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void setBounds(Bounds b) { bounds_ = b; }

    // A hint to backends that this mesh changes often (skidmarks, trails).
    void markDynamic() { dynamic_ = true; }
    bool dynamic() const { return dynamic_; }
    // Bumped on every change, so backends re-upload only what changed.
    unsigned version() const { return version_; }

private:
    std::string name_;
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vec2> uv_;
    std::vector<int> triangles_;
    Bounds bounds_{};
    bool dynamic_ = false;
    unsigned version_ = 0;
};

} // namespace vl
