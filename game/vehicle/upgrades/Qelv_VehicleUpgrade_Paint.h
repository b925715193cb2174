#pragma once
// A painter: recolours every instance of its body material on the car's mesh renderers. The
// shared material is never changed, so its colour stays the car's factory colour.
#include "engine/math/Color.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
class Material;
}

class Qelv_VehicleUpgrade_Paint : public Qelv_Component {
public:
    std::shared_ptr<vl::Material> paintMaterial;
    std::string id = "_DiffuseColor";
    std::vector<std::shared_ptr<vl::Material>> instanceMaterials;

    // Collects the instances of paintMaterial on renderers that have no instances yet (so a
    // slot is collected once), then sets the colour property `id` of every collected instance.
    void UpdatePaint(vl::Color c);
};
