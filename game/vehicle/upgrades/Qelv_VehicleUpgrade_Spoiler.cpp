/*
 * Tints one material slot of a spoiler's renderer. Creation picks a renderer if none was set, and
 * UpdatePaint later writes the colour to the slot chosen by index.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Spoiler.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

void Qelv_VehicleUpgrade_Spoiler::onCreated() {
    Qelv_Component::onCreated();
    if (!bodyRenderer)
        for (auto* r : entity().findAllInChildren<vl::Renderer>(true))
            if (r->kind() == vl::RendererKind::Mesh) {
                bodyRenderer = vl::refTo(r);
                break;
            }
}

void Qelv_VehicleUpgrade_Spoiler::UpdatePaint(vl::Color c) {
    // Tested before the renderer, so an unpainted spoiler without one logs no error.
    if (index == -1) return;
    auto* renderer = bodyRenderer.get();
    if (!renderer) {
        world().log().error("Body renderer of this spoiler is not selected!");
        return;
    }
    const auto& materials = renderer->materials();
    // The negative test must come before the cast, and the null test after the bounds test that
    // makes materials[index] valid.
    if (index < 0 || static_cast<std::size_t>(index) >= materials.size() || !materials[index]) return;
    materials[index]->setColor(id, c);
}
