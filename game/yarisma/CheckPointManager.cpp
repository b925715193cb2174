/*
 * Keeps the passed flag and the marker visibility in step: enabling the checkpoint clears the flag
 * and shows the markers, and the own car's pass reverses both.
 */
#include "game/yarisma/CheckPointManager.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

void CheckPointManager::ShowMarkers(bool shown) {
    // Only the first two entries are switched, and empty references are skipped.
    for (std::size_t i = 0; i < KapanmasiGerekenler.size() && i < 2; ++i)
        if (auto* e = KapanmasiGerekenler[i].get()) e->setActive(shown);
}

void CheckPointManager::onEnabled() {
    BenGectim = false;
    ShowMarkers(true);
}

void CheckPointManager::CheckPointBenGectim() {
    BenGectim = true;
    ShowMarkers(false);
    if (auto* s = checkpointSound.get()) s->play();
}

void CheckPointManager::CheckPointBaskasiGecti() {
    if (auto* p = BaskasiGecti1.get()) p->play();
    if (auto* p = BaskasiGecti2.get()) p->play();
}

void CheckPointManager::YuksekligiAyara() {
    vl::Vec3 p = transform().position();
    auto* physics = vl::PhysicsWorld::of(entity());
    vl::QueryFilter filter;
    filter.layers = groundLayer;
    filter.triggers = vl::TriggerQuery::Ignore;
    // Leaves the checkpoint's own colliders out, so the ray cannot land on itself. Only the height
    // changes, and with no ground within 100 units the position stays as it was.
    filter.excludeRoot = &entity();
    if (auto hit = physics ? physics->rayCast(p, vl::Vec3{0, -1, 0}, 100, filter) : std::nullopt) {
        transform().setPosition({p.x, hit->point.y, p.z});
        return;
    }
    world().log().warning("Checkpoint " + entity().name() + " bir yere çarpmadı, yüksekliği ayarlanmadı.");
}
