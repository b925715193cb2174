#include "game/template/Drav_MainMenuManager.h"

#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"

Drav_MainMenuManager* Drav_MainMenuManager::Instance() {
    vl::World* world = vl::World::current();
    return world ? world->find<Drav_MainMenuManager>() : nullptr;
}

void Drav_MainMenuManager::onEnabled() {
    Refresh();
    coinsChanged_ = Drav_API::add_OnPlayerCoinsChanged([this] { Refresh(); });
    nameChanged_ = Drav_API::add_OnPlayerNameChanged([this] { Refresh(); });
    world().log().message("Main Menu: " + playerName + " with " + std::to_string(shownCoins) + " coins and " +
                          std::to_string(shownGems) + " gems.");
}

void Drav_MainMenuManager::onDisabled() {
    coinsChanged_.reset();
    nameChanged_.reset();
}

void Drav_MainMenuManager::Refresh() {
    Qorn* q = Qorn::Wyl();
    if (!q) return;
    playerName = q->PI->OrtakVeriler.PlayerName;
    shownCoins = q->PI->OrtakVeriler.Currency;
    shownGems = q->PI->OrtakVeriler.CurrencyGem;
}
