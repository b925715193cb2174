#pragma once
// Simple meshes and textures made in code for the game's content: boxes, capped cylinders
// (tyres), cones, a checkpoint gate, a flat ground, and the ground's grid texture.
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

class ContentMeshes {
public:
    struct Box {
        vl::Vec3 centre, size;
        vl::Color color = vl::Color::white();
    };
    // Boxes in one mesh, flat-shaded, with vertex colours and uvs per face.
    static std::shared_ptr<vl::Mesh> Boxes(const std::string& name, const std::vector<Box>& boxes);
    // A cylinder about the x axis with both caps (a tyre).
    static std::shared_ptr<vl::Mesh> CylinderX(const std::string& name, float radius, float width,
                                               int segments = 20);
    // A traffic cone: a square base and a striped cone (vertex colours), standing on y = 0.
    static std::shared_ptr<vl::Mesh> Cone(float radius, float height, vl::Color body, vl::Color stripe);
    // A gate across the track: two posts and a banner, standing on y = 0, centred on x.
    static std::shared_ptr<vl::Mesh> Gate(float width, float height, vl::Color posts, vl::Color banner);
    // A square on y = 0 with uvs of one per `cell` metres.
    static std::shared_ptr<vl::Mesh> Ground(float halfSize, float cell);

    static constexpr const char* gridTexture = "Ground Grid";
    // Registers the grid texture with the world's textures (once).
    static void RegisterTextures(vl::World& world);
    // A material of one colour, optionally textured by name.
    static std::shared_ptr<vl::Material> Paint(const std::string& name, vl::Color color,
                                               const std::string& texture = {}, float tiling = 1);
    // Adds a mesh renderer with the mesh and material to an entity.
    static void Show(vl::Entity& entity, std::shared_ptr<vl::Mesh> mesh,
                     std::shared_ptr<vl::Material> material);
};
