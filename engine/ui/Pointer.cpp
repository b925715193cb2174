/*
 * Reports which pointer event kinds have callbacks or bound actions, and hands each event to both.
 */
#include "engine/ui/Pointer.h"

namespace vl::ui {

unsigned EventTrigger::pointerEvents() const {
    unsigned mask = 0;
    for (int i = 0; i < pointerEventTypeCount; ++i)
        if (!events_[static_cast<std::size_t>(i)].empty() || actions_[static_cast<std::size_t>(i)].size())
            mask |= 1u << i;
    return mask;
}

void EventTrigger::onPointer(const PointerEvent& e) {
    const auto i = static_cast<std::size_t>(e.type);
    // Count and anything beyond it have no slot in the arrays.
    if (i >= events_.size()) return;
    events_[i].raise(e);
    actions_[i].fire();
}

} // namespace vl::ui
