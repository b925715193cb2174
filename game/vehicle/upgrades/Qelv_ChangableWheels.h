#pragma once
// The wheel meshes a car can be fitted with ("Qelv_ChangableWheels"): entry i is the wheel of
// loadout wheel index i, named by its mesh in the render library.
#include "engine/store/JsonRecord.h"

#include <memory>
#include <string>
#include <vector>

namespace vl {
class Mesh;
}

class Qelv_ChangableWheels {
public:
    struct ChangableWheels {
        std::string wheel; // the wheel's mesh name
    };
    std::vector<ChangableWheels> wheels;

    // The world's table; null (logged once) when the asset is missing.
    static Qelv_ChangableWheels* Instance();
    // The mesh of entry i; null when there is no such entry or the mesh is unknown.
    std::shared_ptr<vl::Mesh> WheelMesh(int i) const;
};

VL_JSON_RECORD(Qelv_ChangableWheels::ChangableWheels, wheel)
VL_JSON_RECORD(Qelv_ChangableWheels, wheels)
