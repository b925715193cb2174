#pragma once
// A body-kit button of the shown car: kit 0 is the stock body; other kits are bought once for
// coins (ownership key: the button's object name followed by the car's name) and then worn
// (the car's name followed by "Drav" holds the worn kit).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

class Drav_MainMenuManager;
class ShopBuyManager;
class Wyl_PlayerManager;

class BodyKitBuySelect : public vl::Component {
public:
    int index = 0;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    vl::Ref<ShopBuyManager> shopBuyManager;
    vl::Ref<vl::Entity> BuyBtn, lockPanel;
    vl::Ref<vl::ui::Image> arkaPlan;
    int price = 0;
    vl::Ref<vl::ui::Label> priceTxt;
    vl::Ref<vl::Entity> customizePanel;

    void OnClick();
    void BodyKitBuy();
    void AcKapat();

    // The challenge data of the car on show, or null.
    static Wyl_PlayerManager* ShownCar(Drav_MainMenuManager* hub);

protected:
    void onEnabled() override;

private:
    bool Owned(const Wyl_PlayerManager& car) const;
    void Wear(Wyl_PlayerManager& car);
};
