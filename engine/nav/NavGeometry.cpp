/*
 * Collects collider shapes as world-space triangles and hands out those near a column given in x
 * and z. fromScene filters the colliders and addCollider reduces each to a box, a mesh or a
 * heightfield. Boxes and meshes are transformed once, on being added, into parts; heightfields
 * stay as samples, and gatherField builds their triangles anew for each gather call. The bounds
 * stored with each part and field let gather skip those away from the column, so they have to
 * enclose the shape.
 */
#include "engine/nav/NavGeometry.h"

#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// Height plays no part, and the comparisons are inclusive, so bounds that merely touch the
// column's border count as overlapping.
bool overlapsColumn(const Bounds& b, float minX, float minZ, float maxX, float maxZ) {
    const Vec3 lo = b.min(), hi = b.max();
    return lo.x <= maxX && hi.x >= minX && lo.z <= maxZ && hi.z >= minZ;
}

// Covers every vertex, including those no index refers to. Without vertices the result is a
// default Bounds.
Bounds boundsOf(const NavTriangles& t) {
    if (t.vertices.empty()) return {};
    Vec3 lo{t.vertices[0], t.vertices[1], t.vertices[2]}, hi = lo;
    for (std::size_t i = 3; i + 2 < t.vertices.size(); i += 3) {
        const Vec3 v{t.vertices[i], t.vertices[i + 1], t.vertices[i + 2]};
        lo = min(lo, v);
        hi = max(hi, v);
    }
    return Bounds::fromMinMax(lo, hi);
}

Vec3 vertexAt(const NavTriangles& t, int i) {
    return {t.vertices[3 * i], t.vertices[3 * i + 1], t.vertices[3 * i + 2]};
}

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void pushVertex(NavTriangles& t, Vec3 v) {
    t.vertices.insert(t.vertices.end(), {v.x, v.y, v.z});
}

// Turns every triangle whose face points down (by cross(b - a, c - a)) over.
void faceUp(NavTriangles& t) {
    for (std::size_t i = 0; i + 2 < t.indices.size(); i += 3) {
        const Vec3 a = vertexAt(t, t.indices[i]), b = vertexAt(t, t.indices[i + 1]),
                   c = vertexAt(t, t.indices[i + 2]);
        // Swapping two corners negates the cross product. For a = (0,0,0), b = (1,0,0), c =
        // (0,0,1) its y is -1, so b and c change places and it becomes 1. Vertical triangles give
        // 0 and stay as they are.
        if (cross(b - a, c - a).y < 0) std::swap(t.indices[i + 1], t.indices[i + 2]);
    }
}

} // namespace

NavGeometry NavGeometry::fromScene(Scene& scene, LayerMask layers) {
    NavGeometry g;
    for (auto* c : scene.findAll<Collider>()) {
        // Colliders attached to a body are left out, as the geometry is a snapshot that would not
        // follow them.
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedBody()) continue;
        if ((layers & Layers::bit(c->entity().layer())) == 0) continue;
        g.addCollider(*c);
    }
    return g;
}

// The downcasts are unchecked, so kind() has to agree with the collider's concrete type.
bool NavGeometry::addCollider(const Collider& c) {
    const Transform& t = c.transform();
    const Mat4& m = t.localToWorld();
    switch (c.kind()) {
    case ShapeKind::Box:
        addBox(m, c.center(), static_cast<const BoxShape&>(c).size());
        return true;
    case ShapeKind::Sphere: {
        const float r = static_cast<const SphereShape&>(c).radius();
        // The cube has the sphere's diameter as its side in local space; the transform's scale is
        // applied afterwards by addBox.
        addBox(m, c.center(), Vec3::one() * (2 * r));
        return true;
    }
    case ShapeKind::Capsule: {
        const auto& cap = static_cast<const CapsuleShape&>(c);
        Vec3 size = Vec3::one() * (2 * cap.radius());
        // The length along the axis never drops below the diameter. Radius 0.5 with height 2 gives
        // 1 by 1 across and 2 along the axis; with height 0.6 it is 1 in all three directions.
        size[static_cast<int>(cap.axis())] = std::max(cap.height(), 2 * cap.radius());
        addBox(m, c.center(), size);
        return true;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh: {
        const auto& mesh = static_cast<const MeshShape&>(c).mesh();
        if (!mesh || !mesh->valid()) return false;
        // Without indices there are only points, so their bounding box is added, shifted by the
        // collider's centre.
        if (mesh->indices.empty()) {
            const Bounds b = mesh->bounds();
            addBox(m, c.center() + b.center, b.size());
            return true;
        }
        // The centre offset is added in local space, before the matrix, so that it is rotated and
        // scaled along with the mesh.
        std::vector<Vec3> moved(mesh->vertices.size());
        for (std::size_t i = 0; i < moved.size(); ++i)
            moved[i] = mesh->vertices[i] + c.center();
        addMesh(m, moved, mesh->indices);
        return true;
    }
    case ShapeKind::Heightfield: {
        const auto& data = static_cast<const HeightfieldCollider&>(c).data();
        if (!data) return false;
        // Only position and rotation are passed on: the transform's scale does not change a
        // heightfield.
        addHeightfield(*data, t.position(), t.rotation());
        return true;
    }
    }
    return false;
}

void NavGeometry::addBox(const Mat4& toWorld, Vec3 center, Vec3 size) {
    Part p;
    const Vec3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs: i = 5 has bits 0 and 2 set and gives (+x, -y, +z). The
        // face table below relies on this numbering.
        const Vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        pushVertex(p.triangles, toWorld.multiplyPoint3x4(center + local));
    }
    const Vec3 mid = toWorld.multiplyPoint3x4(center);
    // Each face as a quad of corner numbers (bit 0: +x, bit 1: +y, bit 2: +z), wound outwards
    // below whatever the frame's handedness.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                        {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& f : faces) {
        const Vec3 a = vertexAt(p.triangles, f[0]), b = vertexAt(p.triangles, f[1]),
                   c = vertexAt(p.triangles, f[2]);
        // f[0] and f[2] are opposite corners of the quad, so their midpoint is the face's centre,
        // and the vector from the box's centre to it points outwards.
        const Vec3 outward = (a + c) * 0.5f - mid;
        const bool flip = dot(cross(b - a, c - a), outward) < 0;
        // Exchanging the second and fourth corners reverses the winding but keeps the diagonal.
        // With an identity frame {0, 2, 6, 4} has its normal towards +x although it is the -x
        // face, so it becomes {0, 4, 6, 2}. Boxes do not go through faceUp, so their undersides
        // keep facing down.
        const int q[4] = {f[0], flip ? f[3] : f[1], f[2], flip ? f[1] : f[3]};
        p.triangles.indices.insert(p.triangles.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    p.bounds = boundsOf(p.triangles);
    if (!finite(p.bounds.center) || !finite(p.bounds.extents)) return; // a broken transform
    parts_.push_back(std::move(p));
}

void NavGeometry::addMesh(const Mat4& toWorld, std::span<const Vec3> vertices,
                          std::span<const std::uint32_t> indices) {
    Part p;
    // All vertices are kept, even unused ones, so that the mesh's indices stay valid without
    // renumbering.
    for (Vec3 v : vertices)
        pushVertex(p.triangles, toWorld.multiplyPoint3x4(v));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // The range test has to come first, because the finite() test below reads the vertices
        // through these indices.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            continue;
        if (!finite(vertices[indices[i]]) || !finite(vertices[indices[i + 1]]) ||
            !finite(vertices[indices[i + 2]]))
            continue;
        p.triangles.indices.insert(p.triangles.indices.end(),
                                   {static_cast<int>(indices[i]), static_cast<int>(indices[i + 1]),
                                    static_cast<int>(indices[i + 2])});
    }
    // A mesh with no usable triangle leaves no part behind, so empty() and bounds() are unaffected
    // by it.
    if (p.triangles.indices.empty()) return;
    faceUp(p.triangles);
    p.bounds = boundsOf(p.triangles);
    parts_.push_back(std::move(p));
}

// Needs at least two samples along each axis, since the steps are divided by the resolution minus
// one.
void NavGeometry::addHeightfield(const TerrainMap& map, Vec3 corner, Quat rotation) {
    Field f;
    f.resolutionX = map.resolutionX();
    f.resolutionZ = map.resolutionZ();
    const Vec3 size = map.size();
    // Samples sit on both borders, so there is one step fewer than samples: 5 samples over a width
    // of 8 are 2 apart.
    f.stepX = size.x / static_cast<float>(f.resolutionX - 1);
    f.stepZ = size.z / static_cast<float>(f.resolutionZ - 1);
    f.heights.resize(map.heights().size());
    float lo = 1e30f, hi = -1e30f;
    for (std::size_t i = 0; i < f.heights.size(); ++i) {
        f.heights[i] = map.heights()[i] * size.y;
        lo = std::min(lo, f.heights[i]);
        hi = std::max(hi, f.heights[i]);
    }
    f.corner = corner;
    f.rotation = rotation;
    // Starts as a single point of the field, so that the loop grows the bounds from there and not
    // from the origin.
    Bounds b = Bounds::fromMinMax(corner + rotation * Vec3{0, lo, 0}, corner + rotation * Vec3{0, lo, 0});
    // Encloses all eight corners of the turned box between the lowest and highest sample. A 10 by
    // 10 field turned by 45 degrees about y thus gets bounds about 14.1 wide.
    for (int i = 0; i < 8; ++i)
        b.encapsulate(corner +
                      rotation * Vec3{(i & 1) ? size.x : 0, (i & 2) ? hi : lo, (i & 4) ? size.z : 0});
    f.bounds = b;
    fields_.push_back(std::move(f));
}

Bounds NavGeometry::bounds() const {
    // The first bounds replace the zero box; encapsulating them instead would always pull the
    // origin in.
    bool first = true;
    Bounds out{};
    auto take = [&](const Bounds& b) {
        if (first)
            out = b;
        else
            out.encapsulate(b);
        first = false;
    };
    for (auto& p : parts_)
        take(p.bounds);
    for (auto& f : fields_)
        take(f.bounds);
    return out;
}

std::size_t NavGeometry::triangleCount() const {
    std::size_t n = 0;
    for (auto& p : parts_)
        n += p.triangles.indices.size() / 3;
    // Counts the whole field at two triangles per cell, whatever gather would return: 5 by 5
    // samples make 4 by 4 cells and 32 triangles.
    for (auto& f : fields_)
        n += 2 * static_cast<std::size_t>(f.resolutionX - 1) * (f.resolutionZ - 1);
    return n;
}

void NavGeometry::gather(float minX, float minZ, float maxX, float maxZ, NavTriangles& out) const {
    for (auto& p : parts_) {
        if (!overlapsColumn(p.bounds, minX, minZ, maxX, maxZ)) continue;
        // Appended indices are shifted by the vertices already in out, which is not cleared here.
        const int base = out.vertexCount();
        // The part's vertices are copied whole, even if few of its triangles pass, so that adding
        // base is enough to renumber them.
        out.vertices.insert(out.vertices.end(), p.triangles.vertices.begin(), p.triangles.vertices.end());
        const auto& idx = p.triangles.indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vec3 a = vertexAt(p.triangles, idx[i]), b = vertexAt(p.triangles, idx[i + 1]),
                       c = vertexAt(p.triangles, idx[i + 2]);
            // Compares the triangle's own x and z extent with the column, so one whose extent
            // overlaps but whose surface passes by a corner is still kept.
            if (std::max({a.x, b.x, c.x}) < minX || std::min({a.x, b.x, c.x}) > maxX ||
                std::max({a.z, b.z, c.z}) < minZ || std::min({a.z, b.z, c.z}) > maxZ)
                continue;
            out.indices.insert(out.indices.end(), {base + idx[i], base + idx[i + 1], base + idx[i + 2]});
        }
    }
    for (auto& f : fields_)
        if (overlapsColumn(f.bounds, minX, minZ, maxX, maxZ)) gatherField(f, minX, minZ, maxX, maxZ, out);
}

void NavGeometry::gatherField(const Field& f, float minX, float minZ, float maxX, float maxZ,
                              NavTriangles& out) const {
    // The column in the field's own frame (a turned field covers the box around it).
    const Quat inv = f.rotation.inverse();
    float lx0 = 1e30f, lz0 = 1e30f, lx1 = -1e30f, lz1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        const Vec3 l = inv * (Vec3{(i & 1) ? maxX : minX, f.corner.y, (i & 2) ? maxZ : minZ} - f.corner);
        lx0 = std::min(lx0, l.x), lx1 = std::max(lx1, l.x);
        lz0 = std::min(lz0, l.z), lz1 = std::max(lz1, l.z);
    }
    // Rounds outwards to whole cells and clamps to existing samples. With a step of 2, a local
    // span from 3 to 7 takes samples 1 to 4, which is three cells.
    const int i0 = std::clamp(static_cast<int>(std::floor(lx0 / f.stepX)), 0, f.resolutionX - 1);
    const int i1 = std::clamp(static_cast<int>(std::ceil(lx1 / f.stepX)), 0, f.resolutionX - 1);
    const int j0 = std::clamp(static_cast<int>(std::floor(lz0 / f.stepZ)), 0, f.resolutionZ - 1);
    const int j1 = std::clamp(static_cast<int>(std::ceil(lz1 / f.stepZ)), 0, f.resolutionZ - 1);
    // A column beside the field clamps both ends to the same sample, leaving no cell to build.
    if (i1 <= i0 || j1 <= j0) return;
    const int base = out.vertexCount();
    const int w = i1 - i0 + 1;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
            const float h = f.heights[static_cast<std::size_t>(j) * f.resolutionX + i];
            pushVertex(out, f.corner + f.rotation * Vec3{i * f.stepX, h, j * f.stepZ});
        }
    for (int j = 0; j < j1 - j0; ++j)
        for (int i = 0; i < i1 - i0; ++i) {
            // Rows are w vertices apart. With w = 4, i = 1 and j = 2, the cell's corners are base
            // + 9, 10, 13 and 14.
            const int a = base + j * w + i, b = a + 1, c = a + w, d = c + 1;
            // (a, c, b) and (b, c, d) face up: cross(c - a, b - a) has a positive y.
            out.indices.insert(out.indices.end(), {a, c, b, b, c, d});
        }
}

} // namespace vl
