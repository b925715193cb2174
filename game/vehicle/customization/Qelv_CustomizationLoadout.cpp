/*
 * Gathers the state of the part managers into one loadout record and turns that record to and from
 * JSON text. UpdateLoadout pulls values in from one manager at a time, ToJson writes the whole
 * record, and FromJson parses text and runs Bound on the result before handing it out. A loadout
 * that came through FromJson therefore has bounded levels and a tuning record, while fields set
 * directly are not checked until Bound is called.
 */
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"

#include "engine/base/Log.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_CustomizationManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_NeonManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_PaintManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SirenManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_WheelManager.h"

#include <algorithm>

// Opaque white (1, 1, 1, 1) counts as painted, because only its alpha differs from the unpainted
// value.
bool Qelv_CustomizationLoadout::IsPainted(const vl::Color& c) {
    return !vl::nearlyEqual(c, Unpainted);
}

// The concrete type of the component picks the fields to copy, so one call refreshes one manager's
// share and leaves the rest of the loadout alone. A null component is ignored.
void Qelv_CustomizationLoadout::UpdateLoadout(Qelv_UpgradeComponent* component) {
    if (!component) return;
    if (auto* w = dynamic_cast<Qelv_VehicleUpgrade_WheelManager*>(component)) {
        wheel = w->wheelIndex;
    } else if (auto* u = dynamic_cast<Qelv_VehicleUpgrade_UpgradeManager*>(component)) {
        engineLevel = u->EngineLevel();
        brakeLevel = u->BrakeLevel();
        handlingLevel = u->HandlingLevel();
        speedLevel = u->SpeedLevel();
    } else if (auto* p = dynamic_cast<Qelv_VehicleUpgrade_PaintManager*>(component)) {
        paint = p->color;
    } else if (auto* s = dynamic_cast<Qelv_VehicleUpgrade_SpoilerManager*>(component)) {
        spoiler = s->spoilerIndex;
    } else if (auto* r = dynamic_cast<Qelv_VehicleUpgrade_SirenManager*>(component)) {
        siren = r->sirenIndex;
    } else if (auto* t = dynamic_cast<Qelv_VehicleUpgrade_CustomizationManager*>(component)) {
        // This copies the pointer, not the record: later edits made through the manager show up in
        // the loadout without another call.
        customizationData = t->customizationData;
    } else if (auto* d = dynamic_cast<Qelv_VehicleUpgrade_DecalManager*>(component)) {
        decalIndexFront = d->index_decalFront;
        decalIndexBack = d->index_decalBack;
        decalIndexLeft = d->index_decalLeft;
        decalIndexRight = d->index_decalRight;
    } else if (auto* n = dynamic_cast<Qelv_VehicleUpgrade_NeonManager*>(component)) {
        neonIndex = n->index;
    }
}

std::string Qelv_CustomizationLoadout::ToJson() const {
    return vl::toJson(*this);
}

bool Qelv_CustomizationLoadout::Bound() {
    bool changed = false;
    for (int* level : {&engineLevel, &handlingLevel, &brakeLevel, &speedLevel}) {
        // A stored level of 9 becomes 5 and one of -2 becomes 0.
        const int bounded = std::clamp(*level, 0, MaxLevel);
        changed |= bounded != *level;
        *level = bounded;
    }
    for (int* index : {&spoiler, &siren, &wheel, &decalIndexFront, &decalIndexBack, &decalIndexLeft,
                       &decalIndexRight, &neonIndex}) {
        // -1 means no part chosen, so -7 becomes -1. There is no upper bound here, since the
        // loadout does not know how many parts a car offers.
        if (*index < -1) {
            *index = -1;
            changed = true;
        }
    }
    if (!customizationData) {
        customizationData = std::make_shared<Qelv_CustomizationData>();
        changed = true;
    }
    return changed;
}

vl::Result<Qelv_CustomizationLoadout> Qelv_CustomizationLoadout::FromJson(std::string_view text, vl::Log* log,
                                                                          std::string_view where) {
    auto parsed = vl::fromJson<Qelv_CustomizationLoadout>(text);
    if (!parsed) return parsed;
    // Bound stands left of the && so that it runs even when no log was given.
    if (parsed.value().Bound() && log)
        log->warning("Loadout of " + std::string(where) + " had values out of range; they were bounded.");
    return parsed;
}
