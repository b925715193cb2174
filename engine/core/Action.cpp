#include "engine/core/Action.h"

#include "engine/core/Entity.h"

namespace vl {

void ActionList::fire() const {
    // Copy: a handler may change the list it was fired from.
    auto bindings = bindings_;
    for (const auto& b : bindings)
        if (Entity* target = b.target.get()) target->send(b.handler, b.argument);
}

} // namespace vl
