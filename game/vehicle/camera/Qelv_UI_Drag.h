#pragma once
// A drag area of the race canvas that orbits the active vehicle camera: a drag turns it and
// holds the orbit, the end of the drag lets go.
#include "engine/ui/Pointer.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_Drag : public Qelv_UIComponent, public vl::ui::PointerHandler {
public:
    unsigned pointerEvents() const override {
        return vl::ui::pointerBit(vl::ui::PointerEventType::Drag) |
               vl::ui::pointerBit(vl::ui::PointerEventType::EndDrag);
    }
    void onPointer(const vl::ui::PointerEvent& event) override;
};
