/*
 * Builds geometry on the CPU: each shape function fills a local Builder with parallel vertex
 * arrays and a triangle index list, and done() turns them into one mesh with its bounds computed.
 * Boxes and Gate go through Builder::box and so quad, while the cylinder, cone and ground add
 * their vertices and indices directly. Colour is baked into the vertices, so parts of different
 * colour can share one mesh and one material. Paint makes such a material, Show puts mesh and
 * material on an entity, and RegisterTextures must have run in a world before its grid texture can
 * be found by name.
 */
#include "game/content/ContentMeshes.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <cmath>

namespace {
// Holds one mesh under construction. The arrays v, n, uv and c run in parallel, one entry per
// vertex, and t holds indices into them in threes.
struct Builder {
    std::vector<vl::Vec3> v, n;
    std::vector<vl::Vec2> uv;
    std::vector<vl::Color> c;
    std::vector<int> t;
    // Appends to the four vertex arrays together, which keeps them the same length, and returns
    // the new vertex's index for use in t.
    int add(vl::Vec3 p, vl::Vec3 normal, vl::Vec2 texcoord, vl::Color color) {
        v.push_back(p), n.push_back(normal), uv.push_back(texcoord), c.push_back(color);
        return static_cast<int>(v.size()) - 1;
    }
    // A quad a-b-c-d (clockwise seen from the front, as the left-handed frame has it).
    void quad(vl::Vec3 a, vl::Vec3 b, vl::Vec3 cc, vl::Vec3 d, vl::Vec3 normal, vl::Color color) {
        // Only the first index is kept because the next three vertices follow it directly. For the
        // second quad of a mesh i is 4, giving the triangles 4-5-6 and 4-6-7. Corners are not
        // shared between quads, so each face keeps its own normal and a hard edge.
        const int i = add(a, normal, {0, 0}, color);
        add(b, normal, {0, 1}, color), add(cc, normal, {1, 1}, color), add(d, normal, {1, 0}, color);
        t.insert(t.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    // Takes the centre and the full size. Six separate quads give 24 vertices and 36 indices per
    // box.
    void box(vl::Vec3 o, vl::Vec3 s, vl::Color color) {
        const vl::Vec3 h = s * 0.5f;
        // Maps corner signs to a position: with centre (0, 1, 0) and size (2, 2, 2), p(-1, -1, -1)
        // is (-1, 0, -1).
        const auto p = [&](float x, float y, float z) { return o + vl::Vec3{x * h.x, y * h.y, z * h.z}; };
        quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), {0, 0, -1}, color); // back
        quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), {0, 0, 1}, color);      // front
        quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), {-1, 0, 0}, color); // left
        quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), {1, 0, 0}, color);      // right
        quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), {0, 1, 0}, color);      // top
        quad(p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), {0, -1, 0}, color); // bottom
    }
    // Moves the arrays into the mesh, so a Builder serves for one mesh only and must not be added
    // to afterwards. Bounds are computed last, once the vertices are in place.
    std::shared_ptr<vl::Mesh> done(const std::string& name) {
        auto m = std::make_shared<vl::Mesh>(name);
        m->setVertices(std::move(v));
        m->setNormals(std::move(n));
        m->setUv(std::move(uv));
        m->setColors(std::move(c));
        m->setTriangles(std::move(t));
        m->recalculateBounds();
        return m;
    }
};
} // namespace

// Boxes are appended as they are: overlapping ones are not merged, and an empty list gives a mesh
// without vertices.
std::shared_ptr<vl::Mesh> ContentMeshes::Boxes(const std::string& name, const std::vector<Box>& boxes) {
    Builder b;
    for (const auto& box : boxes)
        b.box(box.centre, box.size, box.color);
    return b.done(name);
}

std::shared_ptr<vl::Mesh> ContentMeshes::CylinderX(const std::string& name, float radius, float width,
                                                   int segments) {
    // Each segment adds its own wall quad and two cap triangles, ten vertices in all, so the
    // default 20 segments make 200. With zero segments the loop, and its division, never runs.
    Builder b;
    const vl::Color white = vl::Color::white();
    const float hw = width / 2;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * vl::math::pi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2 * vl::math::pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        // Unit directions from the axis to the rim at both ends of the segment. They double as the
        // wall normals, so neighbouring segments agree at their shared edge and the tyre shades as
        // round although no vertices are shared.
        const vl::Vec3 r0{0, std::sin(a0), std::cos(a0)}, r1{0, std::sin(a1), std::cos(a1)};
        const int k = b.add(vl::Vec3{-hw, 0, 0} + r0 * radius, r0, {0, 0}, white);
        b.add(vl::Vec3{hw, 0, 0} + r0 * radius, r0, {1, 0}, white);
        b.add(vl::Vec3{hw, 0, 0} + r1 * radius, r1, {1, 1}, white);
        b.add(vl::Vec3{-hw, 0, 0} + r1 * radius, r1, {0, 1}, white);
        b.t.insert(b.t.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
        // the caps, a little darker towards the hub
        for (float side : {-1.0f, 1.0f}) {
            const vl::Vec3 normal{side, 0, 0};
            // The caps need their own vertices because their normals point along x, not outwards.
            // A grey hub against white rim vertices gives the gradient.
            const int h = b.add({side * hw, 0, 0}, normal, {0.5f, 0.5f}, vl::Color{0.6f, 0.6f, 0.6f, 1});
            b.add(vl::Vec3{side * hw, 0, 0} + r0 * radius, normal, {0, 0}, white);
            b.add(vl::Vec3{side * hw, 0, 0} + r1 * radius, normal, {1, 0}, white);
            b.t.insert(b.t.end(), {h, h + 1, h + 2});
        }
    }
    return b.done(name);
}

// The height must not be zero, since the slope of the normals divides by it.
std::shared_ptr<vl::Mesh> ContentMeshes::Cone(float radius, float height, vl::Color body, vl::Color stripe) {
    Builder b;
    b.box({0, 0.02f, 0}, {radius * 2.4f, 0.04f, radius * 2.4f}, body);
    constexpr int segments = 16;
    // three bands up the cone: body, stripe, body
    const float bands[4] = {0.04f, 0.45f, 0.7f, 1.0f};
    for (int band = 0; band < 3; ++band) {
        const vl::Color col = band == 1 ? stripe : body;
        const float y0 = height * bands[band], y1 = height * bands[band + 1];
        // The radius shrinks linearly with height. For radius 0.5 the stripe runs from 0.275 to
        // 0.15 + 0.01 = 0.16. The added 0.01 also leaves the tip a small ring instead of a point,
        // so the top band's quads do not collapse into triangles.
        const float r0 = radius * (1 - bands[band]), r1 = radius * (1 - bands[band + 1]) + 0.01f;
        for (int i = 0; i < segments; ++i) {
            const float a0 = 2 * vl::math::pi * static_cast<float>(i) / segments;
            const float a1 = 2 * vl::math::pi * static_cast<float>(i + 1) / segments;
            const vl::Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
            // The normal of a cone leans upwards by radius over height: radius 0.3 and height 0.6
            // give 0.5 up for each 1 outwards.
            const float slope = radius / height;
            const vl::Vec3 n0 = (d0 + vl::Vec3{0, slope, 0}).normalized(),
                           n1 = (d1 + vl::Vec3{0, slope, 0}).normalized();
            const int k = b.add(d0 * r0 + vl::Vec3{0, y0, 0}, n0, {0, 0}, col);
            b.add(d0 * r1 + vl::Vec3{0, y1, 0}, n0, {0, 1}, col);
            b.add(d1 * r1 + vl::Vec3{0, y1, 0}, n1, {1, 1}, col);
            b.add(d1 * r0 + vl::Vec3{0, y0, 0}, n1, {1, 0}, col);
            b.t.insert(b.t.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
        }
    }
    return b.done("Cone");
}

std::shared_ptr<vl::Mesh> ContentMeshes::Gate(float width, float height, vl::Color posts, vl::Color banner) {
    // Posts are centred on the ends of the width, so the clear opening is one post narrower: a
    // width of 10 leaves 9.65. The banner fills the top 1.0 of the height and ends inside the
    // posts.
    const float post = 0.35f, hw = width / 2;
    return Boxes("Checkpoint", {{{-hw, height / 2, 0}, {post, height, post}, posts},
                                {{hw, height / 2, 0}, {post, height, post}, posts},
                                {{0, height - 0.5f, 0}, {width, 1.0f, 0.2f}, banner}});
}

std::shared_ptr<vl::Mesh> ContentMeshes::Ground(float halfSize, float cell) {
    Builder b;
    const vl::Color white = vl::Color::white();
    // Uvs run from -u to u with zero at the centre, so a cell boundary passes through the origin.
    // A halfSize of 100 with cell 5 gives u = 20, or 40 cells across.
    const float u = halfSize / cell;
    const vl::Vec3 up{0, 1, 0};
    const int k = b.add({-halfSize, 0, -halfSize}, up, {-u, -u}, white);
    b.add({-halfSize, 0, halfSize}, up, {-u, u}, white);
    b.add({halfSize, 0, halfSize}, up, {u, u}, white);
    b.add({halfSize, 0, -halfSize}, up, {u, -u}, white);
    b.t.insert(b.t.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    return b.done("Ground");
}

void ContentMeshes::RegisterTextures(vl::World& world) {
    auto& textures = vl::Textures::of(world);
    if (textures.has(gridTexture)) return;
    // asphalt grey with a light line at every cell's edge and a fainter one through its middle
    constexpr int n = 128;
    auto grid = vl::Texture::solid(gridTexture, n, n, {0.32f, 0.33f, 0.35f, 1});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The line is drawn on the low sides only, as the neighbouring tile supplies the other
            // side. Edge is tested first, so it wins where the two kinds of line cross.
            const bool edge = i < 3 || j < 3;
            const bool middle = i == n / 2 || j == n / 2;
            if (edge)
                grid->setPixel(i, j, {0.85f, 0.85f, 0.8f, 1});
            else if (middle)
                grid->setPixel(i, j, {0.45f, 0.46f, 0.48f, 1});
        }
    textures.add(grid);
}

std::shared_ptr<vl::Material> ContentMeshes::Paint(const std::string& name, vl::Color color,
                                                   const std::string& texture, float tiling) {
    auto m = std::make_shared<vl::Material>(name);
    m->setColor(color);
    // An empty texture name or a tiling of 1 leaves the material's own value untouched.
    if (!texture.empty()) m->setTexture("mainTexture", texture);
    if (tiling != 1) m->setFloat("tiling", tiling);
    return m;
}

void ContentMeshes::Show(vl::Entity& entity, std::shared_ptr<vl::Mesh> mesh,
                         std::shared_ptr<vl::Material> material) {
    // getOrAdd lets a second call on the same entity replace its mesh and material.
    entity.getOrAdd<vl::MeshSlot>()->setSharedMesh(std::move(mesh));
    entity.getOrAdd<vl::Renderer>()->setSharedMaterial(std::move(material));
}
