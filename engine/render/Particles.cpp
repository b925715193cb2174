/*
 * Simulates a particle system step by step. A step ages and moves the living particles, drops the
 * dead ones, then emits new ones while emission runs. A particle is one index shared by ages_,
 * positions_ and velocities_, so these three must grow, shrink and shift together. playing_ can
 * outlast emitting_ in a system that doesn't loop, until its last particle dies.
 */
#include "engine/render/Particles.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace vl {

template <class F> void Particles::eachBelow(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (auto* p : entity().findAllInChildren<Particles>(true))
        f(*p);
}

template <class F> bool Particles::anyBelow(bool withChildren, F&& f) const {
    if (!withChildren) return f(*this);
    for (auto* p : entity().findAllInChildren<Particles>(true))
        if (f(*p)) return true;
    return false;
}

void Particles::play(bool withChildren) {
    eachBelow(withChildren, [](Particles& p) {
        // A system still emitting is left as it is, so repeated calls don't restart its clock. One
        // that only has old particles left starts a new run and keeps them.
        if (p.emitting_) return;
        p.playing_ = p.emitting_ = true;
        p.time_ = 0;
        p.emitCarry_ = 0;
    });
}

// Without clear, simulate goes on moving and ageing the particles left, though playing_ is already
// false; hasLiveParticles still reports them.
void Particles::stop(bool withChildren, bool clear) {
    eachBelow(withChildren, [clear](Particles& p) {
        p.emitting_ = false;
        p.playing_ = false;
        if (clear) p.clearParticles();
    });
}

void Particles::clear(bool withChildren) {
    eachBelow(withChildren, [](Particles& p) { p.clearParticles(); });
}

void Particles::emit(int n) {
    spawn(n);
}

namespace {
// A well-mixed 32-bit hash (for spreading particles without touching the world's random).
float unitHash(unsigned x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0x1000000);
}
} // namespace

void Particles::spawn(int n) {
    const auto& t = transform();
    const Vec3 origin = t.position();
    const float spread = std::tan(math::clamp(coneAngle, 0.0f, 89.0f) * math::deg2rad);
    for (int i = 0; i < n && static_cast<int>(ages_.size()) < maxParticles; ++i) {
        const unsigned k = spawned_++;
        // Inputs 2k and 2k + 1 give each particle its own pair of hashes. The square root spreads
        // directions evenly over the cone's disc; a plain radius would crowd them at the centre.
        const float angle = unitHash(2 * k) * 2 * math::pi, radius = std::sqrt(unitHash(2 * k + 1)) * spread;
        const Vec3 local{std::cos(angle) * radius, std::sin(angle) * radius, 1};
        ages_.push_back(startLifetime);
        positions_.push_back(origin);
        velocities_.push_back(t.transformDirection(local.normalized()) * startSpeed);
    }
}

void Particles::clearParticles() {
    ages_.clear();
    positions_.clear();
    velocities_.clear();
}

void Particles::compact() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < ages_.size(); ++i) {
        if (ages_[i] <= 0) continue;
        ages_[kept] = ages_[i];
        positions_[kept] = positions_[i];
        velocities_[kept] = velocities_[i];
        ++kept;
    }
    ages_.resize(kept);
    positions_.resize(kept);
    velocities_.resize(kept);
}

bool Particles::isPlaying(bool withChildren) const {
    return anyBelow(withChildren, [](const Particles& p) { return p.playing_; });
}

bool Particles::hasLiveParticles(bool withChildren) const {
    return anyBelow(withChildren, [](const Particles& p) { return p.playing_ || !p.ages_.empty(); });
}

void Particles::simulate(float dt) {
    if (dt <= 0) return;
    for (std::size_t i = 0; i < ages_.size(); ++i) {
        ages_[i] -= dt;
        positions_[i] += velocities_[i] * dt;
    }
    // Runs before spawn, so dead particles no longer count against maxParticles, and new ones
    // don't age or move in the step that emits them.
    compact();
    if (!emitting_) {
        // a finished one-shot stays playing until its last particle is gone
        if (playing_ && !looping && ages_.empty()) playing_ = false;
        return;
    }
    float step = dt;
    if (!looping && time_ + step >= duration) {
        // Emits only for the time left: at time_ 4.9 with duration 5, a dt of 0.3 emits for 0.1 s.
        step = std::max(0.0f, duration - time_);
        emitting_ = false;
    }
    time_ += dt;
    // With a duration of 0 the loop below would never end.
    if (looping && duration > 0)
        while (time_ >= duration)
            time_ -= duration;
    if (emissionEnabled) {
        // The fraction carries over: 25 per second at 0.05 s adds 1.25, so one spawns and 0.25
        // waits.
        emitCarry_ += std::max(0.0f, rateOverTime * rateMultiplier) * step;
        // a hair of tolerance so that 10 steps of 0.05 s at 10/s make 5, not 4
        const int n = static_cast<int>(emitCarry_ + 1e-4f);
        emitCarry_ -= static_cast<float>(n);
        spawn(n);
    }
    if (!emitting_ && ages_.empty()) playing_ = false;
}

void Particles::onCreated() {
    if (playOnCreate) play(false);
}

void Particles::onFrame() {
    simulate(world().clock().deltaTime());
}

void Particles::onDisabled() {
    // an inactive system shows nothing; it starts afresh when played again
    playing_ = emitting_ = false;
    clearParticles();
}

} // namespace vl
