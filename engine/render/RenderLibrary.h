#pragma once
// Meshes, materials and sprites by name, one library per world (RenderLibrary::of(world)), so
// that content can name what it uses: a wheel table names its wheel meshes, a sticker list its
// materials, a sky cycler its sky materials.
//
// A name is found among what content code registered (add), else read once from the assets:
//   "materials/<name>.json"  {"shader": "standard", "colors": {"color": {"r": 1, ...}},
//                             "floats": {...}, "textures": {"mainTexture": "<image>"}, "keywords": [...]}
//   "meshes/<name>.json"     {"vertices": [{"x":..}, ..], "triangles": [0, 1, 2, ..], "normals": [..],
//                             "uv": [..], "colors": [..]}  (normals are computed when absent)
//   "sprites/<name>.json"    {"texture": "<image>", "rect": {"x":..,"y":..,"z": width,"w": height},
//                             "pivot": {..}, "border": {..}, "pixelsPerUnit": 100}
//   "video/<name>.json"      {"length": seconds, "audioTracks": 1, "width": .., "height": ..}
// and kept. Every request for a name gives the same object, so materials compare by identity
// (finding a worn sticker in a list) and a change to a library material shows on every
// renderer that uses it; take Material::instance() for a private copy. A missing or bad asset
// (malformed, a mesh whose arrays do not match, a sprite without a texture, a video without a
// positive length) is nullptr and an
// error line naming it, and is not kept: a file that was missing is read when it appears
// (the assets cache what parsed, see Assets.h). Main thread only, like the rest of the render
// model.
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/VideoPlayer.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace vl {

class World;

class RenderLibrary {
public:
    explicit RenderLibrary(World& world) : world_(world) {}
    static RenderLibrary& of(World& world);

    // Registers under the object's own name, replacing what that name held.
    void add(std::shared_ptr<Material> material);
    void add(std::shared_ptr<Mesh> mesh);
    void add(std::shared_ptr<const Sprite> sprite);
    void add(std::shared_ptr<const VideoClip> video);

    std::shared_ptr<Material> material(std::string_view name);
    std::shared_ptr<Mesh> mesh(std::string_view name);
    std::shared_ptr<const Sprite> sprite(std::string_view name);
    std::shared_ptr<const VideoClip> video(std::string_view name);

    // Whether the name is registered or loaded already (reads no file).
    bool holdsMaterial(std::string_view name) const { return materials_.contains(name); }
    bool holdsMesh(std::string_view name) const { return meshes_.contains(name); }
    bool holdsSprite(std::string_view name) const { return sprites_.contains(name); }

private:
    template <class T, class Load>
    std::shared_ptr<T> find(std::map<std::string, std::shared_ptr<T>, std::less<>>& kept,
                            std::string_view name, Load load);
    std::shared_ptr<Material> loadMaterial(std::string_view name);
    std::shared_ptr<Mesh> loadMesh(std::string_view name);
    std::shared_ptr<const Sprite> loadSprite(std::string_view name);
    std::shared_ptr<const VideoClip> loadVideo(std::string_view name);

    World& world_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes_;
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> sprites_;
    std::map<std::string, std::shared_ptr<const VideoClip>, std::less<>> videos_;
};

} // namespace vl
