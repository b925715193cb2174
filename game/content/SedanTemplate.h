#pragma once
// The default car: a rear-wheel-drive sedan of about 1.4 t with a 300 N·m engine and a
// six-speed automatic gearbox, registered as the template "Player Cars/Sedan", with its garage
// parts (SedanGarage) keyed "Sedan".
#include "engine/core/World.h"

#include <string_view>

class SedanTemplate {
public:
    static constexpr std::string_view path = "Player Cars/Sedan";
    // Registers the factory with the world (once; later calls replace it with the same one).
    static void Register(vl::World& world);
    // Builds the car's hierarchy under root.
    static void Build(vl::Entity& root);
    // Its sounds, lamps, damage, contact particles and exhaust.
    static void AddEffects(vl::Entity& root, vl::Entity& models);
};
