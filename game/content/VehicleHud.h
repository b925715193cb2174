#pragma once
// The vehicle package's canvas for the drive scene: the dashboard (speed, rpm and gear, aid
// and light indicators, NOS and fuel bars, gear buttons, camera and options buttons), the
// on-screen controls (throttle, brake, handbrake, nitrous, steering buttons, the wheel and
// the stick) and the settings panel behind the options button (controller type, keyboard or
// touch, gearbox, behaviour, quality, audio, and the rebinding rows with their gamepad icons).
#include "engine/core/World.h"

class Qelv_UIManager;

class VehicleHud {
public:
    // Builds the canvas in the scene being built (or the active one); returns its dashboard.
    static Qelv_UIManager& Build(vl::World& world);
};
