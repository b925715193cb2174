/*
 * Colours the car's body by finding the mesh slots that use paintMaterial and tinting the
 * renderers' own copies of it. The copies gathered are kept in instanceMaterials, so a later call
 * mostly just recolours them.
 */
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Paint.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

void Qelv_VehicleUpgrade_Paint::UpdatePaint(vl::Color c) {
    if (!paintMaterial) {
        world().log().error("Body material is not selected for this painter, disabling this painter!");
        setEnabled(false);
        return;
    }
    if (auto* root = CarController()) {
        for (auto* renderer : root->entity().findAllInChildren<vl::Renderer>(true)) {
            if (renderer->kind() != vl::RendererKind::Mesh || renderer->hasInstanceMaterials()) continue;
            // The match must use the shared list, because a renderer's own instances are different
            // objects from paintMaterial. Slot numbers agree in both lists: a match at slot 1
            // collects own[1].
            const auto shared = renderer->sharedMaterials();
            for (std::size_t i = 0; i < shared.size(); ++i) {
                if (!shared[i] || shared[i] != paintMaterial) continue;
                const auto& own = renderer->materials();
                if (i < own.size()) instanceMaterials.push_back(own[i]);
            }
        }
    }
    // Covers instances from earlier calls as well as those just collected.
    for (auto& m : instanceMaterials)
        if (m) m->setColor(id, c);
}
