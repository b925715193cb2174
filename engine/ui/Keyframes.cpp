/*
 * Plays named clips by writing curve values straight into the entity's components. play selects a
 * clip and applies its first pose at once; onFrame then advances the time and samples again. An
 * empty current name means nothing is playing.
 */
#include "engine/ui/Keyframes.h"

#include "engine/core/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"

namespace vl::ui {

void KeyframePlayer::addClip(KeyframeClip clip) {
    // Copied before the move takes the clip's own name away. A clip added under a name already
    // present replaces the old one.
    auto name = clip.name;
    clips_[name] = std::move(clip);
}

bool KeyframePlayer::hasClip(std::string_view name) const {
    return clips_.find(name) != clips_.end();
}

const KeyframeClip* KeyframePlayer::clip() const {
    auto it = clips_.find(current_);
    return it == clips_.end() ? nullptr : &it->second;
}

bool KeyframePlayer::play(std::string_view name) {
    if (!hasClip(name)) {
        world().log().warning("keyframes: no clip '" + std::string(name) + "' on " + displayName());
        return false;
    }
    current_ = std::string(name);
    time_ = 0;
    // Shows the first pose now instead of leaving the old one until the next frame.
    sample(0);
    return true;
}

void KeyframePlayer::stop() {
    current_.clear();
}

void KeyframePlayer::sample(float t) {
    const auto* c = clip();
    if (!c) return;
    auto& e = entity();
    auto& tr = transform();
    for (const auto& track : c->tracks) {
        const float v = track.curve.evaluate(t);
        const auto& p = track.property;
        // A track with an unknown property, or whose component is absent, is skipped without a
        // message.
        if (p == "alpha") {
            if (auto* g = e.get<Group>()) g->setAlpha(v);
        } else if (p == "color.a") {
            if (auto* g = e.get<Graphic>()) g->setAlpha(v);
        } else if (p == "scale") {
            tr.setLocalScale({v, v, v});
        } else if (p == "scale.x" || p == "scale.y") {
            Vec3 s = tr.localScale();
            (p == "scale.x" ? s.x : s.y) = v;
            tr.setLocalScale(s);
        } else if (p == "position.x" || p == "position.y") {
            if (auto* r = e.get<Rect>()) {
                Vec2 a = r->anchoredPosition();
                (p == "position.x" ? a.x : a.y) = v;
                r->setAnchoredPosition(a);
            }
        } else if (p == "rotation") {
            Vec3 eul = tr.localEulerAngles();
            eul.z = v;
            tr.setLocalEulerAngles(eul);
        } else if (p == "active") {
            for (std::size_t i = 0; i < e.childCount(); ++i)
                e.child(i)->setActive(v > 0.5f);
        }
    }
}

void KeyframePlayer::onFrame() {
    const auto* c = clip();
    if (!c) return;
    time_ += world().clock().deltaTime();
    if (time_ >= c->length) {
        // Subtracting the length keeps the excess: with length 1, a time of 2.25 wraps to 0.25. A
        // clip of length zero would never leave that loop, so it ends like one that does not
        // repeat.
        if (c->loop && c->length > 0) {
            while (time_ >= c->length)
                time_ -= c->length;
        } else {
            // Lands exactly on the final pose whatever the frame step. It must come before the
            // clear, as sample finds the clip through the current name.
            sample(c->length);
            current_.clear();
            return;
        }
    }
    sample(time_);
}

} // namespace vl::ui
