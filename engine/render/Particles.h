#pragma once
// A particle system as state, simulated on the game clock: while playing it emits
// rateOverTime x rateMultiplier particles per second (when emission is on), each living
// startLifetime seconds. A system that does not loop stops emitting after `duration` and stops
// playing once its last particle has died. Play, stop and the playing query can take the
// systems of the child entities along. Each particle starts at the entity and flies at
// startSpeed inside a cone of coneAngle degrees around the entity's forward axis (spread by a
// hash of its number, so runs repeat and the world's random draws are untouched).
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace vl {

class Particles : public Copyable<Particles, Renderer> {
public:
    Particles() : Copyable<Particles, Renderer>(RendererKind::Particles) {}

    // Settings
    bool emissionEnabled = true;
    float rateOverTime = 10;
    float rateMultiplier = 1;
    Color startColor = Color::white();
    float startSpeed = 5;
    float startSize = 1;
    float startLifetime = 5;
    float duration = 5;
    bool looping = true;
    bool playOnCreate = true;
    int maxParticles = 1000;
    float coneAngle = 25; // degrees from the forward axis

    // World positions of the living particles, and the seconds each has left.
    const std::vector<Vec3>& positions() const { return positions_; }
    const std::vector<float>& remainingLifetimes() const { return ages_; }

    void play(bool withChildren = true);
    // Stops emitting; with clear, the living particles go at once.
    void stop(bool withChildren = true, bool clear = false);
    void clear(bool withChildren = true);
    // Emits n particles now, playing or not.
    void emit(int n);

    // Playing: emitting, or not looping and still holding particles from this play.
    bool isPlaying(bool withChildren = true) const;
    bool isEmitting() const { return emitting_; }
    // Playing or still holding particles (here or below, with children). Named apart from
    // Component::isAlive, which says whether the component itself still exists.
    bool hasLiveParticles(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // Seconds since play (wraps with looping).
    float time() const { return time_; }
    // Advances the simulation; the system does this each frame on the scaled clock.
    void simulate(float dt);

protected:
    void onCreated() override;
    void onFrame() override;
    void onDisabled() override;

private:
    template <class F> void eachBelow(bool withChildren, F&& f);
    template <class F> bool anyBelow(bool withChildren, F&& f) const;
    void spawn(int n);

    bool playing_ = false, emitting_ = false;
    float time_ = 0, emitCarry_ = 0;
    void compact();
    void clearParticles();
    std::vector<float> ages_; // remaining life per particle
    std::vector<Vec3> positions_, velocities_;
    unsigned spawned_ = 0;
};

} // namespace vl
