#pragma once
// Base of the vehicle package's on-screen widgets: the settings asset behind `QelvSettings()`
// (the world's copy, loaded on first use) and the scene's active player vehicle.
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_CarController;
class Qelv_SceneManager;

class Qelv_UIComponent : public Qelv_GenericComponent {
public:
    // The scene's vehicle manager, without creating one; null when the scene has none.
    static Qelv_SceneManager* SceneManager();
    // The scene manager's active player vehicle; null without manager or vehicle.
    static Qelv_CarController* ActivePlayerVehicle();
};
