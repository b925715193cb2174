/*
 * Animates values over time. Each World gets one Tweens manager, and a system feeds it the frame
 * deltas. update() calls advance(), which adds up time and hands what is past the delay to goTo();
 * that works out loop and position, and render() eases and applies them. A Sequence overrides
 * render() to call goTo() on its parts, which therefore must not be in the manager's list as well.
 * kill() on a tween only marks it; the manager drops it later.
 */
#include "engine/tween/Tween.h"

#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace vl {

Tween::Tween(Ref<Entity> owner, const void* target, float duration, Setup setup)
    : owner_(std::move(owner)), hasOwner_(!owner_.empty()), target_(target),
      duration_(duration < 0 ? 0 : duration), setup_(std::move(setup)) {}

Tween& Tween::setEase(Ease e, float overshoot, float period) {
    ease_ = e, overshoot_ = overshoot, period_ = period;
    return *this;
}
Tween& Tween::setDelay(float s) {
    delay_ = s < 0 ? 0 : s;
    return *this;
}
Tween& Tween::setLoops(int loops, LoopKind kind) {
    // Any negative count means endless and is stored as -1; 0 counts as one pass.
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopKind_ = kind;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::onUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tween& Tween::setUnscaled(bool u) {
    unscaled_ = u;
    return *this;
}

Tween& Tween::replaceOthers() {
    // Works only after add() has set the manager. The others stop at their present value, without
    // completing.
    if (manager_ && target_)
        for (auto& t : std::vector(manager_->running_))
            if (t.get() != this && t->target_ == target_) t->kill();
    return *this;
}

float Tween::fullDuration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return duration_ * static_cast<float>(loops_);
}

bool Tween::ownerGone() const {
    return hasOwner_ && !owner_;
}

void Tween::kill(bool complete) {
    if (killed_) return;
    // Must come before killed_ is set, as goTo() ignores a killed tween. An endless tween has no
    // end to jump to.
    if (complete && !completed_ && !ownerGone() && loops_ >= 0) goTo(fullDuration());
    killed_ = true;
}

bool Tween::advance(float dt) {
    if (killed_ || completed_) return false;
    if (ownerGone()) {
        killed_ = true;
        return false;
    }
    if (paused_) return true;
    elapsed_ += dt;
    if (elapsed_ < delay_) return true;
    goTo(elapsed_ - delay_);
    return !completed_ && !killed_;
}

void Tween::goTo(float t) {
    if (killed_ || t < 0 || ownerGone()) return;
    if (!started_) {
        // Setup runs once, at the first step past the delay. rewind() leaves started_ set, so a
        // repeat uses the same apply_.
        started_ = true;
        if (setup_) apply_ = setup_();
    }
    const float full = fullDuration();
    const bool end = t >= full;
    int loop = 0;
    float pos = 0;
    // Avoids dividing by zero below. The last loop is used, so that a yoyo with an even count ends
    // where it began.
    if (duration_ <= 0) {
        loop = loops_ < 0 ? 0 : loops_ - 1;
        pos = 0;
    } else if (end) {
        // The end needs its own case: with duration 2 and 3 loops, t = 6 must be loop 2 at
        // position 2, while the floor below would give loop 3 at position 0. For t = 5 it gives
        // loop 2, position 1.
        loop = loops_ - 1;
        pos = duration_;
    } else {
        loop = static_cast<int>(std::floor(t / duration_));
        pos = t - static_cast<float>(loop) * duration_;
    }
    render(pos, loop, end);
    if (onUpdate_) onUpdate_();
    if (end && !completed_) {
        // Set before the callback, so a kill(true) made inside it does not complete the tween
        // again.
        completed_ = true;
        if (onComplete_) onComplete_();
    }
}

void Tween::render(float pos, int loop, bool) {
    if (!apply_) return;
    float p = duration_ > 0 ? pos / duration_ : 1.0f;
    // Odd loops run backwards. Progress is flipped before easing, so the way back retraces the
    // same curve: 0.25 becomes 0.75.
    if (loopKind_ == LoopKind::Yoyo && (loop % 2) == 1) p = 1 - p;
    apply_(ease(ease_, p, overshoot_, period_));
}

void Tween::rewind() {
    completed_ = false;
    elapsed_ = 0;
}

// --- Sequence

float Sequence::Item::end() const {
    return tween ? start + tween->delay() + tween->fullDuration() : start;
}

Sequence::Sequence(Ref<Entity> owner) : Tween(std::move(owner), nullptr, 0, nullptr) {
    ease_ = Ease::Linear;
}

Sequence& Sequence::place(float start, const TweenPtr& t) {
    if (!t || t.get() == this) return *this;
    // From here only the sequence may drive the tween: add() refuses nested ones, and detaching
    // stops the manager from stepping it too.
    t->nested_ = true;
    if (t->manager_) t->manager_->detach(t.get());
    items_.push_back({t, nullptr, start});
    lastStart_ = start;
    duration_ = std::max(duration_, items_.back().end());
    return *this;
}

Sequence& Sequence::append(const TweenPtr& t) {
    return place(duration_, t);
}
Sequence& Sequence::join(const TweenPtr& t) {
    // Starts with the tween placed last. After appending 2 s and 1 s, the second starts at 2;
    // joining 4 s starts at 2 as well and stretches the sequence to 6. Callbacks and intervals
    // leave lastStart_ alone.
    return place(lastStart_, t);
}
Sequence& Sequence::insert(float time, const TweenPtr& t) {
    return place(std::max(0.0f, time), t);
}

Sequence& Sequence::appendCallback(std::function<void()> fn) {
    return insertCallback(duration_, std::move(fn));
}

Sequence& Sequence::insertCallback(float time, std::function<void()> fn) {
    items_.push_back({nullptr, std::move(fn), std::max(0.0f, time)});
    duration_ = std::max(duration_, items_.back().start);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

void Sequence::rewind() {
    Tween::rewind();
    // No loop rendered yet, so the next render() does not finish a previous one first.
    lastLoop_ = -1;
    for (auto& i : items_) {
        i.fired = false;
        if (i.tween) i.tween->rewind();
    }
}

void Sequence::render(float pos, int loop, bool) {
    // With duration 2, going from 1.9 to 2.1 steps to 2 first, so late parts and callbacks still
    // fire, then rewinds and steps to 0.1.
    if (loop != lastLoop_) {
        if (lastLoop_ >= 0) {
            // a new loop: finish the previous one, then start its parts over
            step(duration_);
            for (auto& i : items_) {
                i.fired = false;
                if (i.tween) i.tween->rewind();
            }
        }
        lastLoop_ = loop;
    }
    step(pos);
}

void Sequence::step(float pos) {
    // Parts in the order they end, so completions and callbacks fire in timeline order.
    std::vector<Item*> order;
    for (auto& i : items_)
        order.push_back(&i);
    // Stable, so parts ending together keep the order they were added in.
    std::stable_sort(order.begin(), order.end(), [](Item* a, Item* b) { return a->end() < b->end(); });
    for (Item* i : order) {
        if (killed_) return; // a callback killed the sequence
        if (i->callback) {
            if (!i->fired && pos >= i->start) {
                i->fired = true;
                i->callback();
            }
            continue;
        }
        if (i->tween->killed_) continue;
        // Time past the part's own delay: start 1, delay 0.5 and pos 2 give 0.5. Finished parts
        // are still stepped, and hold their end value.
        const float local = pos - i->start - i->tween->delay();
        if (local >= 0) i->tween->goTo(local);
    }
}

// --- Tweens

namespace {
class TweenSystem : public WorldSystem {
public:
    explicit TweenSystem(std::shared_ptr<Tweens> tweens) : tweens_(std::move(tweens)) {}
    void onLateFrame(World& world, float) override {
        tweens_->update(world.clock().deltaTime(), world.clock().unscaledDeltaTime());
    }

private:
    std::shared_ptr<Tweens> tweens_;
};
} // namespace

Tweens& Tweens::of(World& world) {
    // Created on first use; the service entry and the system share the same manager.
    if (auto* t = world.services().get<Tweens>()) return *t;
    auto t = std::make_shared<Tweens>();
    world.services().put<Tweens>(t);
    world.addSystem(std::make_shared<TweenSystem>(t));
    return *t;
}

TweenPtr Tweens::add(TweenPtr t) {
    if (!t || t->nested_) return t;
    t->manager_ = this;
    running_.push_back(t);
    return t;
}

SequencePtr Tweens::sequence(Ref<Entity> owner) {
    auto s = std::make_shared<Sequence>(std::move(owner));
    add(s);
    return s;
}

void Tweens::detach(const Tween* t) {
    std::erase_if(running_, [t](const TweenPtr& p) { return p.get() == t; });
}

int Tweens::kill(const void* target, bool complete) {
    int n = 0;
    // Completing a tween runs callbacks that may add others, so the loop walks a copy of the list.
    for (auto& t : std::vector(running_))
        if (t->target_ == target && t->isAlive()) t->kill(complete), ++n;
    std::erase_if(running_, [](const TweenPtr& p) { return !p->isAlive(); });
    return n;
}

void Tweens::killAll() {
    for (auto& t : std::vector(running_))
        t->kill();
    running_.clear();
}

std::size_t Tweens::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(running_.begin(), running_.end(), [](auto& t) { return t->isAlive(); }));
}

bool Tweens::isTweening(const void* target) const {
    return std::any_of(running_.begin(), running_.end(), [target](auto& t) {
        return t->target_ == target && t->isAlive() && !t->isComplete();
    });
}

void Tweens::update(float scaledDt, float unscaledDt) {
    // Callbacks may add or kill tweens: step a snapshot.
    for (auto& t : std::vector(running_))
        t->advance(t->unscaled() ? unscaledDt : scaledDt);
    // Tweens added by callbacks were not in the snapshot; they stay listed and take their first
    // step in the next update.
    std::erase_if(running_, [](const TweenPtr& p) { return !p->isAlive() || p->isComplete(); });
}

} // namespace vl
