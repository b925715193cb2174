#pragma once
// Tweens: a value driven from where it is to a goal over a duration, after a delay, along an
// ease, possibly looping, with a callback on completion. The start value is read when the
// tween starts (after its delay), so a tween made now moves from wherever the target is then.
// A tween whose owner entity is destroyed dies silently. Tweens run on the scaled clock unless
// told otherwise, and are stepped by the world's tween system after the late-frame hooks.
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vl {

class Entity;
class World;
class Tweens;

enum class LoopKind { Restart, Yoyo };

class Tween : public std::enable_shared_from_this<Tween> {
public:
    // Called with the eased progress (0..1, beyond for back and elastic).
    using Apply = std::function<void(float)>;
    // Reads the start value and returns the function that applies progress.
    using Setup = std::function<Apply()>;

    Tween(Ref<Entity> owner, const void* target, float duration, Setup setup);
    virtual ~Tween() = default;

    Tween& setEase(Ease e, float overshoot = defaultOvershoot, float period = 0);
    Tween& setDelay(float seconds);
    // -1 loops for ever.
    Tween& setLoops(int loops, LoopKind kind = LoopKind::Restart);
    Tween& onComplete(std::function<void()> fn);
    Tween& onUpdate(std::function<void()> fn);
    Tween& setUnscaled(bool unscaled = true);
    // Kills every other running tween on the same target.
    Tween& replaceOthers();

    void play() { paused_ = false; }
    void pause() { paused_ = true; }
    // Ends the tween; with complete, it jumps to the end and calls its completion first.
    void kill(bool complete = false);

    bool isAlive() const { return !killed_; }
    bool isPlaying() const { return !killed_ && !paused_ && !completed_; }
    bool isComplete() const { return completed_; }
    bool isPaused() const { return paused_; }
    const void* target() const { return target_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    // One loop times the loops (infinity when looping for ever); the delay not included.
    float fullDuration() const;
    bool unscaled() const { return unscaled_; }
    bool nested() const { return nested_; }

    // Advances by dt (delay first); false once it has finished or died.
    bool advance(float dt);
    // Puts the tween at time t after its delay (sequences drive their parts this way).
    void goTo(float t);
    // Makes it run again from its start values (a restarting loop of a parent).
    virtual void rewind();

protected:
    virtual void render(float loopPosition, int loopIndex, bool reachedEnd);
    bool ownerGone() const;

    Ref<Entity> owner_;
    bool hasOwner_;
    const void* target_;
    float duration_;
    Setup setup_;
    Apply apply_;
    Ease ease_ = Ease::OutQuad;
    float overshoot_ = defaultOvershoot, period_ = 0;
    float delay_ = 0;
    int loops_ = 1;
    LoopKind loopKind_ = LoopKind::Restart;
    std::function<void()> onComplete_, onUpdate_;
    bool unscaled_ = false;
    bool started_ = false, completed_ = false, killed_ = false, paused_ = false;
    bool nested_ = false;
    float elapsed_ = 0;
    int lastLoop_ = -1;
    Tweens* manager_ = nullptr;

    friend class Sequence;
    friend class Tweens;
};

using TweenPtr = std::shared_ptr<Tween>;

// Tweens placed on a timeline: appended one after another, joined to the last appended, or
// inserted at a time; callbacks and intervals in between. Parts report to the sequence and are
// no longer stepped on their own.
class Sequence : public Tween {
public:
    explicit Sequence(Ref<Entity> owner = {});

    Sequence& append(const TweenPtr& t);
    // Runs alongside the last appended (or joined) part.
    Sequence& join(const TweenPtr& t);
    Sequence& insert(float time, const TweenPtr& t);
    Sequence& appendCallback(std::function<void()> fn);
    Sequence& insertCallback(float time, std::function<void()> fn);
    Sequence& appendInterval(float seconds);

    void rewind() override;

protected:
    void render(float loopPosition, int loopIndex, bool reachedEnd) override;

private:
    struct Item {
        TweenPtr tween;
        std::function<void()> callback;
        float start = 0;
        bool fired = false;
        float end() const;
    };
    Sequence& place(float start, const TweenPtr& t);
    void step(float pos);
    std::vector<Item> items_;
    float lastStart_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

// The world's running tweens.
class Tweens {
public:
    static Tweens& of(World& world);

    // Starts stepping a tween (the helpers in Tweening.h call this).
    TweenPtr add(TweenPtr t);
    SequencePtr sequence(Ref<Entity> owner = {});
    // Kills the tweens on a target; returns how many.
    int kill(const void* target, bool complete = false);
    void killAll();
    std::size_t runningCount() const;
    bool isTweening(const void* target) const;

    // Driven by the tween system.
    void update(float scaledDt, float unscaledDt);

private:
    friend class Tween;
    friend class Sequence;
    void detach(const Tween* t);
    std::vector<TweenPtr> running_;
};

} // namespace vl
