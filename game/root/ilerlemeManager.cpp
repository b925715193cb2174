/*
 * Shows and pays out a one-time milestone reward. Claimable is the single test behind both the
 * button's look and the payout, and it needs the player data, a total at or above the target and
 * no stored claim.
 */
#include "game/root/ilerlemeManager.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/template/Drav_MainMenuManager.h"

bool ilerlemeManager::Claimable() {
    Qorn* q = Qorn::Wyl();
    if (!q) return false;
    const auto& d = q->PI->OrtakVeriler;
    return (CupMu ? d.Cup : d.crewPoints) >= hedefPuan && world().settings().getInt(Key()) != 1;
}

void ilerlemeManager::DurumYenile() {
    const bool on = Claimable();
    if (!cg) return;
    cg->setAlpha(on ? 1.0f : 0.5f);
    cg->interactable = on;
}

void ilerlemeManager::OdulVer() {
    Drav_MainMenuManager* hub =
        drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
    // The target and the claim are tested again: a stale or repeated tap grants nothing.
    if (!hub || !Claimable()) {
        DurumYenile();
        return;
    }
    // The claim is recorded before the reward is paid, so a repeated claim during the payout
    // already finds it taken. Claimable has just proved that Qorn::Wyl() is not null.
    Qorn::Wyl()->OF->IntVerisiniKaydet(Key(), 1);
    // The limit is exclusive: 500 pays gems and 501 pays coins, matching the picture chosen in
    // otomatikDoldur.
    if (odulMiktari > 500)
        hub->AddMoney(odulMiktari);
    else
        hub->AddGem(odulMiktari);
    DurumYenile();
}

void ilerlemeManager::otomatikDoldur() {
    if (rewardTxt) rewardTxt->text = std::to_string(odulMiktari);
    if (hedefTxt) hedefTxt->text = std::to_string(hedefPuan);
    if (rewardImg) rewardImg->sprite = odulMiktari > 500 ? goldSprite : gemSprite;
}
