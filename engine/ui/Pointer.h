#pragma once
// Pointer events and the components that receive them. A component takes pointer events by
// also deriving PointerHandler and naming the kinds it handles; the UI routes each event to
// the first handler of that kind on the hit widget or its parents.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vec2.h"

#include <array>

namespace vl::ui {

enum class PointerEventType { Down, Up, Click, Enter, Exit, BeginDrag, Drag, EndDrag, Count };
inline constexpr int pointerEventTypeCount = static_cast<int>(PointerEventType::Count);

constexpr unsigned pointerBit(PointerEventType t) {
    return 1u << static_cast<unsigned>(t);
}

struct PointerEvent {
    int pointerId = -1; // -1 the mouse, otherwise the touch id
    PointerEventType type = PointerEventType::Down;
    Vec2 position{};      // screen pixels
    Vec2 delta{};         // since the previous event of this pointer
    Vec2 pressPosition{}; // where the pointer went down
    bool dragging = false;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // A mask of pointerBit(...) for the kinds handled.
    virtual unsigned pointerEvents() const = 0;
    virtual void onPointer(const PointerEvent& event) = 0;
};

// Callbacks per pointer event kind, added in code (the events) or bound in the scene (the
// action lists: target entity, handler name, constant argument).
class EventTrigger : public Copyable<EventTrigger>, public PointerHandler {
public:
    EventTrigger() = default;
    EventTrigger(const EventTrigger& o) : Copyable<EventTrigger>(o), actions_(o.actions_) {}

    Event<const PointerEvent&>& on(PointerEventType t) { return events_[static_cast<std::size_t>(t)]; }
    ActionList& actions(PointerEventType t) { return actions_[static_cast<std::size_t>(t)]; }

    unsigned pointerEvents() const override;
    void onPointer(const PointerEvent& event) override;

private:
    std::array<Event<const PointerEvent&>, pointerEventTypeCount> events_;
    std::array<ActionList, pointerEventTypeCount> actions_;
};

} // namespace vl::ui
