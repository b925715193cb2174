/*
 * Gathers touch events per finger into feeds and, at each commit, folds them into the touches that
 * readers see. The event methods change feeds alone, so find() answers with the last committed
 * state until commit() runs, and several moves in one frame merge into a single delta. The
 * gamepad's d-pad vector and button names are here too.
 */
#include "engine/input/Devices.h"

#include <algorithm>

namespace vl {

Touchscreen::Feed& Touchscreen::feed(int id) {
    for (auto& f : feeds_)
        if (f.id == id) return f;
    // A finger already down starts from its committed position, so an end without a move gives a
    // zero delta instead of a jump to the origin.
    Vec2 start{};
    if (auto* t = find(id)) start = t->position;
    feeds_.push_back({id, start});
    return feeds_.back();
}

void Touchscreen::begin(int id, Vec2 position) {
    auto& f = feed(id);
    f.position = position;
    f.began = true;
    f.ended = f.cancelled = false;
}

void Touchscreen::move(int id, Vec2 position) {
    feed(id).position = position;
}
void Touchscreen::end(int id) {
    feed(id).ended = true;
}
void Touchscreen::cancel(int id) {
    feed(id).cancelled = true;
}

const Touch* Touchscreen::find(int id) const {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Touchscreen::commit() {
    // Touches that ended last frame are gone now.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    });
    // Must follow the erase: resetting phases first would turn ended touches back into Stationary
    // ones.
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    for (auto& f : feeds_) {
        auto it =
            std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == f.id; });
        if (it == touches_.end()) {
            if (!f.began) continue; // a move or end of an unknown touch
            touches_.push_back({f.id, TouchPhase::Began, f.position, {}});
            continue;
        }
        // Needs the old position, so it comes first: (10, 10) to (13, 14) gives (3, 4) and Moved,
        // unless a cancel or end takes the phase.
        it->delta = f.position - it->position;
        it->position = f.position;
        if (f.cancelled)
            it->phase = TouchPhase::Cancelled;
        else if (f.ended)
            it->phase = TouchPhase::Ended;
        else if (it->delta != Vec2{})
            it->phase = TouchPhase::Moved;
    }
    feeds_.clear();
}

// Opposite directions held equally cancel to 0 on their axis.
Vec2 Gamepad::dpad() const {
    return {value(PadButton::DpadRight) - value(PadButton::DpadLeft),
            value(PadButton::DpadUp) - value(PadButton::DpadDown)};
}

const char* padButtonName(PadButton b) {
    static constexpr const char* names[] = {
        "buttonSouth",  "buttonNorth",   "buttonEast",     "buttonWest",     "start",   "select",
        "leftShoulder", "rightShoulder", "leftTrigger",    "rightTrigger",   "dpad/up", "dpad/down",
        "dpad/left",    "dpad/right",    "leftStickPress", "rightStickPress"};
    const int i = static_cast<int>(b);
    return i >= 0 && i < padButtonCount ? names[i] : "";
}

} // namespace vl
