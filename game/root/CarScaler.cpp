#include "game/root/CarScaler.h"

#include "engine/core/World.h"

#include <cmath>

void CarScaler::AdjustCarScale() {
    carPrefab = entity().ref();
    auto* w = wheel.get();
    if (!w) return;
    const vl::Vec3 ws = w->transform().lossyScale();
    // A wheel of no scale on an axis gives no factor for that axis (the axis is kept).
    auto divide = [](float a, float b) { return b != 0 && std::isfinite(b) ? a / b : a; };
    const vl::Vec3 s = transform().localScale();
    transform().setLocalScale({divide(s.x, ws.x), divide(s.y, ws.y), divide(s.z, ws.z)});
    world().log().message("Car scale adjusted to make the wheel's world scale 1.");
}
