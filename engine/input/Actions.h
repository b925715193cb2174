#pragma once
// Action maps: named actions ("throttle", "look") read from bindings to control paths, so
// the game asks for "throttle" and the player chooses the key. An ActionSet holds maps, a map
// holds actions, an action holds bindings; each is addressed by name and by position.
//
// A binding's effective path is its override when set, else its path. A composite binding
// ("axis" with parts negative/positive, "vector2" with up/down/left/right) is followed by its
// part bindings; the composite entry itself has no control.
#include "engine/core/Event.h"
#include "engine/base/Result.h"
#include "engine/input/Controls.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

class Action;
class ActionMap;
class ActionSet;
class Log;

enum class ActionKind { Value, Vector2, Button, Hold };
enum class ActionPhase { Waiting, Started, Performed };

struct Binding {
    std::string id;
    std::string path;         // a control path, or the composite's type for a composite entry
    std::string overridePath; // empty: no override
    bool isComposite = false;
    bool isPart = false;
    std::string partName; // "negative", "positive", "up", "down", "left", "right"
    const std::string& effectivePath() const { return overridePath.empty() ? path : overridePath; }
    bool hasOverride() const { return !overridePath.empty(); }
};

// What a callback sees.
struct ActionContext {
    Action& action;
    ActionPhase phase;
    float value;
    Vec2 vector;
    float duration; // seconds the action has been actuated
};

struct BindingDisplayOptions {
    bool ignoreOverrides = false;
};

// A binding's display: the text, the device ("keyboard", or the pad's layout) and the
// control ("buttonSouth") so that menus can choose icons.
struct BindingDisplay {
    std::string text;
    std::string device;
    std::string control;
};

struct BindingChange {
    ActionSet* set;
    ActionMap* map;
    Action* action;
};

class Action {
public:
    Action(ActionMap& map, std::string name, ActionKind kind);
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    const std::string& name() const { return name_; }
    ActionKind kind() const { return kind_; }
    ActionMap& map() const { return map_; }
    // Seconds a hold action must be held before it performs.
    float holdTime() const { return holdTime_; }
    void setHoldTime(float seconds) { holdTime_ = seconds < 0 ? 0 : seconds; }

    // Enabled when it is enabled itself and its map is.
    bool enabled() const;
    void enable();
    void disable();

    // Bindings
    Binding& addBinding(std::string path, std::string id = {});
    // A composite entry; add its parts right after it.
    Binding& addComposite(std::string type, std::string id = {});
    Binding& addPart(std::string partName, std::string path, std::string id = {});
    const std::vector<Binding>& bindings() const { return bindings_; }
    std::optional<std::size_t> bindingIndex(std::string_view id) const;
    void overrideBinding(std::size_t index, std::string path);
    void clearOverride(std::size_t index);
    void clearOverrides();
    BindingDisplay bindingDisplay(std::size_t index, BindingDisplayOptions options = {}) const;

    // Reading
    float readFloat() const { return value_; }
    Vec2 readVector2() const { return vector_; }
    bool isPressed() const { return actuated_; }
    ActionPhase phase() const { return phase_; }
    bool performedThisFrame() const { return performedThisFrame_; }
    bool cancelledThisFrame() const { return cancelledThisFrame_; }

    Event<const ActionContext&> started;
    Event<const ActionContext&> performed;
    Event<const ActionContext&> cancelled;

    // Reads the bindings and fires callbacks; driven by the input system once per frame.
    void update(const InputDevices& devices, float unscaledDt);

private:
    friend class ActionSet;
    std::string makeId();
    void notifyChanged();
    void reset(bool fireCancel);
    void fire(Event<const ActionContext&>& event, ActionPhase phase);
    float bindingMagnitude(const InputDevices& d, std::size_t index, Vec2& vec, std::size_t& consumed) const;

    ActionMap& map_;
    std::string name_;
    ActionKind kind_;
    float holdTime_ = 0.4f;
    bool enabledSelf_ = false;
    std::vector<Binding> bindings_;
    float value_ = 0;
    Vec2 vector_{};
    bool actuated_ = false;
    bool holdPerformed_ = false;
    float heldFor_ = 0;
    ActionPhase phase_ = ActionPhase::Waiting;
    bool performedThisFrame_ = false, cancelledThisFrame_ = false;
};

class ActionMap {
public:
    ActionMap(ActionSet& set, std::string name) : set_(set), name_(std::move(name)) {}
    ActionMap(const ActionMap&) = delete;
    ActionMap& operator=(const ActionMap&) = delete;

    const std::string& name() const { return name_; }
    ActionSet& set() const { return set_; }
    Action& addAction(std::string name, ActionKind kind);
    // Null for an unknown name or position.
    Action* action(std::string_view name) const;
    Action* action(std::size_t index) const {
        return index < actions_.size() ? actions_[index].get() : nullptr;
    }
    std::size_t actionCount() const { return actions_.size(); }

    bool enabled() const { return enabled_; }
    // Enables the map and every action in it.
    void enable();
    void disable();

private:
    friend class Action;
    ActionSet& set_;
    std::string name_;
    bool enabled_ = false;
    std::vector<std::unique_ptr<Action>> actions_;
};

class ActionSet {
public:
    explicit ActionSet(std::string name = "actions") : name_(std::move(name)) {}
    ActionSet(const ActionSet&) = delete;
    ActionSet& operator=(const ActionSet&) = delete;

    const std::string& name() const { return name_; }
    ActionMap& addMap(std::string name);
    ActionMap* map(std::string_view name) const;
    ActionMap* map(std::size_t index) const { return index < maps_.size() ? maps_[index].get() : nullptr; }
    std::size_t mapCount() const { return maps_.size(); }
    // "map/action", or an action name searched in every map.
    Action* findAction(std::string_view path) const;

    void enable();
    void disable();

    // Binding overrides as JSON text of our own form:
    //   {"version":1,"overrides":[{"action":"driving/throttle","binding":"<id>","path":"keyboard/up"}]}
    std::string saveOverridesJson() const;
    // Replaces every override with those in the text. Malformed text changes nothing and is an
    // error; an entry naming an unknown action or binding, or a path that is not a control, is
    // skipped with a warning in the log. Returns how many overrides were applied.
    Result<int> loadOverridesJson(std::string_view text, Log* log = nullptr);
    void clearOverrides();

    // Raised after any override changes, naming the action (and its map and set).
    Event<const BindingChange&> boundControlsChanged;

    void update(const InputDevices& devices, float unscaledDt);
    // A fresh set from a JSON definition (see ActionJson.cpp); bad text is an error.
    static Result<std::shared_ptr<ActionSet>> fromJson(std::string_view text, std::string name = "actions");

private:
    friend class Action;
    std::string name_;
    std::vector<std::unique_ptr<ActionMap>> maps_;
    int nextId_ = 1;
};

} // namespace vl
