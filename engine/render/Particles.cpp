#include "engine/render/Particles.h"

#include "engine/core/World.h"

#include <algorithm>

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
        if (p.emitting_) return;
        p.playing_ = p.emitting_ = true;
        p.time_ = 0;
        p.emitCarry_ = 0;
    });
}

void Particles::stop(bool withChildren, bool clear) {
    eachBelow(withChildren, [clear](Particles& p) {
        p.emitting_ = false;
        p.playing_ = false;
        if (clear) p.ages_.clear();
    });
}

void Particles::clear(bool withChildren) {
    eachBelow(withChildren, [](Particles& p) { p.ages_.clear(); });
}

void Particles::emit(int n) {
    spawn(n);
}

void Particles::spawn(int n) {
    for (int i = 0; i < n && static_cast<int>(ages_.size()) < maxParticles; ++i)
        ages_.push_back(startLifetime);
}

bool Particles::isPlaying(bool withChildren) const {
    return anyBelow(withChildren, [](const Particles& p) { return p.playing_; });
}

bool Particles::isAlive(bool withChildren) const {
    return anyBelow(withChildren, [](const Particles& p) { return p.playing_ || !p.ages_.empty(); });
}

void Particles::simulate(float dt) {
    if (dt <= 0) return;
    for (auto& a : ages_)
        a -= dt;
    std::erase_if(ages_, [](float a) { return a <= 0; });
    if (!emitting_) {
        // a finished one-shot stays playing until its last particle is gone
        if (playing_ && !looping && ages_.empty()) playing_ = false;
        return;
    }
    float step = dt;
    if (!looping && time_ + step >= duration) {
        step = std::max(0.0f, duration - time_);
        emitting_ = false;
    }
    time_ += dt;
    if (looping && duration > 0)
        while (time_ >= duration)
            time_ -= duration;
    if (emissionEnabled) {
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
    ages_.clear();
}

} // namespace vl
