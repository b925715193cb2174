/*
 * Forwards the shop's buttons to the objects that do the work and keeps no purchase state of its
 * own. Buying goes through the references set on the component, while restoring looks up the
 * player's active vehicle at each call, so it follows a change of car. When a link in the chain is
 * missing, the button does nothing.
 */
#include "game/root/ShopBuyManager.h"

#include "engine/core/World.h"
#include "game/root/BodyKitBuySelect.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/template/ui/Drav_UIPurchasable.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

namespace {
// Null without a scene manager or an active player vehicle; callers must test the result.
Qelv_Customizer* ActiveCustomizer() {
    auto* manager = Qelv_SceneManager::Instance();
    if (!manager || !manager->activePlayerVehicle) return nullptr;
    return manager->activePlayerVehicle->entity().findInChildren<Qelv_Customizer>(true);
}
} // namespace

void ShopBuyManager::SatinAl() {
    if (drav_UIPurchasable) drav_UIPurchasable->SatinAl();
}

void ShopBuyManager::BodyKitSatinAl() {
    if (bodyKitBuySelect) bodyKitBuySelect->BodyKitBuy();
}

void ShopBuyManager::RestoreCustomize() {
    if (auto* c = ActiveCustomizer()) c->Initialize();
}

void ShopBuyManager::RestoreCustomizeStickerKayitsiz() {
    if (auto* c = ActiveCustomizer()) c->initStickerKayitsiz();
}

void ShopBuyManager::bodykitBackTusu() {
    // The saved kit is kept per car under AracName followed by "Drav"; kit 0 is used when none is
    // stored.
    if (Wyl_PlayerManager* car = BodyKitBuySelect::ShownCar(drav_MainMenuManager.get()))
        car->BodyKitDegis(world().settings().getInt(car->AracName + "Drav", 0));
}
