#pragma once
// A test slope: a 200 m square of asphalt through the origin that rises toward +z at a given
// grade (rise over run), with the default sedan parked at the origin, physics installed.
#include "engine/core/World.h"

#include <string>

class Qelv_CarController;

class SlopeTestScene {
public:
    static constexpr float halfSize = 100; // m

    // Builds and loads the slope for `grade` (0.1 is 10 %) now and returns its car, which
    // faces up the slope at yaw 0 and down it at 180.
    static Qelv_CarController* Load(vl::World& world, float grade, float yawDegrees = 0);
    // The rotation that lays the flat ground on the slope.
    static vl::Quat GroundRotation(float grade);
    static std::string SceneName(float grade, float yawDegrees);
};
