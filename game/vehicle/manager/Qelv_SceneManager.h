#pragma once
// The vehicle scene manager. Stand-in until the scene-manager piece lands: it holds only the
// scene's terrain records that the wheels read for ground detection.
#include "engine/math/Vec3.h"
#include "game/vehicle/base/Qelv_Singleton.h"

#include <string>
#include <vector>

class Qelv_SceneManager : public Qelv_Singleton<Qelv_SceneManager> {
public:
    // A terrain's splat data: weight of each texture layer per alphamap cell.
    struct Terrains {
        const void* terrainCollider = nullptr; // identity of the terrain's collider
        std::string material;                  // its physics material's name
        vl::Vec3 position;                     // world position of the terrain's corner
        vl::Vec3 size;                         // world size
        int alphamapWidth = 0, alphamapHeight = 0;
        int mNumTextures = 0;
        std::vector<float> mSplatmapData; // [z][x][layer]
        float Weight(int z, int x, int layer) const {
            const std::size_t i =
                (static_cast<std::size_t>(z) * static_cast<std::size_t>(alphamapWidth) + static_cast<std::size_t>(x)) *
                    static_cast<std::size_t>(mNumTextures) +
                static_cast<std::size_t>(layer);
            return i < mSplatmapData.size() ? mSplatmapData[i] : 0.0f;
        }
    };
    bool terrainsInitialized = false;
    std::vector<Terrains> terrains;

    // The record whose collider is the one hit; null when none is.
    const Terrains* TerrainOf(const void* collider) const {
        for (const auto& t : terrains)
            if (t.terrainCollider == collider) return &t;
        return nullptr;
    }
};
