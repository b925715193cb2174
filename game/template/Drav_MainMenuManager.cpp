#include "game/template/Drav_MainMenuManager.h"

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "engine/input/Input.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/template/Drav_NetplayLobbyManager.h"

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

void Drav_MainMenuManager::ShowWornSticker(int location, int decalIndex) {
    if (location < 0) return;
    const auto at = static_cast<std::size_t>(location);
    if (at < GiyilmisStickerIMG.size())
        if (auto* image = GiyilmisStickerIMG[at].get()) image->entity().setActive(decalIndex != -1);
    if (at < stickerEkleTxt.size())
        if (auto* label = stickerEkleTxt[at].get()) label->entity().setActive(decalIndex == -1);
}

void Drav_MainMenuManager::PlayOnline() {
    if (auto* l = lobby.get()) l->LoginButton();
}

void Drav_MainMenuManager::onFrame() {
    // P plays online: the lobby logs in and quick-matches.
    if (vl::Input::of(world()).keyboard().isDown(vl::Key::P)) PlayOnline();
}
