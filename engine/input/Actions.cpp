/*
 * Turns control readings into action values, phases and events. ActionSet::update hands the
 * devices and frame time through its maps to the actions; each enabled one takes its strongest
 * binding, compares it with the previous frame and raises started, performed or cancelled.
 * Bindings sit in one flat list where a composite is directly followed by its parts, and both
 * reading and display rely on that order. Overrides leave a binding's own path intact, and changes
 * to them are announced on the set's boundControlsChanged.
 */
#include "engine/input/Actions.h"

#include <cmath>

namespace vl {

Action::Action(ActionMap& map, std::string name, ActionKind kind)
    : map_(map), name_(std::move(name)), kind_(kind) {}

bool Action::enabled() const {
    return enabledSelf_ && map_.enabled();
}

void Action::enable() {
    enabledSelf_ = true;
}

void Action::disable() {
    // Resetting before the flag drops gives listeners a cancelled event for an action in progress.
    // Without it, a held button would keep its phase and actuation while disabled, as update then
    // returns early.
    if (enabledSelf_ && map_.enabled()) reset(true);
    enabledSelf_ = false;
}

std::string Action::makeId() {
    // The counter belongs to the set, so generated ids differ between its actions. They follow
    // creation order: a new binding without an id shifts those generated after it, and saved
    // overrides look bindings up by id.
    return "b" + std::to_string(map_.set().nextId_++);
}

Binding& Action::addBinding(std::string path, std::string id) {
    Binding b;
    b.id = id.empty() ? makeId() : std::move(id);
    b.path = std::move(path);
    return bindings_.emplace_back(std::move(b));
}

Binding& Action::addComposite(std::string type, std::string id) {
    auto& b = addBinding(std::move(type), std::move(id));
    b.isComposite = true;
    return b;
}

Binding& Action::addPart(std::string partName, std::string path, std::string id) {
    auto& b = addBinding(std::move(path), std::move(id));
    b.isPart = true;
    b.partName = std::move(partName);
    return b;
}

std::optional<std::size_t> Action::bindingIndex(std::string_view id) const {
    for (std::size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].id == id) return i;
    return std::nullopt;
}

void Action::notifyChanged() {
    map_.set().boundControlsChanged.raise(BindingChange{&map_.set(), &map_, this});
}

void Action::applyBindingOverride(std::size_t index, std::string path) {
    if (index >= bindings_.size()) return;
    bindings_[index].overridePath = std::move(path);
    notifyChanged();
}

void Action::removeBindingOverride(std::size_t index) {
    if (index >= bindings_.size() || !bindings_[index].hasOverride()) return;
    bindings_[index].overridePath.clear();
    notifyChanged();
}

void Action::removeAllBindingOverrides() {
    bool any = false;
    for (auto& b : bindings_)
        any |= b.hasOverride(), b.overridePath.clear();
    if (any) notifyChanged();
}

BindingDisplay Action::bindingDisplay(std::size_t index, BindingDisplayOptions options) const {
    if (index >= bindings_.size()) return {};
    auto pathOf = [&](const Binding& b) -> const std::string& {
        return options.ignoreOverrides ? b.path : b.effectivePath();
    };
    // the input system names a connected pad's layout in place of "gamepad"
    auto deviceOf = [](std::string_view path) { return std::string(controlDevice(path)); };
    const auto& b = bindings_[index];
    if (!b.isComposite) {
        const auto& p = pathOf(b);
        return {controlDisplayName(p), deviceOf(p), std::string(controlName(p))};
    }
    // A composite shows its parts' names joined by slashes, so parts displayed as A and D give
    // "A/D"; only the text is filled in.
    BindingDisplay out;
    for (std::size_t i = index + 1; i < bindings_.size() && bindings_[i].isPart; ++i) {
        if (!out.text.empty()) out.text += "/";
        out.text += controlDisplayName(pathOf(bindings_[i]));
    }
    return out;
}

// The actuation of the binding at index; composites consume their parts.
float Action::bindingMagnitude(const InputDevices& d, std::size_t index, Vec2& vec,
                               std::size_t& consumed) const {
    const auto& b = bindings_[index];
    consumed = 1;
    if (!b.isComposite) {
        const auto r = readControl(d, b.effectivePath());
        if (!r.valid) return vec = {}, 0.0f;
        vec = r.kind == ControlKind::Vector2 ? r.vector : Vec2{r.value, 0};
        return r.kind == ControlKind::Vector2 ? r.vector.length() : r.value;
    }
    float neg = 0, pos = 0, up = 0, down = 0, left = 0, right = 0;
    std::size_t i = index + 1;
    for (; i < bindings_.size() && bindings_[i].isPart; ++i) {
        const float m = readControl(d, bindings_[i].effectivePath()).magnitude();
        const auto& part = bindings_[i].partName;
        float* slot = part == "negative"   ? &neg
                      : part == "positive" ? &pos
                      : part == "up"       ? &up
                      : part == "down"     ? &down
                      : part == "left"     ? &left
                      : part == "right"    ? &right
                                           : nullptr;
        // Parts for the same direction do not add up: the strongest counts, so two left keys at 1
        // still give 1. An unknown part name is ignored but still consumed.
        if (slot) *slot = std::max(*slot, m);
    }
    consumed = i - index;
    if (b.path == "vector2") {
        // Opposite parts cancel out, and diagonals are shortened: right and up at 1 give (1, 1),
        // clamped to about (0.71, 0.71).
        vec = clampLength(Vec2{right - left, up - down}, 1);
        return vec.length();
    }
    const float v = pos - neg;
    vec = {v, 0};
    return v;
}

void Action::fire(Event<const ActionContext&>& event, ActionPhase phase) {
    event.raise(ActionContext{*this, phase, value_, vector_, heldFor_});
}

// State is cleared before the event goes out, so cancelled carries a zero value, zero held time
// and phase Waiting. An action already Waiting raises nothing.
void Action::reset(bool fireCancel) {
    const bool wasActive = phase_ != ActionPhase::Waiting;
    value_ = 0;
    vector_ = {};
    actuated_ = false;
    heldFor_ = 0;
    holdPerformed_ = false;
    phase_ = ActionPhase::Waiting;
    if (fireCancel && wasActive) {
        cancelledThisFrame_ = true;
        fire(cancelled, ActionPhase::Waiting);
    }
}

void Action::update(const InputDevices& d, float dt) {
    performedThisFrame_ = cancelledThisFrame_ = false;
    if (!enabled()) return;
    // The most actuated binding wins.
    float bestMag = 0, bestValue = 0;
    Vec2 bestVec{};
    for (std::size_t i = 0; i < bindings_.size();) {
        Vec2 vec{};
        std::size_t consumed = 1;
        const float v = bindings_[i].isPart ? 0 : bindingMagnitude(d, i, vec, consumed);
        // Strength ignores sign, so an axis at -1 beats one at 0.6 and the value becomes -1. On a
        // tie the earlier binding stays.
        const float mag = kind_ == ActionKind::Vector2 ? vec.length() : std::fabs(v);
        if (mag > bestMag) bestMag = mag, bestValue = v, bestVec = vec;
        i += consumed;
    }
    const float previous = value_;
    const Vec2 previousVec = vector_;
    value_ = kind_ == ActionKind::Vector2 ? 0 : bestValue;
    vector_ = kind_ == ActionKind::Vector2 ? bestVec : Vec2{bestValue, 0};

    const bool wasActuated = actuated_;
    // Buttons and holds count as pressed from 0.5, so a reading of 0.3 does nothing; the value
    // kinds react to almost any movement.
    const float threshold = (kind_ == ActionKind::Button || kind_ == ActionKind::Hold) ? 0.5f : 1e-6f;
    actuated_ = bestMag >= threshold;
    if (actuated_) heldFor_ = wasActuated ? heldFor_ + dt : 0;

    if (actuated_ && !wasActuated) {
        phase_ = ActionPhase::Started;
        fire(started, ActionPhase::Started);
        if (kind_ != ActionKind::Hold) {
            phase_ = ActionPhase::Performed;
            performedThisFrame_ = true;
            fire(performed, ActionPhase::Performed);
        }
    } else if (actuated_ && (kind_ == ActionKind::Value || kind_ == ActionKind::Vector2)) {
        if (value_ != previous || vector_ != previousVec) {
            performedThisFrame_ = true;
            fire(performed, ActionPhase::Performed);
        }
    } else if (!actuated_ && wasActuated) {
        // Every release raises cancelled, even after performed. A hold let go too early gives
        // started, then cancelled, with no performed between.
        reset(true);
        return;
    }
    // The first actuated frame counts as 0 seconds. With a hold time of 0.3 and frames of 0.2,
    // heldFor_ runs 0, 0.2, 0.4 and performed is raised on the third frame; holdPerformed_ stops
    // repeats until a reset.
    if (kind_ == ActionKind::Hold && actuated_ && !holdPerformed_ && heldFor_ >= holdTime_) {
        holdPerformed_ = true;
        phase_ = ActionPhase::Performed;
        performedThisFrame_ = true;
        fire(performed, ActionPhase::Performed);
    }
}

Action& ActionMap::addAction(std::string name, ActionKind kind) {
    return *actions_.emplace_back(std::make_unique<Action>(*this, std::move(name), kind));
}

Action* ActionMap::action(std::string_view name) const {
    for (auto& a : actions_)
        if (a->name() == name) return a.get();
    return nullptr;
}

void ActionMap::enable() {
    enabled_ = true;
    // Switches on every action, including those disabled one by one before.
    for (auto& a : actions_)
        a->enable();
}

void ActionMap::disable() {
    // Actions go first, while the map still counts as enabled, since Action::disable raises
    // cancelled only then.
    for (auto& a : actions_)
        a->disable();
    enabled_ = false;
}

ActionMap& ActionSet::addMap(std::string name) {
    return *maps_.emplace_back(std::make_unique<ActionMap>(*this, std::move(name)));
}

ActionMap* ActionSet::map(std::string_view name) const {
    for (auto& m : maps_)
        if (m->name() == name) return m.get();
    return nullptr;
}

Action* ActionSet::findAction(std::string_view path) const {
    const auto slash = path.find('/');
    // Splits at the first slash, so a/b/c means action b/c in map a, and an unknown map gives
    // null. A bare name takes the first match in the order the maps were added.
    if (slash != std::string_view::npos) {
        auto* m = map(path.substr(0, slash));
        return m ? m->action(path.substr(slash + 1)) : nullptr;
    }
    for (auto& m : maps_)
        if (auto* a = m->action(path)) return a;
    return nullptr;
}

void ActionSet::enable() {
    for (auto& m : maps_)
        m->enable();
}

void ActionSet::disable() {
    for (auto& m : maps_)
        m->disable();
}

void ActionSet::removeAllBindingOverrides() {
    for (auto& m : maps_)
        for (std::size_t i = 0; i < m->actionCount(); ++i)
            m->action(i)->removeAllBindingOverrides();
}

// Disabled maps are not skipped, because their actions still need their this-frame flags cleared.
void ActionSet::update(const InputDevices& devices, float unscaledDt) {
    for (auto& m : maps_)
        for (std::size_t i = 0; i < m->actionCount(); ++i)
            m->action(i)->update(devices, unscaledDt);
}

} // namespace vl
