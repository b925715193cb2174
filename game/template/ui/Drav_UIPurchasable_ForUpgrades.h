#pragma once
// The price and availability of an upgrade button: the card price of the next level
// ((level + 1) squared, "x" followed by it) or "MAX!", and the car's card picture. The button
// is interactable while the level is below the maximum; its click checks and takes the cards.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>
#include <vector>

class Drav_UIPurchasable_ForUpgrades : public vl::Component {
public:
    vl::Ref<vl::ui::Button> upgraderButton;
    bool canUpgrade = true;
    bool canPurchase = true;
    int price = 1000;
    int maxLevel = 5;
    int currentLevel = 0;
    vl::Ref<vl::ui::Label> priceText, levelText;
    int currentPrice = 0;
    std::string unlockAudioclip;
    std::vector<vl::Ref<vl::Entity>> cards; // per car index

protected:
    void onCreated() override;
    void onEnabled() override;
    void onFrame() override;

private:
    int ReadLevel() const;
};
