/*
 * Hides every button, then shows the first ones up to the car's kit count or the list's end: 3
 * kits and 5 buttons show 0 to 2, no car shows none.
 */
#include "game/root/BodyKitSayiAyarlayici.h"

#include "game/root/BodyKitBuySelect.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_MainMenuManager.h"

void BodyKitSayiAyarlayici::onEnabled() {
    for (auto& b : bodykitBtns)
        if (b) b->setActive(false);
    Wyl_PlayerManager* car = BodyKitBuySelect::ShownCar(drav_MainMenuManager.get());
    const int kits = car ? car->ToplamKacKitVar : 0;
    for (int i = 0; i < kits && i < static_cast<int>(bodykitBtns.size()); ++i)
        if (auto& b = bodykitBtns[static_cast<std::size_t>(i)]) b->setActive(true);
}
