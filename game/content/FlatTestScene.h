#pragma once
// A flat test ground for driving headless: an 8 km square heightfield centred on the origin
// (its material "Terrain" maps splat layer 0 to asphalt), fenced by walls along its edges so
// that nothing drives off into the void, and the default sedan parked at the origin facing
// north (+z), with physics installed. The play area stays near the origin, where a 32-bit
// position still resolves a slow creep. The ground is drawn with a 10 m grid under a sun; a row
// of cones and a gate stand ahead, and the main camera rides behind and above the car.
#include "engine/core/World.h"

#include <string_view>

class Qelv_CarController;

class FlatTestScene {
public:
    static constexpr std::string_view name = "FlatTestScene";
    static constexpr float halfSize = 4000; // m from the origin to each edge
    static constexpr float wallHeight = 4;  // m above the ground
    // The main camera's place relative to the first car.
    static constexpr vl::Vec3 cameraOffset{0, 2.6f, -7.5f};
    // Where the first car stands.
    static vl::Vec3 StartPosition() { return {0, 0.05f, 0}; }

    // Builds the scene's content into a scene being loaded (other scenes build on it); returns
    // the car's root entity.
    static vl::Entity* Build(vl::Scene& scene);
    // The fenced heightfield ground alone.
    static void BuildGround(vl::Scene& scene);
    // Installs physics, registers the sedan template and the scene; returns its build index.
    static int Register(vl::World& world);
    // Registers and loads the scene now; returns the scene's car.
    static Qelv_CarController* Load(vl::World& world);
    // Another sedan at a position on the ground.
    static Qelv_CarController* SpawnCar(vl::World& world, vl::Vec3 position, float yawDegrees = 0);
};
