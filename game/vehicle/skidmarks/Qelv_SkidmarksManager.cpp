/*
 * Owns one Qelv_Skidmarks child per ground friction entry and passes marks on to the one for the
 * ground under the wheel. The children are created in the order of the frictions list, so a ground
 * index selects the same entry in both. Callers feed the returned section number back as lastIndex
 * to continue a strip, and -1 means there is nothing to continue.
 */
#include "game/vehicle/skidmarks/Qelv_SkidmarksManager.h"

#include "engine/render/RenderLibrary.h"
#include "engine/render/Renderer.h"
#include "game/vehicle/skidmarks/Qelv_Skidmarks.h"

void Qelv_SkidmarksManager::onCreated() {
    auto* grounds = QelvGroundMaterials();
    // Without the asset no children exist, and AddSkidMark then returns -1 for every ground index.
    if (!grounds) return;
    auto& library = vl::RenderLibrary::of(world());
    for (const auto& entry : grounds->frictions) {
        // The skidmark template of an entry: a mark mesh drawn with the entry's mark material.
        auto& e = world().createEntity("Qelv_Skidmarks");
        e.setName(e.name() + "_" + entry.groundMaterial);
        auto& renderer = e.add<vl::Renderer>();
        renderer.shadowCasting = vl::ShadowCasting::Off;
        renderer.receiveShadows = false;
        // An entry with skidmark 2 looks up the material "Skidmarks2"; if there is none, the
        // renderer keeps what it has.
        if (auto material = library.material("Skidmarks" + std::to_string(entry.skidmark)))
            renderer.setSharedMaterial(std::move(material));
        auto& marks = e.add<Qelv_Skidmarks>();
        e.setParent(&entity(), true);
        skidmarks.push_back(vl::refTo(&marks));
    }
    skidmarksIndexes.assign(skidmarks.size(), 0);
}

int Qelv_SkidmarksManager::AddSkidMark(vl::Vec3 position, vl::Vec3 normal, float intensity, float width,
                                       int lastIndex, int groundIndex, int* lastGroundIndex) {
    // A caller that passes its own variable has its ground tracked separately; callers passing
    // null share one member.
    int& last = lastGroundIndex ? *lastGroundIndex : _lastGroundIndex;
    // Section numbers belong to a single ring, so a strip cannot cross grounds. Moving from ground
    // 0 to 2 adds nothing in this call; the next one, given lastIndex -1, starts a new strip on 2.
    if (groundIndex != last) {
        last = groundIndex;
        return -1;
    }
    if (groundIndex < 0 || groundIndex >= static_cast<int>(skidmarks.size())) return -1;
    auto* marks = skidmarks[static_cast<std::size_t>(groundIndex)].get();
    if (!marks) return -1;
    const int index = marks->AddSkidMark(position, normal, intensity, width, lastIndex);
    skidmarksIndexes[static_cast<std::size_t>(groundIndex)] = index;
    return index;
}

void Qelv_SkidmarksManager::CleanSkidmarks() {
    for (auto& m : skidmarks)
        if (auto* s = m.get()) s->Clean();
}

void Qelv_SkidmarksManager::CleanSkidmarks(int index) {
    if (index < 0 || index >= static_cast<int>(skidmarks.size())) return;
    if (auto* s = skidmarks[static_cast<std::size_t>(index)].get()) s->Clean();
}
