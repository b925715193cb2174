/*
 * Polls three number keys each frame and applies their effects at once. The tests are independent,
 * so with 1 and 2 both down in one frame the canvases end up shown.
 */
#include "game/root/VideCekmeManager.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/vehicle/camera/Qelv_Camera.h"

void VideCekmeManager::SetAlpha(float alpha) {
    // Touches at most the first two groups and copes with a shorter list.
    for (std::size_t i = 0; i < cg.size() && i < 2; ++i)
        if (auto* g = cg[i].get()) g->setAlpha(alpha);
}

void VideCekmeManager::onFrame() {
    auto& keys = vl::Input::of(world()).keyboard();
    if (keys.isDown(vl::Key::Digit1)) {
        SetAlpha(0);
        world().log().message("canvaslar kapatildi");
    }
    if (keys.isDown(vl::Key::Digit2)) {
        SetAlpha(1);
        world().log().message("canvaslar acildi");
    }
    if (keys.isDown(vl::Key::Digit3)) {
        if (auto* camera = qelv_Camera.get()) camera->ChangeCamera();
        world().log().message("kamera degistirildi");
    }
}
