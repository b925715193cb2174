/*
 * Shows a zone as locked or open from its stored key when enabled, and handles the click that
 * either buys it or opens it. The buying click does not fire onClicked; that takes a further
 * click.
 */
#include "game/root/StickerZoneManager.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/template/Drav_MainMenuManager.h"

void StickerZoneManager::onEnabled() {
    if (world().settings().has(Key())) {
        unlocked = true;
        if (lockedPanel) lockedPanel->setActive(false);
        const bool stickerShown = takilanStickerImg && takilanStickerImg->activeSelf();
        // Shown only while the unlocked zone has no visible sticker.
        if (ArtiIMG) ArtiIMG->setActive(!stickerShown);
    } else {
        if (ArtiIMG) ArtiIMG->setActive(false);
        if (lockedPanel) lockedPanel->setActive(true);
    }
}

void StickerZoneManager::onClick() {
    if (unlocked) {
        onClicked.fire();
        return;
    }
    Drav_MainMenuManager* hub =
        drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
    Qorn* q = Qorn::Wyl();
    if (!hub || !q) return;
    const auto& d = q->PI->OrtakVeriler;
    // This only logs the shortage; the purchase is stopped by the result of Spend below.
    if ((isGold ? d.Currency : d.CurrencyGem) < price)
        world().log().message(isGold ? "yeterli para yok" : "yeterli gem yok");
    if (!hub->Spend(!isGold, price, {6, 1, -1})) return;
    // Recorded only after the payment went through. The flag and panels are set directly, so the
    // zone opens without being enabled again.
    q->OF->IntVerisiniKaydet(Key(), 1);
    unlocked = true;
    if (ArtiIMG) ArtiIMG->setActive(true);
    if (lockedPanel) lockedPanel->setActive(false);
}
