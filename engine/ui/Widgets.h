#pragma once
// Widgets as state: labels, images, buttons, toggles, sliders, dropdowns, text fields and
// scroll lists. Visuals (labels, images) are what the pointer hits; interactive widgets (buttons and
// the rest) react when they, their entity and the groups above allow interaction.
// "Silently" setters change the value and raise nothing.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/Markup.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/Rect.h"
#include <cmath>

#include <string>
#include <unordered_map>
#include <vector>

namespace vl::ui {

// Something drawn in a rect; hit by the pointer when `pointerTarget` is on.
class Visual : public Component {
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

class Label : public Copyable<Label, Visual> {
public:
    std::string text;
    float fontSize = 14;
    TextAlign alignment = TextAlign::TopLeft;
    bool markup = true;
    // The text as shown, without markup.
    std::string plainText() const { return markup ? stripMarkup(text) : text; }
    std::vector<TextRun> runs() const;
    // The text's size in pixels as the world's text metrics measure it (real glyphs when a
    // drawing backend is installed).
    Vec2 preferredSize() const;
    // Sizes the label's rect to its text (anchors kept; the size offset changes).
    void fitRectToText();
};

enum class ImageKind { Simple, Sliced, Filled };

class Image : public Copyable<Image, Visual> {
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

// The colours an interactive widget tints its target visual with, by state.
struct ColorStates {
    Color normal = Color::white();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Interactive : public Component, public PointerHandler {
public:
    bool interactable = true;
    ColorStates colors;
    // Interactable itself, active, and allowed by every group above.
    bool isInteractable() const;
    // The visual tinted by state: the one set, else the first visual on this entity.
    Visual* targetGraphic() const;
    void setTargetGraphic(Visual* g) { target_ = refTo(static_cast<Component*>(g)); }
    // The tint for the current state.
    Color targetColor() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    unsigned pointerEvents() const override;
    void onPointer(const PointerEvent& e) override;
    void afterCopy(const std::unordered_map<const void*, void*>& m) override;

protected:
    virtual void onClicked(const PointerEvent&) {}
    virtual void onDragged(const PointerEvent&) {}
    void onDisabled() override { pressed_ = hovered_ = false; }

private:
    Ref<Component> target_;
    bool pressed_ = false, hovered_ = false;
};

class Button : public Copyable<Button, Interactive> {
public:
    Button() = default;
    Button(const Button& o) : Copyable<Button, Interactive>(o), clickActions(o.clickActions) {}
    Event<> clicked;
    // Bound in the scene: fired after the code handlers.
    ActionList clickActions;
    // A click as if by the pointer: nothing when not interactable.
    void click();
    void afterCopy(const std::unordered_map<const void*, void*>& m) override {
        Interactive::afterCopy(m);
        remapActions(clickActions, m);
    }

protected:
    void onClicked(const PointerEvent&) override { click(); }
};

class ToggleSet;

class Toggle : public Copyable<Toggle, Interactive> {
public:
    Toggle() = default;
    Toggle(const Toggle& o) : Copyable<Toggle, Interactive>(o), isOn_(o.isOn_), group_(o.group_) {}
    bool isOn() const { return isOn_; }
    // Raises changed when the value changes; within a group, turning one on turns the
    // others off, and the last one cannot be turned off unless the group allows it.
    void setIsOn(bool on);
    void setOnSilently(bool on);
    Event<bool> changed;
    ToggleSet* group() const;
    void setGroup(ToggleSet* group);
    // A copied toggle joins the copy of its group (or the same group when that was not copied).
    void afterCopy(const std::unordered_map<const void*, void*>& m) override;

protected:
    void onClicked(const PointerEvent&) override { setIsOn(!isOn_); }
    void onDestroyed() override { setGroup(nullptr); }

private:
    void set(bool on, bool notify, bool force = false);
    bool isOn_ = false;
    Ref<Component> group_;
};

class ToggleSet : public Copyable<ToggleSet> {
public:
    ToggleSet() = default;
    // A copy starts empty: its toggles join it as they are copied.
    ToggleSet(const ToggleSet& o) : Copyable<ToggleSet>(o), allowSwitchOff(o.allowSwitchOff) {}
    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles() const;
    Toggle* firstOn() const;
    bool anyOn() const { return firstOn() != nullptr; }
    void setAllOff();

private:
    friend class Toggle;
    std::vector<Ref<Component>> members_;
};

class Slider : public Copyable<Slider, Interactive> {
public:
    Slider() = default;
    Slider(const Slider& o)
        : Copyable<Slider, Interactive>(o), min_(o.min_), max_(o.max_), whole_(o.whole_), value_(o.value_) {}
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool whole);
    float value() const { return value_; }
    // Clamped to the range (and rounded for whole numbers); raises changed when it changes.
    void setValue(float v);
    void setValueSilently(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * t); }
    Event<float> changed;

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

class Dropdown : public Copyable<Dropdown, Interactive> {
public:
    Dropdown() = default;
    Dropdown(const Dropdown& o) : Copyable<Dropdown, Interactive>(o), options(o.options), value_(o.value_) {}
    std::vector<DropdownOption> options;
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();
    int value() const { return value_; }
    // Clamped to the options; raises changed when it changes.
    void setValue(int index);
    void setValueSilently(int index);
    // The selected option's text, empty without options.
    std::string captionText() const;
    Event<int> changed;

private:
    void set(int index, bool notify);
    int value_ = 0;
};

// A one-line text input. What it shows is drawn by two labels it keeps up to date: the text
// label gets the text (as plain text, masked for a password, with a caret while focused) and
// the placeholder label is enabled only while the text is empty. One field at a time is
// focused: focusing one ends the edit of any other. The UI system types the keyboard's text
// input into the focused field and ends its edit on Enter or on a press elsewhere.
class TextField : public Copyable<TextField, Interactive> {
public:
    TextField() = default;
    TextField(const TextField& o)
        : Copyable<TextField, Interactive>(o), placeholder(o.placeholder), password(o.password),
          textLabel(o.textLabel), placeholderLabel(o.placeholderLabel), text_(o.text_), limit_(o.limit_) {}
    std::string placeholder;
    // Shows one mark per character instead of the text.
    bool password = false;
    Ref<Label> textLabel, placeholderLabel;
    // The text as the text label shows it (without the caret).
    std::string shownText() const;
    // Puts the text, caret and placeholder in the labels (after the labels or `password` were set).
    void refresh();
    const std::string& text() const { return text_; }
    // Cut to the character limit; raises changed when it changes.
    void setText(std::string text);
    void setTextSilently(std::string text);
    // 0: no limit. Counts characters (UTF-8 sequences), not bytes.
    int characterLimit() const { return limit_; }
    void setCharacterLimit(int limit);
    // Typing while focused: appended within the limit.
    void type(std::string_view characters);
    // Erasing while focused: the last character (a whole UTF-8 sequence) goes.
    void eraseLast();
    // Starts editing here when interactable (ending any other field's edit).
    void focus();
    bool focused() const { return focused_; }
    // Leaves editing and raises editEnded with the text.
    void endEdit();
    Event<const std::string&> changed;
    Event<const std::string&> editEnded;

    void afterCopy(const std::unordered_map<const void*, void*>& m) override {
        Interactive::afterCopy(m);
        textLabel = remapRef(textLabel, m);
        placeholderLabel = remapRef(placeholderLabel, m);
    }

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
    void afterCopy(const std::unordered_map<const void*, void*>& m) override;
    bool horizontal = false, vertical = true;
    Vec2 normalizedPosition() const { return position_; }
    void setNormalizedPosition(Vec2 p);
    void scrollToTop() { setNormalizedPosition({position_.x, 1}); }
    void scrollToBottom() { setNormalizedPosition({position_.x, 0}); }
    Event<Vec2> changed;

private:
    Vec2 position_{0, 1};
};

// Counts UTF-8 characters.
std::size_t characterCount(std::string_view s);

} // namespace vl::ui
