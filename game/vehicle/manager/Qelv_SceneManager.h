#pragma once
// The vehicle scene manager: keeps a record of each of the scene's active terrains (its
// collider and its number of ground layers) so that a wheel can tell which terrain it hit.
#include "engine/physics/Terrain.h"
#include "game/vehicle/base/Qelv_Singleton.h"

#include <vector>

class Qelv_SceneManager : public Qelv_Singleton<Qelv_SceneManager> {
public:
    struct Terrains {
        vl::Ref<vl::Terrain> terrain;
        vl::HeightfieldCollider* terrainCollider = nullptr;
        int mNumTextures = 0;
    };
    bool terrainsInitialized = false;
    std::vector<Terrains> terrains;

    // Records the scene's active terrains.
    void InitTerrains() {
        terrains.clear();
        for (auto* t : vl::Terrain::activeTerrains(world().activeScene()))
            terrains.push_back({vl::refTo(t), t->collider(), t->layerCount()});
        terrainsInitialized = true;
    }
    // The record whose collider is the one hit; null when none is.
    const Terrains* TerrainOf(const vl::Collider* collider) const {
        for (const auto& t : terrains)
            if (collider && t.terrainCollider == collider && t.terrain) return &t;
        return nullptr;
    }
};
