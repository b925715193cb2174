#pragma once
// Input devices as state. A backend (or a test) feeds them between frames; at the start of
// each frame the input system commits what was fed, so "went down this frame" and "held" are
// stable for the whole frame, and a press and release fed between two frames still reads as
// one press.
#include "engine/input/Keys.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

// Down / held / up edges of a set of buttons with analog values (keys read 0 or 1).
template <int N> class ButtonBank {
public:
    void set(int i, float value) {
        if (i < 0 || i >= N) return;
        if (value >= pressPoint && pending_[i] < pressPoint) pressedSince_[i] = true;
        if (value < pressPoint && pending_[i] >= pressPoint) releasedSince_[i] = true;
        pending_[i] = value;
    }
    void commit() {
        for (int i = 0; i < N; ++i) {
            // A press and release fed between two frames reads as down this frame, up the next.
            const bool tap = pressedSince_[i] && pending_[i] < pressPoint;
            up_[i] = tapRelease_[i] || (!tap && releasedSince_[i] && pending_[i] < pressPoint);
            tapRelease_[i] = tap;
            down_[i] = pressedSince_[i];
            previous_[i] = value_[i];
            value_[i] = tap ? 1.0f : pending_[i];
            pressedSince_[i] = releasedSince_[i] = false;
        }
    }
    float value(int i) const { return i >= 0 && i < N ? value_[i] : 0; }
    bool held(int i) const { return value(i) >= pressPoint; }
    bool down(int i) const { return i >= 0 && i < N && down_[i]; }
    bool up(int i) const { return i >= 0 && i < N && up_[i]; }
    bool anyDown() const {
        for (bool d : down_)
            if (d) return true;
        return false;
    }
    // The analog value crossed the press point upward this frame (used by rebinding).
    bool rose(int i) const { return down(i) || (value(i) >= pressPoint && previous_[i] < pressPoint); }
    void clear() { *this = ButtonBank{}; }

    static constexpr float pressPoint = 0.5f;

private:
    std::array<float, N> pending_{}, value_{}, previous_{};
    std::array<bool, N> pressedSince_{}, releasedSince_{}, down_{}, up_{}, tapRelease_{};
};

class Keyboard {
public:
    void press(Key k) { keys_.set(static_cast<int>(k), 1); }
    void release(Key k) { keys_.set(static_cast<int>(k), 0); }
    bool isDown(Key k) const { return keys_.down(static_cast<int>(k)); }
    bool isHeld(Key k) const { return keys_.held(static_cast<int>(k)); }
    bool isUp(Key k) const { return keys_.up(static_cast<int>(k)); }
    bool anyKeyDown() const { return keys_.anyDown(); }

    // Text typed since the last frame, as the backend's text input produced it (UTF-8, after
    // the keyboard layout and compose keys). An erasure (backspace, auto-repeats included)
    // goes into the same stream as eraseMark, so that the order of typing and erasing is kept.
    static constexpr char eraseMark = '\b';
    void typeText(std::string_view utf8) { pendingText_ += utf8; }
    void eraseCharacter() { pendingText_ += eraseMark; }
    // This frame's text input.
    const std::string& textInput() const { return text_; }

    void commit() {
        keys_.commit();
        text_ = std::move(pendingText_);
        pendingText_.clear();
    }
    void clear() {
        keys_.clear();
        text_.clear();
        pendingText_.clear();
    }

private:
    ButtonBank<keyCount> keys_;
    std::string text_, pendingText_;
};

enum class MouseButton { Left, Right, Middle };

class Mouse {
public:
    // Screen pixels, origin bottom-left.
    void moveTo(Vec2 position) { pendingPosition_ = position; }
    void press(MouseButton b) { buttons_.set(static_cast<int>(b), 1); }
    void release(MouseButton b) { buttons_.set(static_cast<int>(b), 0); }
    void scroll(Vec2 amount) { pendingScroll_ += amount; }

    Vec2 position() const { return position_; }
    // Movement since the previous frame.
    Vec2 delta() const { return delta_; }
    Vec2 scrollDelta() const { return scroll_; }
    bool isDown(MouseButton b) const { return buttons_.down(static_cast<int>(b)); }
    bool isHeld(MouseButton b) const { return buttons_.held(static_cast<int>(b)); }
    bool isUp(MouseButton b) const { return buttons_.up(static_cast<int>(b)); }
    const ButtonBank<3>& buttons() const { return buttons_; }

    void commit() {
        delta_ = pendingPosition_ - position_;
        position_ = pendingPosition_;
        scroll_ = pendingScroll_;
        pendingScroll_ = {};
        buttons_.commit();
    }

private:
    Vec2 pendingPosition_{}, position_{}, delta_{}, pendingScroll_{}, scroll_{};
    ButtonBank<3> buttons_;
};

enum class TouchState { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    TouchState phase = TouchState::Began;
    Vec2 position{};
    Vec2 delta{}; // since the previous frame
};

class Touchscreen {
public:
    void begin(int id, Vec2 position);
    void move(int id, Vec2 position);
    void end(int id);
    void cancel(int id);

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch* find(int id) const;
    void commit();
    void clear() { *this = Touchscreen{}; }

private:
    struct Feed {
        int id;
        Vec2 position;
        bool began = false, ended = false, cancelled = false;
    };
    Feed& feed(int id);
    std::vector<Feed> feeds_;
    std::vector<Touch> touches_;
};

// Acceleration in g; x is to the right of the held device.
class Accelerometer {
public:
    bool exists() const { return exists_; }
    void setExists(bool on) { exists_ = on; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on && exists_; }
    // Reads zero while disabled.
    Vec3 acceleration() const { return enabled_ ? acceleration_ : Vec3{}; }
    void feed(Vec3 g) { acceleration_ = g; }

private:
    bool exists_ = false, enabled_ = false;
    Vec3 acceleration_{};
};

// clang-format off
enum class PadButton {
    South, North, East, West, Start, Select, LeftShoulder, RightShoulder,
    LeftTrigger, RightTrigger, DpadUp, DpadDown, DpadLeft, DpadRight, LeftStickPress, RightStickPress,
    Count
};
// clang-format on
inline constexpr int padButtonCount = static_cast<int>(PadButton::Count);
enum class PadStick { Left, Right };

class Gamepad {
public:
    // Triggers are analog 0..1; other buttons 0 or 1.
    void set(PadButton b, float value) { buttons_.set(static_cast<int>(b), value); }
    void press(PadButton b) { set(b, 1); }
    void release(PadButton b) { set(b, 0); }
    void setStick(PadStick s, Vec2 v) { pendingSticks_[static_cast<int>(s)] = clampLength(v, 1); }

    float value(PadButton b) const { return buttons_.value(static_cast<int>(b)); }
    bool isDown(PadButton b) const { return buttons_.down(static_cast<int>(b)); }
    bool isHeld(PadButton b) const { return buttons_.held(static_cast<int>(b)); }
    bool isUp(PadButton b) const { return buttons_.up(static_cast<int>(b)); }
    Vec2 stick(PadStick s) const { return sticks_[static_cast<int>(s)]; }
    Vec2 previousStick(PadStick s) const { return previousSticks_[static_cast<int>(s)]; }
    Vec2 dpad() const;
    const ButtonBank<padButtonCount>& buttons() const { return buttons_; }

    // The kind of pad, shown with bindings so that menus can pick matching icons.
    const std::string& layout() const { return layout_; }
    void setLayout(std::string layout) { layout_ = std::move(layout); }

    void commit() {
        buttons_.commit();
        previousSticks_ = sticks_;
        sticks_ = pendingSticks_;
    }

private:
    ButtonBank<padButtonCount> buttons_;
    std::array<Vec2, 2> pendingSticks_{}, sticks_{}, previousSticks_{};
    std::string layout_ = "gamepad";
};

// "buttonSouth", "start", "leftTrigger", "dpad/up", "leftStickPress"...
const char* padButtonName(PadButton b);

} // namespace vl
