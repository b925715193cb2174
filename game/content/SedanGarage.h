#pragma once
// The sedan's garage parts: a customiser keyed by the car's name with its eight part managers
// and what they choose from: the body painter, two spoilers, two sirens, the wheel set of the
// "Qelv_ChangableWheels" table, four sticker holders with their decal projectors and stickers,
// and the neon projector with its neon colours.
#include "engine/core/Entity.h"

#include <memory>

namespace vl {
class Material;
}

class SedanGarage {
public:
    // The wheel meshes the wheel table names, in table order.
    static constexpr const char* wheelMeshes[] = {"Wheel Sport", "Wheel Wide", "Wheel Slim"};
    static constexpr int stickerCount = 4;
    static constexpr int neonCount = 3;

    // Adds the parts below the car's root; `bodyPaint` is the material the painter recolours.
    static void Build(vl::Entity& root, const std::shared_ptr<vl::Material>& bodyPaint);
};
