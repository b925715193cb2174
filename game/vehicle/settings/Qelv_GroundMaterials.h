#pragma once
// The ground-materials asset ("Qelv_GroundMaterials"): friction, skid and sound per physics
// material, and the mapping of a terrain's splat layers to those entries. Materials, sounds and
// particle templates are named.
#include "engine/store/JsonRecord.h"

#include <string>
#include <vector>

class Qelv_GroundMaterials {
public:
    struct GroundMaterialFrictions {
        std::string groundMaterial;
        float forwardStiffness = 1;
        float sidewaysStiffness = 1;
        float slip = 0.25f;
        float damp = 1;
        float volume = 1;
        std::string groundParticles;
        std::string groundSound;
        int skidmark = 0;
    };
    struct SplatmapIndex {
        int index = 0;
    };
    struct TerrainFrictions {
        std::string groundMaterial;
        std::vector<SplatmapIndex> splatmapIndexes;
    };

    std::vector<GroundMaterialFrictions> frictions;
    std::vector<TerrainFrictions> terrainFrictions;

    // The entry a wheel uses for a ground index. An index outside the list falls back to the
    // neutral entry (stiffness 1, slip 0.25, damp 1, no sound or skid).
    const GroundMaterialFrictions& FrictionsAt(int groundIndex) const;
    static const GroundMaterialFrictions& Neutral();

    // The current world's copy; null (with one error) when the asset is missing or malformed.
    static Qelv_GroundMaterials* Instance();
};

VL_JSON_RECORD(Qelv_GroundMaterials::GroundMaterialFrictions, groundMaterial, forwardStiffness,
               sidewaysStiffness, slip, damp, volume, groundParticles, groundSound, skidmark)
VL_JSON_RECORD(Qelv_GroundMaterials::SplatmapIndex, index)
VL_JSON_RECORD(Qelv_GroundMaterials::TerrainFrictions, groundMaterial, splatmapIndexes)
VL_JSON_RECORD(Qelv_GroundMaterials, frictions, terrainFrictions)
