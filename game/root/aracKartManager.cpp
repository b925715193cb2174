/*
 * Fills in a car's list entry each time it is enabled. The lock comes from the ownership test and
 * the count from the shared player data, so the lock is still updated when that data is missing.
 */
#include "game/root/aracKartManager.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/template/Drav_API.h"

#include <algorithm>

void aracKartManager::onEnabled() {
    if (Lock) Lock->setActive(!Drav_API::IsOwned(carIndex));
    Qorn* q = Qorn::Wyl();
    if (!q) return;
    const auto& kv = q->PI->OrtakVeriler.kv;
    if (carIndex < 0 || carIndex >= static_cast<int>(kv.size())) {
        world().log().error("aracKartManager: no card entry for car " + std::to_string(carIndex) + ".");
        return;
    }
    kartSayisiAyarla(kv[static_cast<std::size_t>(carIndex)].kartSayisi);
}

void aracKartManager::kartSayisiAyarla(int count) {
    if (kartSayisiTxt) kartSayisiTxt->text = "x" + std::to_string(count);
    for (auto& p : kartGorselleri)
        if (p) p->setActive(false);
    // The label shows the true count, but the pictures are limited: 12 cards with five pictures
    // give "x12" and five shown, and a negative count shows none.
    const int shown = std::min({std::max(count, 0), 5, static_cast<int>(kartGorselleri.size())});
    for (int i = 0; i < shown; ++i)
        if (auto& p = kartGorselleri[static_cast<std::size_t>(i)]) p->setActive(true);
}
