/*
 * Implements how the widgets react to input and keep their values. Interactive turns pointer
 * events into hover and press flags and passes clicks and drags on to hooks such as the slider's
 * onDragged. The setters of toggles, sliders, dropdowns and text fields lead to one private set,
 * which returns early if nothing changes and stores the value before raising changed, so listeners
 * read the new state. The silent setters take the same path without the event. After a deep copy,
 * afterCopy points references at the copied targets.
 */
#include "engine/ui/Widgets.h"

#include "engine/ui/TextMetrics.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Rect.h"

#include <cmath>

namespace vl::ui {

// A colour alpha of 0.5 under groups that give 0.5 is drawn at 0.25.
Color Visual::drawnColor() const {
    return color.withAlpha(color.a * effectiveAlpha(entity()));
}

std::vector<TextRun> Label::runs() const {
    return shownRuns(text, markup);
}

Vec2 Label::preferredSize() const {
    return textMetrics(world()).measure(runs(), fontSize);
}

void Label::fitRectToText() {
    if (auto* r = entity().get<Rect>()) r->setSize(preferredSize());
}

bool Interactive::isInteractable() const {
    return interactable && isActiveAndEnabled() && groupsAllowInteraction(entity());
}

// An explicit target wins over the graphic on the same entity. The result is null when there is
// neither.
Visual* Interactive::targetGraphic() const {
    if (auto* c = target_.get()) return static_cast<Visual*>(c);
    return entity().get<Visual>();
}

void Interactive::afterCopy(const std::unordered_map<const void*, void*>& m) {
    target_ = remapRef(target_, m);
}

// The order is the priority: disabled hides a press, and a press hides the hover.
Color Interactive::targetColor() const {
    if (!isInteractable()) return colors.disabled;
    if (pressed_) return colors.pressed;
    if (hovered_) return colors.highlighted;
    return colors.normal;
}

unsigned Interactive::pointerEvents() const {
    // EndDrag is not in the mask, so deliver passes these widgets over for it.
    return pointerBit(PointerEventType::Down) | pointerBit(PointerEventType::Up) |
           pointerBit(PointerEventType::Click) | pointerBit(PointerEventType::Enter) |
           pointerBit(PointerEventType::Exit) | pointerBit(PointerEventType::BeginDrag) |
           pointerBit(PointerEventType::Drag);
}

void Interactive::onPointer(const PointerEvent& e) {
    switch (e.type) {
    case PointerEventType::Down:
        if (!isInteractable()) return;
        pressed_ = true;
        onDragged(e); // a slider jumps to where it was pressed
        break;
    // Up, Enter and Exit skip the interactable check, so a widget disabled in the middle of a
    // press does not stay pressed.
    case PointerEventType::Up:
        pressed_ = false;
        break;
    case PointerEventType::Enter:
        hovered_ = true;
        break;
    case PointerEventType::Exit:
        hovered_ = false;
        break;
    case PointerEventType::Click:
        if (isInteractable()) onClicked(e);
        break;
    case PointerEventType::BeginDrag:
    case PointerEventType::Drag:
        if (isInteractable()) onDragged(e);
        break;
    default:
        break;
    }
}

void Button::click() {
    if (!isInteractable()) return;
    clicked.raise();
    clickActions.fire();
}

ToggleSet* Toggle::group() const {
    return static_cast<ToggleSet*>(group_.get());
}

void Toggle::setGroup(ToggleSet* g) {
    if (auto* old = group()) {
        Component* self = this;
        // Leaving the old set also sweeps out members that were destroyed. Since it comes before
        // joining, setting the same group again adds no duplicate.
        std::erase_if(old->members_, [self](const Ref<Component>& r) { return !r || r.get() == self; });
    }
    group_ = refTo(static_cast<Component*>(g));
    if (g) {
        g->members_.push_back(refTo(static_cast<Component*>(this)));
        // joining a group that already has a toggle on
        if (isOn_)
            for (auto* t : g->toggles())
                if (t != this && t->isOn_) t->set(false, true, true);
    }
}

void Toggle::afterCopy(const std::unordered_map<const void*, void*>& m) {
    Interactive::afterCopy(m);
    auto* g = static_cast<ToggleSet*>(remapRef(group_, m).get());
    // The copied reference may still name the original's set, which does not list this copy.
    // Clearing it skips the leaving step, and setGroup then registers the copy. A set outside the
    // copied tree gains the copy as a further member.
    group_ = {};
    setGroup(g);
}

void Toggle::setIsOn(bool on) {
    set(on, true);
}
void Toggle::setOnSilently(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify, bool force) {
    if (on == isOn_) return;
    auto* g = group();
    // With A on in a set, A.setIsOn(false) is refused, while B.setIsOn(true) forces A off, and A
    // raises changed before B does. A silent switch-off is let through.
    if (!on && g && !g->allowSwitchOff && notify && !force) return; // a group keeps one on
    isOn_ = on;
    if (on && g)
        for (auto* t : g->toggles())
            if (t != this && t->isOn_) t->set(false, notify, true);
    if (notify) changed.raise(on);
}

// Returns a separate list, so callers can loop over it while listeners join or leave the set.
std::vector<Toggle*> ToggleSet::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : members_)
        if (auto* c = r.get()) out.push_back(static_cast<Toggle*>(c));
    return out;
}

Toggle* ToggleSet::firstOn() const {
    for (auto* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleSet::setAllOff() {
    const bool allow = allowSwitchOff;
    // Lifted for the loop, since setIsOn(false) would otherwise be refused, and put back
    // afterwards.
    allowSwitchOff = true;
    for (auto* t : toggles())
        t->setIsOn(false);
    allowSwitchOff = allow;
}

void Slider::setRange(float min, float max) {
    min_ = min;
    // An inverted range collapses to its minimum: (5, 2) becomes 5 to 5. Setting the value again
    // then pulls it into the new range.
    max_ = max < min ? min : max;
    set(value_, true);
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    set(value_, true);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueSilently(float v) {
    set(v, false);
}

void Slider::set(float v, bool notify) {
    // NaN is unequal even to itself, so the unchanged test below could not stop it.
    if (std::isnan(v)) return;
    v = math::clamp(v, min_, max_);
    if (whole_) v = std::round(v);
    if (v == value_) return;
    value_ = v;
    if (notify) changed.raise(v);
}

float Slider::normalizedValue() const {
    // In a range of 2 to 10 the value 4 gives 2 / 8 = 0.25. An empty range gives 0 instead of
    // dividing by zero.
    return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_);
}

void Slider::onDragged(const PointerEvent& e) {
    auto* rect = entity().get<Rect>();
    if (!rect) return;
    const Vec2 local = rect->toLocal({e.position.x, e.position.y, 0});
    const float w = rect->size().x;
    if (w <= 0) return;
    // On a rect 200 wide with its pivot at 0.5, the left edge is at -100, so a local x of 50 gives
    // 150 / 200 = 0.75.
    setNormalizedValue(math::clamp01((local.x - rect->localMin().x) / w));
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options.push_back({t, {}});
}

void Dropdown::clearOptions() {
    options.clear();
    // The selection goes back to 0 without raising changed.
    value_ = 0;
}

void Dropdown::setValue(int index) {
    set(index, true);
}
void Dropdown::setValueSilently(int index) {
    set(index, false);
}

void Dropdown::set(int index, bool notify) {
    // With three options an index of 7 becomes 2. With none, the only index is 0.
    const int last = options.empty() ? 0 : static_cast<int>(options.size()) - 1;
    index = math::clamp(index, 0, last);
    if (index == value_) return;
    value_ = index;
    if (notify) changed.raise(index);
}

std::string Dropdown::captionText() const {
    // The options can be changed directly and may now be fewer than value_ expects, so the caption
    // is then empty.
    return value_ < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value_)].text : "";
}

std::size_t characterCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

namespace {
// The first `limit` characters of s (whole UTF-8 sequences).
std::string cut(std::string s, int limit) {
    // A limit of 0 means no limit.
    if (limit <= 0) return s;
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == static_cast<std::size_t>(limit)) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}
} // namespace

void TextField::setText(std::string text) {
    set(std::move(text), true);
}
void TextField::setTextSilently(std::string text) {
    set(std::move(text), false);
}

void TextField::set(std::string text, bool notify) {
    // Cutting comes before the comparison, so typing into a full field changes nothing and raises
    // nothing.
    text = cut(std::move(text), limit_);
    if (text == text_) return;
    text_ = std::move(text);
    refresh();
    if (notify) changed.raise(text_);
}

std::string TextField::shownText() const {
    if (!password) return text_;
    std::string masked;
    for (std::size_t i = 0; i < characterCount(text_); ++i)
        masked += "\u2022";
    return masked;
}

void TextField::refresh() {
    if (Label* l = textLabel.get()) {
        l->markup = false; // typed text is never markup
        // The caret is added to the label only, so it never becomes part of the stored text.
        l->text = shownText() + (focused_ ? "|" : "");
    }
    if (Label* l = placeholderLabel.get()) {
        l->text = placeholder;
        l->setEnabled(text_.empty());
    }
}

void TextField::focus() {
    const bool was = focused_;
    // A field that is not interactable refuses the focus, and loses it if it had it. Gaining it
    // ends the edit in other fields, so one field at a time takes the typed text.
    focused_ = isInteractable();
    if (focused_)
        for (auto* other : world().findAll<TextField>(true))
            if (other != this && other->focused_) other->endEdit();
    if (focused_ != was) refresh();
}

void TextField::eraseLast() {
    if (!focused_ || !isInteractable() || text_.empty()) return;
    std::size_t end = text_.size() - 1;
    // Steps back over continuation bytes to the start of the last character, so a two-byte letter
    // is erased whole.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80)
        --end;
    setText(text_.substr(0, end));
}

void TextField::setCharacterLimit(int limit) {
    // Setting the text again applies the new limit at once and raises changed if anything was cut.
    limit_ = limit < 0 ? 0 : limit;
    set(text_, true);
}

void TextField::type(std::string_view characters) {
    if (!focused_ || !isInteractable()) return;
    setText(text_ + std::string(characters));
}

// Raises editEnded on every call, focused or not, so callers check focused() first.
void TextField::endEdit() {
    focused_ = false;
    refresh();
    editEnded.raise(text_);
}

void ScrollList::afterCopy(const std::unordered_map<const void*, void*>& m) {
    content = remapRef(content, m);
}

void ScrollList::setNormalizedPosition(Vec2 p) {
    p = {math::clamp01(p.x), math::clamp01(p.y)};
    // An axis that is switched off keeps its place: from (0, 0) with horizontal off, (0.3, 0.8)
    // becomes (0, 0.8).
    if (!horizontal) p.x = position_.x;
    if (!vertical) p.y = position_.y;
    if (p == position_) return;
    position_ = p;
    changed.raise(p);
}

} // namespace vl::ui
