/*
 * Handles one kit button, from showing its state to preview, purchase and wearing. OnClick wears
 * an owned kit at once; an unowned one is only mounted on the car, and this button is handed to
 * the shop manager. BodyKitBuy charges, wears and records ownership. The look of the button is
 * worked out in onEnabled, so AcKapat restarts the panel to bring it up to date.
 */
#include "game/root/BodyKitBuySelect.h"

#include "engine/core/World.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/root/ShopBuyManager.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/template/Drav_PlayerManager.h"

Wyl_PlayerManager* BodyKitBuySelect::ShownCar(Drav_MainMenuManager* hub) {
    if (!hub) hub = Drav_MainMenuManager::Instance();
    if (!hub || !hub->currentPlayerCar) return nullptr;
    return hub->currentPlayerCar->entity().get<Wyl_PlayerManager>();
}

// The entity's name is part of the saved key, so renaming the button object or the car cuts the
// link to kits already bought.
bool BodyKitBuySelect::Owned(const Wyl_PlayerManager& car) const {
    return index == 0 || world().settings().has(entity().name() + car.AracName);
}

void BodyKitBuySelect::Wear(Wyl_PlayerManager& car) {
    car.BodyKitDegis(index);
    if (Qorn* q = Qorn::Wyl()) q->OF->IntVerisiniKaydet(car.AracName + "Drav", index);
    if (BuyBtn) BuyBtn->setActive(false);
}

void BodyKitBuySelect::onEnabled() {
    Wyl_PlayerManager* car = ShownCar(drav_MainMenuManager.get());
    if (!car) return;
    if (index == 0 || Owned(*car)) {
        if (lockPanel) lockPanel->setActive(false);
        // The stock body leaves here, so its background never takes the worn or unworn tint.
        if (index == 0) return;
        const bool worn = world().settings().getInt(car->AracName + "Drav", 0) == index;
        if (worn) world().log().message("Secilen bodykit bu");
        if (arkaPlan)
            arkaPlan->color = worn ? vl::Color{0, 1, 0, 0.5882353f} : vl::Color{1, 1, 1, 0.5882353f};
    } else {
        if (priceTxt) priceTxt->text = std::to_string(price);
        if (lockPanel) lockPanel->setActive(true);
    }
}

void BodyKitBuySelect::OnClick() {
    Wyl_PlayerManager* car = ShownCar(drav_MainMenuManager.get());
    if (!car) return;
    if (Owned(*car)) {
        Wear(*car);
    } else {
        if (shopBuyManager) shopBuyManager->bodyKitBuySelect = refAs<BodyKitBuySelect>();
        // Preview only: the kit is mounted but not saved, so the "Drav" key still holds the kit
        // worn before.
        car->BodyKitDegis(index);
        if (BuyBtn) BuyBtn->setActive(true);
    }
    AcKapat();
}

void BodyKitBuySelect::BodyKitBuy() {
    Wyl_PlayerManager* car = ShownCar(drav_MainMenuManager.get());
    Drav_MainMenuManager* hub =
        drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
    Qorn* q = Qorn::Wyl();
    if (!car || !hub || !q) return;
    // An owned kit is worn again, never bought twice.
    if (Owned(*car)) {
        Wear(*car);
        if (lockPanel) lockPanel->setActive(false);
        return;
    }
    // Payment comes before any change; when Spend refuses, neither the worn kit nor the ownership
    // key is written.
    if (!hub->Spend(false, price, {2, 1, -1})) return;
    Wear(*car);
    q->OF->IntVerisiniKaydet(entity().name() + car->AracName, 1);
    if (lockPanel) lockPanel->setActive(false);
}

void BodyKitBuySelect::AcKapat() {
    if (!customizePanel) return;
    // Off and then on makes the active components below run onEnabled again. The panel ends up
    // open even if it was closed.
    customizePanel->setActive(false);
    customizePanel->setActive(true);
}
