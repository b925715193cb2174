#pragma once
// Messages by name and scene-bound actions: a button or event holds (target, handler name,
// constant argument) entries that fire in order.
#include "engine/core/Ref.h"

#include <string>
#include <variant>
#include <vector>

namespace vl {

class Entity;

// The constant argument of a bound action or a broadcast message.
using ActionArg = std::variant<std::monostate, int, float, bool, std::string, Ref<Entity>>;

struct ActionBinding {
    Ref<Entity> target;
    std::string handler;
    ActionArg argument;
};

class ActionList {
public:
    void add(Ref<Entity> target, std::string handler, ActionArg argument = {}) {
        bindings_.push_back({std::move(target), std::move(handler), std::move(argument)});
    }
    void clear() { bindings_.clear(); }
    std::size_t size() const { return bindings_.size(); }
    const std::vector<ActionBinding>& bindings() const { return bindings_; }
    // Calls each binding's handler on its target's components, in order. A destroyed target
    // or a name no component handles is skipped.
    void fire() const;

private:
    std::vector<ActionBinding> bindings_;
};

} // namespace vl
