#pragma once
// A spoiler: an object the spoiler manager shows or hides; painted in the body colour through
// material slot `index` of its renderer (−1: never painted).
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "game/vehicle/base/Qelv_Component.h"

#include <string>

namespace vl {
class Renderer;
}

class Qelv_VehicleUpgrade_Spoiler : public Qelv_Component {
public:
    vl::Ref<vl::Renderer> bodyRenderer;
    int index = -1;
    std::string id = "_BaseColor";

    void UpdatePaint(vl::Color c);

protected:
    // Takes the first mesh renderer below it when none is set.
    void onCreated() override;
};
