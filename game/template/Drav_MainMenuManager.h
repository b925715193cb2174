#pragma once
// The main-menu hub. Here it holds what the player record and the saves reach through it: the
// quest panel that counts spent coins, and the cached name and coin labels it refreshes when
// the profile's coins or name change.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_API.h"

#include <string>

class Drav_MainMenuManager : public vl::Component {
public:
    vl::Ref<MissionsMenu> missionsMenu;
    std::string playerName; // the record's name, copied when it changes
    int shownCoins = 0, shownGems = 0;

    // The hub of the active scene, or null outside the main menu.
    static Drav_MainMenuManager* Instance();

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    void Refresh();
    Drav_API::Subscription coinsChanged_, nameChanged_;
};
