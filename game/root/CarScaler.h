#pragma once
// A preparation tool: rescales the car model it sits on so that its wheel's world scale is 1.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CarScaler : public vl::Component {
public:
    vl::Ref<vl::Entity> carPrefab, wheel;

    void AdjustCarScale();
};
