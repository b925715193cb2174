#pragma once
// The scene the player drives in: the flat test ground with the default car as the player's
// car, the vehicle scene manager, the input manager (kept across loads) and the vehicle
// camera rig as the main camera, and the vehicle package's canvas (dashboard, on-screen
// controls, settings with the rebinding rows), so that the keyboard, gamepad or on-screen
// controls drive the car and the camera follows it.
#include "engine/core/World.h"

#include <string_view>

class Qelv_CarController;
class Qelv_Camera;

class DriveScene {
public:
    static constexpr std::string_view name = "DriveScene";

    // Registers the scene (and what it needs) with the world's scenes; returns its build index.
    static int Register(vl::World& world);
    // Registers and loads the scene now; returns the player's car.
    static Qelv_CarController* Load(vl::World& world);
};
