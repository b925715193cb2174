/*
 * Moves the gift calendar through its saved slot number, the one state that all the steps read.
 * hediyeHakEdildi opens the current slot, and hediyeAlindi closes it and advances the number.
 */
#include "game/root/DailyRewardManager.h"

#include "engine/core/World.h"

namespace {
// Gives null for an index outside the list, so lists shorter than Slots are allowed.
template <class T> T* At(const std::vector<vl::Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}
} // namespace

void DailyRewardManager::turuncuImgAc() {
    for (auto& m : turuncuIMG)
        if (m) m->setActive(false);
    if (auto* m = At(turuncuIMG, world().settings().getInt("HakEdilenHediyeNo"))) m->setActive(true);
}

void DailyRewardManager::tumBtnleriKpt() {
    for (auto& b : RewardButtons)
        if (b) b->interactable = false;
    for (auto& m : yesilIMG)
        if (m) m->setActive(false);
}

void DailyRewardManager::hediyeHakEdildi() {
    auto& s = world().settings();
    int slot = s.getInt("HakEdilenHediyeNo");
    // A saved number outside 0 to 10 restarts the calendar at slot 0.
    if (slot > Slots - 1 || slot < 0) {
        slot = 0;
        s.setInt("HakEdilenHediyeNo", 0);
    }
    // Everything is closed first, so that the current slot alone is left takeable.
    tumBtnleriKpt();
    if (auto* m = At(yesilIMG, slot)) m->setActive(true);
    if (auto* b = At(RewardButtons, slot)) b->interactable = true;
    for (auto& m : bildirimIMGs)
        if (m) m->setActive(true);
}

void DailyRewardManager::hediyeAlindi() {
    for (auto& m : bildirimIMGs)
        if (m) m->setActive(false);
    tumBtnleriKpt();
    auto& s = world().settings();
    const int slot = s.getInt("HakEdilenHediyeNo");
    s.setInt("HakEdilenHediyeNo", slot >= Slots - 1 || slot < 0 ? 0 : slot + 1);
    // Must follow the save, because the orange mark is placed from the stored number: taking slot
    // 4 marks 5, and taking 10 marks 0.
    turuncuImgAc();
}
