#pragma once
// A sticker zone of the garage: bought once for coins or gems ("StickerZone" followed by the
// zone index), then a click opens the sticker choice.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

class Drav_MainMenuManager;

class StickerZoneManager : public vl::Component {
public:
    vl::Ref<vl::Entity> ArtiIMG, lockedPanel;
    int price = 0;
    bool isGold = true;
    int zoneIndex = 0;
    bool unlocked = false;
    vl::ActionList onClicked;
    vl::Ref<vl::Entity> takilanStickerImg;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;

    void onClick();
    std::string Key() const { return "StickerZone" + std::to_string(zoneIndex); }

protected:
    void onEnabled() override;
};
