/*
 * Passes drags to the vehicle camera that is active at that moment, looked up anew for each event;
 * without a camera the event is dropped.
 */
#include "game/vehicle/camera/Qelv_UI_Drag.h"

#include "game/vehicle/camera/Qelv_Camera.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"

void Qelv_UI_Drag::onPointer(const vl::ui::PointerEvent& event) {
    auto* scene = Qelv_SceneManager::Instance();
    auto* camera = scene ? scene->activePlayerCamera.get() : nullptr;
    if (!camera) return;
    if (event.type == vl::ui::PointerEventType::Drag) {
        camera->OnDrag(event);
        camera->orbitHolding = true;
    } else if (event.type == vl::ui::PointerEventType::EndDrag) {
        camera->orbitHolding = false;
    }
}
