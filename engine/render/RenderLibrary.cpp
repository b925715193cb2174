/*
 * Finds render objects by name in per-world maps and loads absent ones from the assets. Requests
 * go through find, which returns the kept object or calls the loader for that kind. A loader turns
 * the parsed record into a new object named after the request; those for meshes, sprites and
 * videos also check the values and log an error before giving up. Objects registered with add sit
 * in the same maps, so they win over files of that name.
 */
#include "engine/render/RenderLibrary.h"

#include "engine/base/Format.h"
#include "engine/core/World.h"
#include "engine/store/Assets.h"
#include "engine/store/JsonMath.h"

#include <cmath>
#include <vector>

namespace vl {
namespace {

// A material file as parsed; loadMaterial passes its entries through Material's setters. Keywords
// are a list here but a set in Material, so repeats collapse.
struct MaterialFile {
    std::string shader = "standard";
    std::map<std::string, Color> colors;
    std::map<std::string, float> floats;
    std::map<std::string, std::string> textures;
    std::vector<std::string> keywords;
};
VL_JSON_RECORD(MaterialFile, shader, colors, floats, textures, keywords)

struct MeshFile {
    // There is no field for tangents, so loadMesh leaves them empty.
    std::vector<Vec3> vertices, normals;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
};
VL_JSON_RECORD(MeshFile, vertices, normals, uv, colors, triangles)

} // namespace

// The name comes from the asset's own name, not from the file.
VL_JSON_RECORD(Sprite, texture, rect, pivot, border, pixelsPerUnit)
VL_JSON_RECORD(VideoClip, length, audioTracks, width, height)

RenderLibrary& RenderLibrary::of(World& world) {
    // Later calls find the library the first one made, and with it the objects already kept. It
    // holds a reference to the world, so it must not be used after the world is gone.
    if (auto* library = world.services().get<RenderLibrary>()) return *library;
    world.services().put(std::make_shared<RenderLibrary>(world));
    return *world.services().get<RenderLibrary>();
}

void RenderLibrary::add(std::shared_ptr<Material> material) {
    // std::move is only a cast here, so the name is read before the assignment empties the
    // pointer. The key is a copy of the name at this moment; a later setName leaves the entry
    // under the old one.
    if (material) materials_[material->name()] = std::move(material);
}
void RenderLibrary::add(std::shared_ptr<Mesh> mesh) {
    if (mesh) meshes_[mesh->name()] = std::move(mesh);
}
void RenderLibrary::add(std::shared_ptr<const Sprite> sprite) {
    if (sprite) sprites_[sprite->name] = std::move(sprite);
}
void RenderLibrary::add(std::shared_ptr<const VideoClip> video) {
    if (video) videos_[video->name] = std::move(video);
}

template <class T, class Load>
std::shared_ptr<T> RenderLibrary::find(std::map<std::string, std::shared_ptr<T>, std::less<>>& kept,
                                       std::string_view name, Load load) {
    if (auto it = kept.find(name); it != kept.end()) return it->second;
    auto loaded = (this->*load)(name);
    if (loaded) kept.emplace(std::string(name), loaded);
    return loaded;
}

std::shared_ptr<Material> RenderLibrary::material(std::string_view name) {
    return find(materials_, name, &RenderLibrary::loadMaterial);
}
std::shared_ptr<Mesh> RenderLibrary::mesh(std::string_view name) {
    return find(meshes_, name, &RenderLibrary::loadMesh);
}
std::shared_ptr<const Sprite> RenderLibrary::sprite(std::string_view name) {
    return find(sprites_, name, &RenderLibrary::loadSprite);
}
std::shared_ptr<const VideoClip> RenderLibrary::video(std::string_view name) {
    return find(videos_, name, &RenderLibrary::loadVideo);
}

// Assets::get logs a missing, malformed or wrong-typed file itself.
std::shared_ptr<Material> RenderLibrary::loadMaterial(std::string_view name) {
    const auto file = world_.assets().get<MaterialFile>("materials/" + std::string(name));
    if (!file) return nullptr;
    auto m = std::make_shared<Material>(std::string(name), file->shader);
    for (const auto& [property, c] : file->colors)
        m->setColor(property, c);
    for (const auto& [property, v] : file->floats)
        m->setFloat(property, v);
    for (const auto& [property, texture] : file->textures)
        m->setTexture(property, texture);
    for (const auto& k : file->keywords)
        m->enableKeyword(k);
    return m;
}

std::shared_ptr<Mesh> RenderLibrary::loadMesh(std::string_view name) {
    const auto file = world_.assets().get<MeshFile>("meshes/" + std::string(name));
    if (!file) return nullptr;
    auto m = std::make_shared<Mesh>(std::string(name));
    m->setVertices(file->vertices);
    m->setNormals(file->normals);
    m->setUv(file->uv);
    m->setColors(file->colors);
    m->setTriangles(file->triangles);
    // This must follow all the setters, which check nothing themselves. A file without normals
    // passes, since empty arrays are allowed.
    if (const auto problem = m->problem(); !problem.empty()) {
        world_.log().error("mesh " + quoteForLog(name) + ": " + problem);
        return nullptr;
    }
    if (file->normals.empty()) m->recalculateNormals();
    // The setters leave the bounds alone, and Renderer::bounds reads them from the mesh, so
    // without this call its box would not match the vertices.
    m->recalculateBounds();
    return m;
}

std::shared_ptr<const Sprite> RenderLibrary::loadSprite(std::string_view name) {
    const auto file = world_.assets().get<Sprite>("sprites/" + std::string(name));
    if (!file) return nullptr;
    // Writing the test as !(x > 0) also rejects NaN, which x <= 0 would let through.
    if (file->texture.empty() || file->rect.z < 0 || file->rect.w < 0 || !(file->pixelsPerUnit > 0)) {
        world_.log().error("sprite " + quoteForLog(name) +
                           ": needs a \"texture\", a region of non-negative size and pixelsPerUnit above 0");
        return nullptr;
    }
    // The name goes on a copy, which leaves the record from the assets as it was parsed.
    auto s = std::make_shared<Sprite>(*file);
    s->name = std::string(name);
    return s;
}

std::shared_ptr<const VideoClip> RenderLibrary::loadVideo(std::string_view name) {
    const auto file = world_.assets().get<VideoClip>("video/" + std::string(name));
    if (!file) return nullptr;
    // Infinity is above 0, so it needs the separate isfinite test. A silent video with 0 tracks is
    // allowed.
    if (!(file->length > 0) || !std::isfinite(file->length) || file->audioTracks < 0 ||
        file->audioTracks > VideoPlayer::maxAudioTracks) {
        world_.log().error(vl::format("video {0}: needs a positive \"length\" and 0 to {1} audio tracks",
                                      quoteForLog(name), VideoPlayer::maxAudioTracks));
        return nullptr;
    }
    auto v = std::make_shared<VideoClip>(*file);
    v->name = std::string(name);
    return v;
}

} // namespace vl
