#pragma once
// Mesh data: per-vertex arrays and a triangle list. Arrays may be set in any order (a rebuild
// often sets the triangles before the vertices they name), so each setter stores what it is
// given and problem() tells whether the whole is consistent; backends draw only consistent
// meshes, and recalculating normals skips triangles that name missing vertices.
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
    void setVertices(std::vector<Vec3> v);
    void setNormals(std::vector<Vec3> n);
    void setTangents(std::vector<Vec4> t);
    void setColors(std::vector<Color> c);
    void setUv(std::vector<Vec2> uv);
    void setTriangles(std::vector<int> indices);
    // Empty when consistent; otherwise what is wrong ("uv: 3 entries for 4 vertices").
    std::string problem() const;
    bool consistent() const { return problem().empty(); }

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
