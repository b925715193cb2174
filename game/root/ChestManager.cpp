/*
 * Each time it is enabled, copies the chest counts from the player record into the labels and open
 * buttons.
 */
#include "game/root/ChestManager.h"

#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"

void ChestManager::onEnabled() {
    Qorn* q = Qorn::Wyl();
    if (!q) return;
    const auto& cv = q->PI->OrtakVeriler.cv;
    // The row order must match the chest kinds in cv. A kind beyond the end of cv counts as 0,
    // which gives "0x" and a hidden button.
    const std::pair<vl::Ref<vl::ui::Label>*, vl::Ref<vl::Entity>*> kinds[] = {
        {&BasitChestSayisi, &BasitChesAcmaBtn},
        {&EliteChestSayisi, &EliteChesAcmaBtn},
        {&LegendChestSayisi, &LegendChesAcmaBtn}};
    for (std::size_t i = 0; i < 3; ++i) {
        const int count = i < cv.size() ? cv[i].chestSayisi : 0;
        if (*kinds[i].first) (*kinds[i].first)->text = std::to_string(count) + "x";
        if (*kinds[i].second) (*kinds[i].second)->setActive(count > 0);
    }
}
