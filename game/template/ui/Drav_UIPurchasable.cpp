/*
 * Shows, previews and sells one garage item. Enabling it restores ownership from the saved key;
 * EsyaKontrolu then either wears the item or previews it and offers the buy button. SatinAl
 * charges the price, records the unlock and ends in EsyaKontrolu, so the screen matches the
 * outcome.
 */
#include "game/template/ui/Drav_UIPurchasable.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/root/ShopBuyManager.h"
#include "game/template/Drav_MainMenuManager.h"

vl::Entity* Drav_UIPurchasable::Item() const {
    for (const auto* r : {&wheel, &color, &decal, &neon, &spoiler})
        if (*r) return r->get();
    return nullptr;
}

// Tests the references in the same order as Item(), so both settle on the same kind; -1 throughout
// means no item is set.
std::array<int, 3> Drav_UIPurchasable::Steps() const {
    if (wheel) return {4, 1, -1};
    if (color) return {3, 1, -1};
    if (decal) return {7, 6, 1};
    if (neon) return {8, 1, -1};
    if (spoiler) return {9, 1, -1};
    return {-1, -1, -1};
}

void Drav_UIPurchasable::onEnabled() {
    // The key's presence alone means owned; its value is not read.
    if (world().settings().has(UnlockKey()) || unlocked) {
        unlocked = true;
        if (lockImage) lockImage->setActive(false);
    } else if (priceText) {
        priceText->text = std::to_string(price);
    }
}

void Drav_UIPurchasable::EsyaKontrolu() {
    vl::Entity* item = Item();
    if (unlocked) {
        world().log().message("Satin Alinmis");
        if (BuyBtn) BuyBtn->setActive(false);
        if (item) item->broadcast("GosterVeGiy");
    } else {
        // Registers this item with the shop, so that the shop refers to the one being previewed.
        if (shopBuyManager) shopBuyManager->drav_UIPurchasable = refAs<Drav_UIPurchasable>();
        if (BuyBtn) BuyBtn->setActive(true);
        if (item) item->broadcast("SadeceGoster");
    }
    if (!DecalHataGiderici) AcKapat();
}

void Drav_UIPurchasable::AcKapat() {
    if (!customizePanel) return;
    customizePanel->setActive(false);
    customizePanel->setActive(true);
}

void Drav_UIPurchasable::SatinAl() {
    if (!unlocked) {
        // An item without a button belongs to no screen: a short balance opens no panel.
        Drav_MainMenuManager* hub =
            drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
        Qorn* q = Qorn::Wyl();
        if (!hub || !q) return;
        const auto& d = q->PI->OrtakVeriler;
        const bool shortOf = (GemMi ? d.CurrencyGem : d.Currency) < price;
        if (shortOf && !Item()) {
            EsyaKontrolu();
            return;
        }
        if (!hub->Spend(GemMi, price, Steps())) {
            EsyaKontrolu();
            return;
        }
        // Set only after Spend succeeds, and before the closing EsyaKontrolu, which then wears the
        // item. A second call skips the payment.
        unlocked = true;
        q->OF->IntVerisiniKaydet(UnlockKey(), 1);
        if (lockImage) lockImage->setActive(false);
        world().log().message(UnlockKey());
        if (!unlockAudioclip.empty()) world().log().message("Sound: " + unlockAudioclip);
    }
    EsyaKontrolu();
}
