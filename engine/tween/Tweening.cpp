/*
 * Makes tweens that drive one property of a transform, rect, group or visual, or any float,
 * towards a goal. The property helpers hand start a setup function, and start gives the tween to
 * the owner's world. The setup runs when the tween begins, reads the value of that moment and
 * returns the function that writes each step. Targets are captured by reference, so they must
 * outlive the tween.
 */
#include "engine/tween/Tweening.h"

#include "engine/core/World.h"

namespace vl::tween {
namespace {

// The owner ties the tween to an entity's life, while target is the key used to find it again.
// Every tween of one transform shares that key, so killing by the transform's address stops its
// moves, turns and scalings together.
TweenPtr start(Entity& owner, const void* target, float duration, Tween::Setup setup) {
    auto t = std::make_shared<Tween>(owner.ref(), target, duration, std::move(setup));
    return Tweens::of(owner.world()).add(t);
}

// Returns a reference so that one helper serves both the read of the start value and the write of
// each step.
float& axisOf(Vec3& v, Axis a) {
    return a == Axis::X ? v.x : (a == Axis::Y ? v.y : v.z);
}

} // namespace

TweenPtr moveTo(Transform& t, Vec3 to, float duration) {
    return start(t.entity(), &t, duration, [&t, to] {
        const Vec3 from = t.position();
        // Unclamped, because back and elastic eases leave 0..1: from x = 2 to x = 6, a progress of
        // 1.1 gives 6.4 before settling at 6.
        return [&t, from, to](float p) { t.setPosition(lerpUnclamped(from, to, p)); };
    });
}

TweenPtr localMoveTo(Transform& t, Vec3 to, float duration) {
    return start(t.entity(), &t, duration, [&t, to] {
        const Vec3 from = t.localPosition();
        return [&t, from, to](float p) { t.setLocalPosition(lerpUnclamped(from, to, p)); };
    });
}

namespace {
// One axis of a world or local position: `get` and `set` pick which.
TweenPtr axisTween(Transform& t, Axis axis, float to, float duration, Vec3 (Transform::*get)() const,
                   void (Transform::*set)(Vec3)) {
    // Member function pointers let one body serve both spaces. Getter and setter must belong to
    // the same space, or a world coordinate would be written as a local one.
    return start(t.entity(), &t, duration, [&t, axis, to, get, set] {
        Vec3 now = (t.*get)();
        const float from = axisOf(now, axis);
        return [&t, axis, from, to, get, set](float p) {
            // The vector is read afresh at each step and just one axis replaced, so tweens on X
            // and Y can run together. Keeping the vector from the start would undo what others
            // wrote to the other axes.
            Vec3 v = (t.*get)();
            axisOf(v, axis) = math::lerpUnclamped(from, to, p);
            (t.*set)(v);
        };
    });
}
} // namespace

TweenPtr moveAxis(Transform& t, Axis axis, float to, float duration) {
    return axisTween(t, axis, to, duration, &Transform::position, &Transform::setPosition);
}

TweenPtr localMoveAxis(Transform& t, Axis axis, float to, float duration) {
    return axisTween(t, axis, to, duration, &Transform::localPosition, &Transform::setLocalPosition);
}

TweenPtr rotateTo(Transform& t, Quat to, float duration) {
    return start(t.entity(), &t, duration, [&t, to] {
        const Quat from = t.rotation();
        return [&t, from, to](float p) { t.setRotation(slerpUnclamped(from, to, p)); };
    });
}

TweenPtr rotateTo(Transform& t, Vec3 euler, float duration) {
    // The goal is an orientation, not an amount of turning: 360 degrees about an axis equals no
    // turn, so it does not spin.
    return rotateTo(t, Quat::euler(euler), duration);
}

TweenPtr localRotateTo(Transform& t, Vec3 euler, float duration) {
    const Quat to = Quat::euler(euler);
    return start(t.entity(), &t, duration, [&t, to] {
        const Quat from = t.localRotation();
        return [&t, from, to](float p) { t.setLocalRotation(slerpUnclamped(from, to, p)); };
    });
}

TweenPtr scaleTo(Transform& t, Vec3 to, float duration) {
    return start(t.entity(), &t, duration, [&t, to] {
        const Vec3 from = t.localScale();
        return [&t, from, to](float p) { t.setLocalScale(lerpUnclamped(from, to, p)); };
    });
}

TweenPtr scaleTo(Transform& t, float to, float duration) {
    return scaleTo(t, Vec3{to, to, to}, duration);
}

TweenPtr anchorTo(ui::Rect& r, Vec2 to, float duration) {
    return start(r.entity(), &r, duration, [&r, to] {
        const Vec2 from = r.anchoredPosition();
        return [&r, from, to](float p) { r.setAnchoredPosition(lerpUnclamped(from, to, p)); };
    });
}

TweenPtr anchorAxis(ui::Rect& r, Axis axis, float to, float duration) {
    // Axis::X drives x and any other axis drives y, since an anchored position has two components.
    return start(r.entity(), &r, duration, [&r, axis, to] {
        const Vec2 now = r.anchoredPosition();
        const float from = axis == Axis::X ? now.x : now.y;
        return [&r, axis, from, to](float p) {
            Vec2 a = r.anchoredPosition();
            (axis == Axis::X ? a.x : a.y) = math::lerpUnclamped(from, to, p);
            r.setAnchoredPosition(a);
        };
    });
}

TweenPtr sizeTo(ui::Rect& r, Vec2 to, float duration) {
    return start(r.entity(), &r, duration, [&r, to] {
        // Drives the offset, not the final size. With anchors stretched across a parent 200 wide,
        // an offset of -20 shows as a width of 180.
        const Vec2 from = r.sizeOffset();
        return [&r, from, to](float p) { r.setSizeOffset(lerpUnclamped(from, to, p)); };
    });
}

TweenPtr fade(ui::Group& g, float alpha, float duration) {
    return start(g.entity(), &g, duration, [&g, alpha] {
        const float from = g.alpha();
        // The group clamps alpha to 0..1, so the overshoot of an ease is cut off here: 1.2 is
        // stored as 1.
        return [&g, from, alpha](float p) { g.setAlpha(math::lerpUnclamped(from, alpha, p)); };
    });
}

TweenPtr fade(ui::Visual& g, float alpha, float duration) {
    return start(g.entity(), &g, duration, [&g, alpha] {
        const float from = g.alpha();
        return [&g, from, alpha](float p) { g.setAlpha(math::lerpUnclamped(from, alpha, p)); };
    });
}

TweenPtr colorTo(ui::Visual& g, Color to, float duration) {
    return start(g.entity(), &g, duration, [&g, to] {
        const Color from = g.color;
        return [&g, from, to](float p) { g.color = lerpUnclamped(from, to, p); };
    });
}

TweenPtr value(World& world, float from, float to, float duration, std::function<void(float)> set,
               Entity* owner, const void* target) {
    // The start value comes from the caller, so the setup reads nothing and a delay does not
    // change it. Without an owner no entity's death ends the tween, and whatever set refers to
    // must last until it finishes or is killed.
    auto t = std::make_shared<Tween>(owner ? owner->ref() : Ref<Entity>{}, target, duration, [from, to, set] {
        return Tween::Apply([from, to, set](float p) {
            // Calling an empty std::function throws, so without a setter the tween just runs its
            // time.
            if (set) set(math::lerpUnclamped(from, to, p));
        });
    });
    return Tweens::of(world).add(t);
}

SequencePtr sequence(World& world, Entity* owner) {
    return Tweens::of(world).sequence(owner ? owner->ref() : Ref<Entity>{});
}

} // namespace vl::tween
