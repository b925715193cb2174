#pragma once
// Base of the package's scene-level behaviours (cameras, props, skidmarks, scene singletons).
#include "engine/core/Component.h"
#include "game/vehicle/settings/Qelv_GroundMaterials.h"
#include "game/vehicle/settings/Qelv_Settings.h"

class Qelv_GenericComponent : public vl::Component {
public:
    Qelv_Settings* QelvSettings() {
        if (!_QelvSettings) _QelvSettings = Qelv_Settings::Instance();
        return _QelvSettings;
    }
    Qelv_GroundMaterials* QelvGroundMaterials() {
        if (!_QelvGroundMaterials) _QelvGroundMaterials = Qelv_GroundMaterials::Instance();
        return _QelvGroundMaterials;
    }

private:
    Qelv_Settings* _QelvSettings = nullptr;
    Qelv_GroundMaterials* _QelvGroundMaterials = nullptr;
};
