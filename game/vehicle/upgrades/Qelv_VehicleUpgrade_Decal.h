#pragma once
// One sticker location's decal projector; the decal manager sets its material.
#include "engine/core/Ref.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <memory>

namespace vl {
class Decal;
class Material;
} // namespace vl

class Qelv_VehicleUpgrade_Decal : public Qelv_Component {
public:
    vl::Ref<vl::Decal> decalRenderer;
    // The projector: the one set, else the first found below this component.
    vl::Decal* DecalRenderer();
    void SetDecal(std::shared_ptr<vl::Material> m);
    // A projector still at the render defaults (pivot (0, 0, 0.5), draw distance 1000) gets
    // pivot zero and draw distance 500, so that it projects from the holder's own pose.
    static void FixDefaults(vl::Decal& projector);

protected:
    void onCreated() override;
};
