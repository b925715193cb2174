/*
 * Looks up ground friction entries by index, with one shared neutral entry standing in for an
 * index outside the list.
 */
#include "game/vehicle/settings/Qelv_GroundMaterials.h"

#include "game/vehicle/settings/Qelv_WorldAsset.h"

const Qelv_GroundMaterials::GroundMaterialFrictions& Qelv_GroundMaterials::Neutral() {
    static const GroundMaterialFrictions neutral{};
    return neutral;
}

const Qelv_GroundMaterials::GroundMaterialFrictions&
Qelv_GroundMaterials::FrictionsAt(int groundIndex) const {
    // Tested as int before the cast, because a negative index would turn into a huge size_t.
    if (groundIndex < 0 || groundIndex >= static_cast<int>(frictions.size())) return Neutral();
    return frictions[static_cast<std::size_t>(groundIndex)];
}

Qelv_GroundMaterials* Qelv_GroundMaterials::Instance() {
    return Qelv_WorldAsset<Qelv_GroundMaterials>::Get("Qelv_GroundMaterials");
}
