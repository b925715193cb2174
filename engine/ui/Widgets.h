#pragma once
// Widgets as state: labels, images, buttons, toggles, sliders, dropdowns, text fields and
// scroll lists. Graphics (labels, images) are what the pointer hits; selectables (buttons and
// the rest) react when they, their entity and the groups above allow interaction.
// "Without notify" setters change the value and raise nothing.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/Markup.h"
#include "engine/ui/Pointer.h"
#include <cmath>

#include <string>
#include <vector>

namespace vl::ui {

// Something drawn in a rect; hit by the pointer when `pointerTarget` is on.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool pointerTarget = true;
    float alpha() const { return color.a; }
    void setAlpha(float a) {
        if (!std::isnan(a)) color.a = math::clamp01(a);
    }
    // Colour with the groups' alpha applied, as drawn.
    Color drawnColor() const;
};

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Label : public Copyable<Label, Graphic> {
public:
    std::string text;
    float fontSize = 14;
    TextAlign alignment = TextAlign::TopLeft;
    bool markup = true;
    // The text as shown, without markup.
    std::string plainText() const { return markup ? stripMarkup(text) : text; }
    std::vector<TextRun> runs() const;
};

enum class ImageKind { Simple, Sliced, Filled };

class Image : public Copyable<Image, Graphic> {
public:
    std::string sprite; // by asset name; empty draws a plain rect
    ImageKind kind = ImageKind::Simple;
    bool preserveAspect = false;
    float fillAmount() const { return fill_; }
    void setFillAmount(float f) {
        if (!std::isnan(f)) fill_ = math::clamp01(f);
    }

private:
    float fill_ = 1;
};

// The colours a selectable tints its target graphic with, by state.
struct ColorStates {
    Color normal = Color::white();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    ColorStates colors;
    // Interactable itself, active, and allowed by every group above.
    bool isInteractable() const;
    // The graphic tinted by state: the one set, else the first graphic on this entity.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { target_ = refTo(static_cast<Component*>(g)); }
    // The tint for the current state.
    Color targetColor() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    unsigned pointerEvents() const override;
    void onPointer(const PointerEvent& e) override;

protected:
    virtual void onClicked(const PointerEvent&) {}
    virtual void onDragged(const PointerEvent&) {}
    void onDisabled() override { pressed_ = hovered_ = false; }

private:
    Ref<Component> target_;
    bool pressed_ = false, hovered_ = false;
};

class Button : public Copyable<Button, Selectable> {
public:
    Button() = default;
    Button(const Button& o) : Copyable<Button, Selectable>(o), clickActions(o.clickActions) {}
    Event<> onClick;
    // Bound in the scene: fired after the code handlers.
    ActionList clickActions;
    // A click as if by the pointer: nothing when not interactable.
    void click();

protected:
    void onClicked(const PointerEvent&) override { click(); }
};

class ToggleGroup;

class Toggle : public Copyable<Toggle, Selectable> {
public:
    Toggle() = default;
    Toggle(const Toggle& o) : Copyable<Toggle, Selectable>(o), isOn_(o.isOn_) {}
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes; within a group, turning one on turns the
    // others off, and the last one cannot be turned off unless the group allows it.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    Event<bool> onValueChanged;
    ToggleGroup* group() const;
    void setGroup(ToggleGroup* group);

protected:
    void onClicked(const PointerEvent&) override { setIsOn(!isOn_); }
    void onDestroyed() override { setGroup(nullptr); }

private:
    void set(bool on, bool notify, bool force = false);
    bool isOn_ = false;
    Ref<Component> group_;
};

class ToggleGroup : public Copyable<ToggleGroup> {
public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles() const;
    Toggle* firstOn() const;
    bool anyOn() const { return firstOn() != nullptr; }
    void setAllOff();

private:
    friend class Toggle;
    std::vector<Ref<Component>> members_;
};

class Slider : public Copyable<Slider, Selectable> {
public:
    Slider() = default;
    Slider(const Slider& o)
        : Copyable<Slider, Selectable>(o), min_(o.min_), max_(o.max_), whole_(o.whole_), value_(o.value_) {}
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool whole);
    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); raises onValueChanged when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * t); }
    Event<float> onValueChanged;

protected:
    // Pressing or dragging along the slider's rect (left to right) sets the value.
    void onClicked(const PointerEvent&) override {}
    void onDragged(const PointerEvent& e) override;

private:
    void set(float v, bool notify);
    float min_ = 0, max_ = 1;
    bool whole_ = false;
    float value_ = 0;
};

struct DropdownOption {
    std::string text;
    std::string sprite;
};

class Dropdown : public Copyable<Dropdown, Selectable> {
public:
    Dropdown() = default;
    Dropdown(const Dropdown& o) : Copyable<Dropdown, Selectable>(o), options(o.options), value_(o.value_) {}
    std::vector<DropdownOption> options;
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();
    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when it changes.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    // The selected option's text, empty without options.
    std::string captionText() const;
    Event<int> onValueChanged;

private:
    void set(int index, bool notify);
    int value_ = 0;
};

class TextField : public Copyable<TextField, Selectable> {
public:
    TextField() = default;
    TextField(const TextField& o)
        : Copyable<TextField, Selectable>(o), placeholder(o.placeholder), text_(o.text_), limit_(o.limit_) {}
    std::string placeholder;
    const std::string& text() const { return text_; }
    // Cut to the character limit; raises onValueChanged when it changes.
    void setText(std::string text);
    void setTextWithoutNotify(std::string text);
    // 0: no limit. Counts characters (UTF-8 sequences), not bytes.
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);
    // Typing while focused: appended within the limit.
    void type(std::string_view characters);
    void focus() { focused_ = isInteractable(); }
    bool focused() const { return focused_; }
    // Leaves editing and raises onEndEdit with the text.
    void endEdit();
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

protected:
    void onClicked(const PointerEvent&) override { focus(); }

private:
    void set(std::string text, bool notify);
    std::string text_;
    int limit_ = 0;
    bool focused_ = false;
};

// A scrolling view over a content rect: position 0..1 per axis (1 = top for vertical).
class ScrollList : public Copyable<ScrollList> {
public:
    Ref<Entity> content;
    bool horizontal = false, vertical = true;
    Vec2 normalizedPosition() const { return position_; }
    void setNormalizedPosition(Vec2 p);
    void scrollToTop() { setNormalizedPosition({position_.x, 1}); }
    void scrollToBottom() { setNormalizedPosition({position_.x, 0}); }
    Event<Vec2> onValueChanged;

private:
    Vec2 position_{0, 1};
};

// Counts UTF-8 characters.
std::size_t characterCount(std::string_view s);

} // namespace vl::ui
