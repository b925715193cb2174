/*
 * Copies the main camera's rotation each frame; without a camera the text keeps its last rotation.
 */
#include "game/vehicle/ui/Qelv_UI_3DText.h"

#include "engine/core/Entity.h"
#include "engine/render/Camera.h"

void Qelv_UI_3DText::onFrame() {
    if (auto* camera = vl::Camera::main(world()))
        entity().transform().setRotation(camera->transform().rotation());
}
