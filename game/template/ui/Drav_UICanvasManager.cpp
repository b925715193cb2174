/*
 * Rebuilds the HUD's score rows from the race controller's registered cars.
 */
#include "game/template/ui/Drav_UICanvasManager.h"

#include "engine/core/World.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/template/Drav_PlayerManager.h"

Drav_UICanvasManager* Drav_UICanvasManager::Instance() {
    vl::World* world = vl::World::current();
    return world ? world->find<Drav_UICanvasManager>() : nullptr;
}

void Drav_UICanvasManager::CheckNetworkPlayers() {
    ++checks;
    auto* race = Drav_GameplayManager::Instance();
    if (!race) return;
    // Cleared only once a race is found, so without one the old rows stay. Entries whose car
    // reference is empty get no row.
    scoreRows.clear();
    for (const auto& [id, car] : race->allNetworkPlayers)
        if (car) scoreRows.insert(id);
}
