// Action sets to and from JSON: the definition of a set (maps, actions, bindings) and the
// player's binding overrides.
//
// Definition:
//   {"maps":[{"name":"driving","actions":[
//      {"name":"throttle","kind":"value","bindings":[{"path":"keyboard/w"}]},
//      {"name":"steer","kind":"value","bindings":[{"composite":"axis"},
//          {"part":"negative","path":"keyboard/a"},{"part":"positive","path":"keyboard/d"}]},
//      {"name":"lookBack","kind":"hold","holdTime":0.3,"bindings":[{"id":"lb","path":"keyboard/b"}]}]}]}
#include "engine/base/Log.h"
#include "engine/input/Actions.h"
#include "engine/store/Json.h"

namespace vl {
namespace {

// What an entry becomes depends on its filled fields: a non-empty composite starts a composite and
// leaves path unread, otherwise a non-empty part makes it a part, otherwise it is a plain binding.
struct BindingRecord {
    std::string id, path, composite, part;
};
VL_JSON_RECORD(BindingRecord, id, path, composite, part)

struct ActionRecord {
    std::string name, kind = "button";
    // Handed to every action, but only the hold kind compares it with the time held.
    float holdTime = 0.4f;
    std::vector<BindingRecord> bindings;
};
VL_JSON_RECORD(ActionRecord, name, kind, holdTime, bindings)

struct MapRecord {
    std::string name;
    std::vector<ActionRecord> actions;
};
VL_JSON_RECORD(MapRecord, name, actions)

struct SetRecord {
    std::vector<MapRecord> maps;
};
VL_JSON_RECORD(SetRecord, maps)

struct OverrideRecord {
    // action is written as map/action, and binding is an id rather than a position, so explicit
    // ids keep saved overrides matched when bindings are reordered.
    std::string action, binding, path;
};
VL_JSON_RECORD(OverrideRecord, action, binding, path)

struct OverridesRecord {
    // loadOverridesJson refuses any number but 1, so the two must change together.
    int version = 1;
    std::vector<OverrideRecord> overrides;
};
VL_JSON_RECORD(OverridesRecord, version, overrides)

std::optional<ActionKind> kindFromName(std::string_view k) {
    if (k == "value") return ActionKind::Value;
    if (k == "vector2") return ActionKind::Vector2;
    if (k == "button") return ActionKind::Button;
    if (k == "hold") return ActionKind::Hold;
    return std::nullopt;
}

} // namespace

// Builds the set in document order and returns it only if every entry is accepted; the first error
// drops the partly built set. Maps or actions with a repeated name are appended, not merged, and
// lookups by name then find the first.
Result<std::shared_ptr<ActionSet>> ActionSet::fromJson(std::string_view text, std::string name) {
    using R = Result<std::shared_ptr<ActionSet>>;
    auto record = vl::fromJson<SetRecord>(text);
    if (!record) return R::failure(record.error());
    auto set = std::make_shared<ActionSet>(std::move(name));
    for (const auto& m : record->maps) {
        auto& map = set->addMap(m.name);
        for (const auto& a : m.actions) {
            const auto kind = kindFromName(a.kind);
            if (!kind)
                return R::failure("action " + m.name + "/" + a.name + ": unknown kind '" + a.kind + "'");
            auto& action = map.addAction(a.name, *kind);
            action.setHoldTime(a.holdTime);
            for (const auto& b : a.bindings) {
                if (!b.composite.empty()) {
                    if (b.composite != "axis" && b.composite != "vector2")
                        return R::failure("action " + m.name + "/" + a.name + ": unknown composite '" +
                                          b.composite + "'");
                    // The type travels in the binding's path, where Action::bindingMagnitude reads
                    // it to tell vector2 from axis.
                    action.addComposite(b.composite, b.id);
                } else if (!b.part.empty()) {
                    // Parts belong to a composite by position alone, so each must directly follow
                    // a composite or another part. The sequence axis, negative, positive is
                    // accepted; axis, negative, plain binding, positive fails at the last entry.
                    if (action.bindings().empty() ||
                        !(action.bindings().back().isComposite || action.bindings().back().isPart))
                        return R::failure("action " + m.name + "/" + a.name + ": part '" + b.part +
                                          "' outside a composite");
                    action.addPart(b.part, b.path, b.id);
                } else {
                    action.addBinding(b.path, b.id);
                }
            }
        }
    }
    return set;
}

// Writes only the overridden bindings. With lookBack's binding lb moved to keyboard/w, the one
// entry holds driving/lookBack, lb and keyboard/w; with no overrides the list is empty.
std::string ActionSet::saveOverridesJson() const {
    OverridesRecord out;
    for (const auto& m : maps_)
        for (std::size_t i = 0; i < m->actionCount(); ++i) {
            const auto* a = m->action(i);
            for (const auto& b : a->bindings())
                if (b.hasOverride())
                    out.overrides.push_back({m->name() + "/" + a->name(), b.id, b.overridePath});
        }
    return toJson(out);
}

// Replaces the current overrides and returns how many entries were accepted. Unreadable text or
// another version fails and leaves the current ones alone, while a bad entry is only skipped:
// three entries, one with an unknown id, give 2. log may be null.
Result<int> ActionSet::loadOverridesJson(std::string_view text, Log* log) {
    auto record = vl::fromJson<OverridesRecord>(text);
    if (!record) {
        if (log) log->error("binding overrides not loaded: " + record.error());
        return Result<int>::failure(record.error());
    }
    if (record->version != 1) {
        const std::string why = "unknown overrides version " + std::to_string(record->version);
        if (log) log->error("binding overrides not loaded: " + why);
        return Result<int>::failure(why);
    }
    // Resolve everything first so that a bad entry never leaves half the old overrides.
    struct Target {
        Action* action;
        std::size_t index;
        std::string path;
    };
    std::vector<Target> targets;
    for (const auto& o : record->overrides) {
        auto* a = findAction(o.action);
        auto index = a ? a->bindingIndex(o.binding) : std::nullopt;
        if (!index) {
            if (log)
                log->warning("binding override skipped: no binding '" + o.binding + "' on '" + o.action +
                             "'");
            continue;
        }
        if (!isControlPath(o.path)) {
            if (log) log->warning("binding override skipped: '" + o.path + "' is not a control");
            continue;
        }
        targets.push_back({a, *index, o.path});
    }
    // No entry is rejected from here on. The collected indices still hold, because loading adds
    // and removes no bindings.
    clearOverrides();
    for (auto& t : targets)
        t.action->overrideBinding(t.index, std::move(t.path));
    return static_cast<int>(targets.size());
}

} // namespace vl
