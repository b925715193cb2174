#pragma once
// Keyframe animations played by name. A clip holds curves over time for properties of the
// entity: "alpha" (its Group), "color.a" (its graphic), "scale" (uniform), "scale.x",
// "scale.y", "position.x", "position.y" (its Rect's anchored position), "rotation" (degrees
// about z), "active" (the children shown above 0.5). Time runs on the game clock.
#include "engine/core/Component.h"
#include "engine/math/Curve.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vl::ui {

struct KeyframeTrack {
    std::string property;
    Curve curve;
};

struct KeyframeClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<KeyframeTrack> tracks;
};

class KeyframePlayer : public Copyable<KeyframePlayer> {
public:
    void addClip(KeyframeClip clip);
    bool hasClip(std::string_view name) const;
    // Starts the clip from its beginning; false (and nothing changes) for an unknown name.
    bool play(std::string_view name);
    void stop();
    bool isPlaying() const { return !current_.empty(); }
    bool isPlaying(std::string_view name) const { return current_ == name; }
    const std::string& current() const { return current_; }
    float time() const { return time_; }
    // Applies the clip at the given time (used by play and each frame).
    void sample(float time);

protected:
    void onFrame() override;
    void onDisabled() override { stop(); }

private:
    const KeyframeClip* clip() const;
    std::map<std::string, KeyframeClip, std::less<>> clips_;
    std::string current_;
    float time_ = 0;
};

} // namespace vl::ui
