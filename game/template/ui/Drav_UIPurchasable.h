#pragma once
// A purchasable garage item (wheel, colour, decal, neon or spoiler): shows its price or that it
// is owned, previews it when not owned, and buys it for coins or gems once, remembering it
// under "Unlocked_" followed by the item's object name.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <array>
#include <string>

class ShopBuyManager;
class Drav_MainMenuManager;

class Drav_UIPurchasable : public vl::Component {
public:
    // The item's garage button; exactly one is set. It answers the messages "GosterVeGiy"
    // (show and wear) and "SadeceGoster" (preview only).
    vl::Ref<vl::Entity> color, decal, neon, spoiler, wheel;
    vl::Ref<vl::ui::Button> button;
    bool unlocked = false;
    bool GemMi = false;
    int price = 1000;
    vl::Ref<vl::ui::Label> priceText;
    vl::Ref<vl::Entity> lockImage;
    std::string unlockAudioclip;
    vl::Ref<vl::Entity> BuyBtn;
    vl::Ref<ShopBuyManager> shopBuyManager;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    bool DecalHataGiderici = false;
    vl::Ref<vl::Entity> customizePanel;

    void EsyaKontrolu();
    void AcKapat();
    void SatinAl();

    std::string UnlockKey() const { return "Unlocked_" + entity().name(); }
    // The missing-item panel's steps back from this item's screen.
    std::array<int, 3> Steps() const;

protected:
    void onEnabled() override;

private:
    vl::Entity* Item() const;
};
