#pragma once
// The main-menu hub. Here it holds what the player record and the saves reach through it: the
// quest panel that counts spent coins, and the cached name and coin labels it refreshes when
// the profile's coins or name change.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_API.h"

class Drav_NetplayLobbyManager;

#include <string>
#include <vector>

namespace vl::ui {
class Image;
class Label;
} // namespace vl::ui

class Drav_MainMenuManager : public vl::Component {
public:
    vl::Ref<MissionsMenu> missionsMenu;
    vl::Ref<Drav_NetplayLobbyManager> lobby;
    // The play button: opens the online lobby, which logs in and quick-matches into a race.
    void PlayOnline();
    std::string playerName; // the record's name, copied when it changes
    int shownCoins = 0, shownGems = 0;
    // The garage's sticker row: per location (0 front, 1 back, 2 left, 3 right) the image of
    // the worn sticker and the "add sticker" label shown when none is worn.
    std::vector<vl::Ref<vl::ui::Image>> GiyilmisStickerIMG;
    std::vector<vl::Ref<vl::ui::Label>> stickerEkleTxt;

    // Shows the worn sticker of a location (index into the car's decals), or the add label for -1.
    void ShowWornSticker(int location, int decalIndex);

    // The hub of the active scene, or null outside the main menu.
    static Drav_MainMenuManager* Instance();

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

private:
    void Refresh();
    Drav_API::Subscription coinsChanged_, nameChanged_;
};
