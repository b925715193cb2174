/*
 * Pointer events only set a flag; the frame step turns that flag into a gradual `input`, which
 * readers poll.
 */
#include "game/vehicle/ui/Qelv_UIController.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Scalar.h"

using vl::ui::PointerEventType;

void Qelv_UIController::onCreated() {
    if (auto* own = entity().get<vl::ui::Button>()) button = vl::refTo(own);
}

unsigned Qelv_UIController::pointerEvents() const {
    return vl::ui::pointerBit(PointerEventType::Down) | vl::ui::pointerBit(PointerEventType::Up);
}

void Qelv_UIController::onPointer(const vl::ui::PointerEvent& event) {
    if (event.type == PointerEventType::Down) isPressing = true;
    if (event.type == PointerEventType::Up) isPressing = false;
}

void Qelv_UIController::onFrame() {
    auto* own = button.get();
    const float dt = world().clock().deltaTime();
    // At a sensitivity of 5 and a frame of 0.02 s a held button gains 0.1, so it is full after 0.2
    // s.
    if (!own || own->isInteractable()) input += (isPressing ? sensitivity : -gravity) * dt;
    input = vl::math::clamp01(input);
    // This clears the press as well, so a pointer still held when the button becomes interactable
    // again has to press anew.
    if (own && !own->isInteractable()) Reset();
}
