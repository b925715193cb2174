#pragma once
// Base of the package's scene-level behaviours (cameras, props, skidmarks, scene singletons).
#include "engine/core/Component.h"
#include "game/vehicle/settings/Qelv_GroundMaterials.h"
#include "game/vehicle/settings/Qelv_Settings.h"

class Qelv_GenericComponent : public vl::Component {
public:
    // The world's copies, looked up on each use (the world keeps them loaded once).
    Qelv_Settings* QelvSettings() { return Qelv_Settings::Instance(); }
    Qelv_GroundMaterials* QelvGroundMaterials() { return Qelv_GroundMaterials::Instance(); }
};
