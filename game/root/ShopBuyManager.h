#pragma once
// The garage shop's buy button: buys the item or body kit last previewed, and puts the saved
// looks back after a preview.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Drav_UIPurchasable;
class Drav_MainMenuManager;
class BodyKitBuySelect;

class ShopBuyManager : public vl::Component {
public:
    vl::Ref<Drav_UIPurchasable> drav_UIPurchasable;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    vl::Ref<BodyKitBuySelect> bodyKitBuySelect;

    void SatinAl();
    void BodyKitSatinAl();
    void RestoreCustomize();
    void RestoreCustomizeStickerKayitsiz();
    void bodykitBackTusu();
};
