/*
 * Turns rows of particle settings into templates that give the instantiated root one emitter.
 * Register passes the rows to add, which keeps a copy of each inside the builder stored under the
 * effect's path.
 */
#include "game/content/EffectTemplates.h"

#include "engine/render/Particles.h"

namespace {
struct Effect {
    vl::Color color;
    float speed, size, lifetime, rate, cone;
    bool looping;
    int maxParticles;
};

void add(vl::World& world, std::string_view path, Effect fx) {
    world.templates().add(std::string(path), [fx](vl::Entity& root) {
        auto& p = root.add<vl::Particles>();
        p.startColor = fx.color;
        p.startSpeed = fx.speed;
        p.startSize = fx.size;
        p.startLifetime = fx.lifetime;
        p.rateOverTime = fx.rate;
        p.coneAngle = fx.cone;
        p.looping = fx.looping;
        // A looping effect repeats a 5 s cycle, while a one-shot emits for 0.25 s: contact sparks
        // at 60 a second come to about 15 points.
        p.duration = fx.looping ? 5.0f : 0.25f;
        // An instance emits nothing until it is told to play.
        p.playOnCreate = false;
        p.maxParticles = fx.maxParticles;
    });
}
} // namespace

void EffectTemplates::Register(vl::World& world) {
    // Sparks: short-lived bright orange points thrown wide.
    add(world, contactSparkles, {{1, 0.72f, 0.25f, 1}, 6, 0.06f, 0.35f, 60, 70, false, 120});
    add(world, scratchSparkles, {{1, 0.62f, 0.2f, 1}, 4, 0.05f, 0.3f, 20, 50, true, 200});
    add(world, wheelSparkles, {{1, 0.8f, 0.4f, 1}, 3, 0.05f, 0.25f, 40, 40, true, 120});
    // Ground thrown up by a sliding tyre.
    add(world, grassParticles, {{0.3f, 0.45f, 0.15f, 1}, 2, 0.15f, 0.8f, 25, 30, true, 150});
    add(world, sandParticles, {{0.76f, 0.66f, 0.45f, 0.8f}, 1.5f, 0.4f, 1.5f, 25, 35, true, 150});
}
