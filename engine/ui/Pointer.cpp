#include "engine/ui/Pointer.h"

#include "engine/ui/Rect.h"

namespace vl::ui {

unsigned PointerCallbacks::pointerEvents() const {
    unsigned mask = 0;
    for (int i = 0; i < pointerEventTypeCount; ++i)
        if (!events_[static_cast<std::size_t>(i)].empty() || actions_[static_cast<std::size_t>(i)].size())
            mask |= 1u << i;
    return mask;
}

void PointerCallbacks::afterCopy(const std::unordered_map<const void*, void*>& m) {
    for (auto& list : actions_)
        remapActions(list, m);
}

void PointerCallbacks::onPointer(const PointerEvent& e) {
    const auto i = static_cast<std::size_t>(e.type);
    if (i >= events_.size()) return;
    events_[i].raise(e);
    actions_[i].fire();
}

} // namespace vl::ui
