#include "game/vehicle/settings/Qelv_Settings.h"

#include "game/vehicle/settings/Qelv_WorldAsset.h"

Qelv_Curve Qelv_Settings::BehaviorType::DefaultSteeringCurve() {
    // The authoring shape, 40 degrees at standstill down to 5 at 200 km/h, as a factor of the
    // full steer input.
    return Qelv_Curve{{0, 1.0f, 0, 0},
                      {50, 20.0f / 40.0f, 0, 0},
                      {100, 11.0f / 40.0f, 0, 0},
                      {150, 6.0f / 40.0f, 0, 0},
                      {200, 5.0f / 40.0f, 0, 0}};
}

Qelv_Settings::BehaviorType* Qelv_Settings::SelectedBehaviorType() {
    if (!overrideBehavior) return nullptr;
    if (behaviorSelectedIndex < 0 || behaviorSelectedIndex >= static_cast<int>(behaviorTypes.size()))
        return nullptr;
    return &behaviorTypes[static_cast<std::size_t>(behaviorSelectedIndex)];
}

Qelv_Settings* Qelv_Settings::Instance() {
    return Qelv_WorldAsset<Qelv_Settings>::Get("Qelv_Settings");
}
