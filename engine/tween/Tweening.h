#pragma once
// Tweens of the usual targets, started at once on the target's world:
//   tween::moveTo(transform, {0, 2, 0}, 1).setEase(Ease::OutBack).onComplete(...);
// Each returns the tween (kept by the world until it ends); the target's entity owns it, so
// the tween dies with the entity. Kill by target with Tweens::of(world).kill(&transform).
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"

#include <functional>

namespace vl::tween {

enum class Axis { X, Y, Z };

TweenPtr moveTo(Transform& t, Vec3 to, float duration);
TweenPtr localMoveTo(Transform& t, Vec3 to, float duration);
TweenPtr moveAxis(Transform& t, Axis axis, float to, float duration);
TweenPtr localMoveAxis(Transform& t, Axis axis, float to, float duration);
// Euler angles in degrees; the turn takes the shortest way.
TweenPtr rotateTo(Transform& t, Vec3 eulerDegrees, float duration);
TweenPtr localRotateTo(Transform& t, Vec3 eulerDegrees, float duration);
TweenPtr rotateTo(Transform& t, Quat to, float duration);
TweenPtr scaleTo(Transform& t, Vec3 to, float duration);
TweenPtr scaleTo(Transform& t, float to, float duration);

TweenPtr anchorTo(ui::Rect& r, Vec2 to, float duration);
TweenPtr anchorAxis(ui::Rect& r, Axis axis, float to, float duration);
TweenPtr sizeTo(ui::Rect& r, Vec2 sizeDelta, float duration);

TweenPtr fade(ui::Group& g, float alpha, float duration);
TweenPtr fade(ui::Graphic& g, float alpha, float duration);
TweenPtr colorTo(ui::Graphic& g, Color to, float duration);

// Any float: from `from` to `to`, handed to set each step. Owned by `owner` when given.
TweenPtr value(World& world, float from, float to, float duration, std::function<void(float)> set,
               Entity* owner = nullptr, const void* target = nullptr);

SequencePtr sequence(World& world, Entity* owner = nullptr);

} // namespace vl::tween
