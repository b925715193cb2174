/*
 * Records tyre marks as numbered sections in a ring and turns them into one mesh. AddSkidMark and
 * Clean only change the ring and raise updated; onLateFrame then rebuilds, either directly or
 * through a worker job when the scene manager reports threading support. Both paths share
 * BuildArrays for the geometry and ApplyArrays for the mesh, and the mesh is touched on the main
 * thread only. asyncDrawing keeps onLateFrame from starting a second build while one is under way.
 */
#include "game/vehicle/skidmarks/Qelv_Skidmarks.h"

#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/time/ThreadPool.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"

#include <algorithm>

using vl::Vec3;

void Qelv_Skidmarks::onCreated() {
    // Section positions go into the mesh unchanged, so the entity has to sit unrotated at the
    // origin or the marks would be drawn displaced.
    transform().setPositionAndRotation(Vec3::zero(), vl::Quat::identity());
    skidmarks.assign(static_cast<std::size_t>(std::max(maxMarks, 1)), MarkSection{});
    auto* slot = entity().getOrAdd<vl::MeshSlot>();
    meshFilter = vl::refTo(slot);
    mesh = slot->mesh();
    mesh->markDynamic();
    updated = false;
    asyncDrawing = false;
}

void Qelv_Skidmarks::onEnabled() {
    updated = false;
    asyncDrawing = false;
}

void Qelv_Skidmarks::onDisabled() {
    updated = false;
    asyncDrawing = false;
}

void Qelv_Skidmarks::onDestroyed() {
    // Makes a job still waiting or running drop its result instead of applying it.
    cancellationTokenSource->cancel();
}

int Qelv_Skidmarks::AddSkidMark(Vec3 pos, Vec3 normal, float intensity, float width, int lastIndex) {
    intensity = std::min(intensity, 1.0f);
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(intensity >= 0)) return -1;
    // BuildArrays takes a near-zero pos or normal as an unset section, so such input is never
    // stored.
    if (pos.lengthSquared() < 1e-10f || normal.lengthSquared() < 1e-10f) return -1;
    if (maxMarks <= 0 || skidmarks.size() != static_cast<std::size_t>(maxMarks))
        skidmarks.assign(static_cast<std::size_t>(std::max(maxMarks, 1)), MarkSection{});
    // An index that is no longer in the ring (overwritten, or from before a clean) starts a new
    // strip instead of joining a section that belongs to another strip now.
    if (!InRing(lastIndex)) lastIndex = -1;
    const auto slotOf = [this](int n) -> MarkSection& {
        return skidmarks[static_cast<std::size_t>(n % maxMarks)];
    };
    if (lastIndex != -1 && (pos - slotOf(lastIndex).pos).lengthSquared() < minDistance) return lastIndex;

    // With 1024 slots, section 1025 overwrites slot 1, which held section 1. InRing has already
    // refused 1 as a predecessor at that point (1 > 1025 - 1024 is false), so a section never
    // joins the one it replaces.
    MarkSection& s = slotOf(numMarks);
    s.pos = pos + normal * groundOffset;
    s.normal = normal;
    s.intensity = intensity;
    s.lastIndex = lastIndex;
    if (lastIndex != -1) {
        MarkSection& p = slotOf(lastIndex);
        const Vec3 d = s.pos - p.pos;
        // The strip's edges lie across the direction of travel, half the width to each side: width
        // 0.3 puts them 0.15 from the centre. If the movement is parallel to the normal there is
        // no such direction, and both edges collapse onto the centre.
        Vec3 side = vl::cross(d, normal);
        side = side.length() > 1e-5f ? side.normalized() : Vec3::zero();
        s.tangent = {side.x, side.y, side.z, 1};
        s.posl = s.pos + side * width * 0.5f;
        s.posr = s.pos - side * width * 0.5f;
        if (p.lastIndex == -1) {
            p.tangent = s.tangent;
            p.posl = s.pos + side * width * 0.5f;
            p.posr = s.pos - side * width * 0.5f;
        }
    }
    updated = true;
    return numMarks++;
}

void Qelv_Skidmarks::Clean() {
    // The old sections stay in their slots, but a count of 0 makes BuildArrays visit none of them,
    // so the next rebuild empties the mesh.
    numMarks = 0;
    updated = true;
}

Qelv_Skidmarks::MeshArrays Qelv_Skidmarks::BuildArrays(const std::vector<MarkSection>& ring, int numMarks,
                                                       int maxMarks) {
    MeshArrays a;
    const int slots = std::min({numMarks, maxMarks, static_cast<int>(ring.size())});
    const auto qualifies = [&](const MarkSection& c) {
        return c.lastIndex != -1 && c.lastIndex > numMarks - maxMarks;
    };
    // The first pass only counts, so the arrays can be sized exactly: 3 joined sections need 12
    // vertices and 18 indices. Slot order need not follow strip order, as each quad has its own
    // four vertices.
    int q = 0;
    for (int i = 0; i < slots; ++i)
        if (qualifies(ring[static_cast<std::size_t>(i)])) ++q;
    const auto n = static_cast<std::size_t>(q);
    a.vertices.assign(4 * n, Vec3::zero());
    a.normals.assign(4 * n, Vec3::zero());
    a.tangents.assign(4 * n, vl::Vec4{});
    a.colors.assign(4 * n, vl::Color{0, 0, 0, 0});
    a.uvs.assign(4 * n, vl::Vec2{});
    a.triangles.assign(6 * n, 0);
    int k = 0;
    for (int i = 0; i < slots; ++i) {
        const MarkSection& c = ring[static_cast<std::size_t>(i)];
        if (!qualifies(c)) continue;
        const auto v = static_cast<std::size_t>(4 * k);
        const auto t = static_cast<std::size_t>(6 * k);
        // Advanced before the check below, so a rejected quad still uses up its place. Its indices
        // stay 0, which gives triangles without area that draw nothing.
        ++k;
        const MarkSection& p = ring[static_cast<std::size_t>(c.lastIndex % maxMarks)];
        if (p.pos.lengthSquared() < 1e-10f || p.normal.lengthSquared() < 1e-10f ||
            (c.pos - p.pos).length() >= 10)
            continue;
        a.vertices[v] = p.posl;
        a.vertices[v + 1] = p.posr;
        a.vertices[v + 2] = c.posl;
        a.vertices[v + 3] = c.posr;
        a.normals[v] = a.normals[v + 1] = p.normal;
        a.normals[v + 2] = a.normals[v + 3] = c.normal;
        a.tangents[v] = a.tangents[v + 1] = p.tangent;
        a.tangents[v + 2] = a.tangents[v + 3] = c.tangent;
        a.colors[v] = a.colors[v + 1] = vl::Color{0, 0, 0, p.intensity};
        a.colors[v + 2] = a.colors[v + 3] = vl::Color{0, 0, 0, c.intensity};
        a.uvs[v] = {0, 0};
        a.uvs[v + 1] = {1, 0};
        a.uvs[v + 2] = {0, 1};
        a.uvs[v + 3] = {1, 1};
        const int b = static_cast<int>(v);
        // Two triangles share the edge b + 1 to b + 2. For the second quad b is 4, giving 4, 6, 5
        // and 6, 7, 5.
        const int tri[6] = {b, b + 2, b + 1, b + 2, b + 3, b + 1};
        std::copy(std::begin(tri), std::end(tri), a.triangles.begin() + static_cast<std::ptrdiff_t>(t));
    }
    return a;
}

void Qelv_Skidmarks::ApplyArrays(MeshArrays a) {
    if (!mesh) return;
    mesh->clear();
    mesh->setVertices(std::move(a.vertices));
    mesh->setNormals(std::move(a.normals));
    mesh->setTangents(std::move(a.tangents));
    mesh->setTriangles(std::move(a.triangles));
    mesh->setColors(std::move(a.colors));
    mesh->setUv(std::move(a.uvs));
    mesh->recalculateBounds();
}

void Qelv_Skidmarks::onLateFrame() {
    if (!updated) return;
    auto* manager = world().find<Qelv_SceneManager>();
    if (!manager || !manager->mutlithreadingSupported) {
        updated = false;
        UpdateSkidmarksMesh();
        return;
    }
    // A change that arrives while a build runs waits for the next added section.
    if (asyncDrawing) return;
    // Cleared just before the ring is copied. A section added during the build raises it again,
    // and the first late frame after asyncDrawing drops picks that up.
    updated = false;
    StartBackgroundBuild();
}

void Qelv_Skidmarks::UpdateSkidmarksMesh() {
    ApplyArrays(BuildArrays(skidmarks, numMarks, maxMarks));
}

void Qelv_Skidmarks::StartBackgroundBuild() {
    asyncDrawing = true;
    // The worker reads its own copy of the ring; the main thread keeps adding to the live one.
    auto ring = std::make_shared<const std::vector<MarkSection>>(skidmarks);
    const int marks = numMarks, size = maxMarks;
    const auto token = cancellationTokenSource->token();
    auto queue = world().mainThreadShared();
    auto self = vl::refTo(this);
    world().jobs().post([ring, marks, size, token, queue, self] {
        if (token.cancelled()) return;
        auto arrays = std::make_shared<MeshArrays>(BuildArrays(*ring, marks, size));
        // Cancellation and the component's existence are checked again here, on the main thread,
        // because either can change while the arrays are being built.
        queue->post([arrays, token, self] {
            auto* me = self.get();
            if (token.cancelled() || !me) return;
            me->ApplyArrays(std::move(*arrays));
            me->asyncDrawing = false;
        });
    });
}
