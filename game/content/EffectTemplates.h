#pragma once
// The game's particle effects as templates by path: contact sparks, scratch sparks, a wheel's
// rim sparks, grass and sand thrown by a skidding wheel, and exhaust smoke and flames.
#include "engine/core/World.h"

#include <string_view>

class EffectTemplates {
public:
    static constexpr std::string_view contactSparkles = "Qelv/Effects/ContactSparkles";
    static constexpr std::string_view scratchSparkles = "Qelv/Effects/ScratchSparkles";
    static constexpr std::string_view wheelSparkles = "Qelv/Effects/WheelSparkles";
    static constexpr std::string_view grassParticles = "Qelv/Effects/GrassParticles";
    static constexpr std::string_view sandParticles = "Qelv/Effects/SandParticles";
    static void Register(vl::World& world);
};
