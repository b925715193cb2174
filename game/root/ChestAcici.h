#pragma once
// The chest opener of the menu: brings a chest in after checking its fee and count, opens it
// 1.7 s after the tap (charging the fee and one chest), draws three cards by the chest's table
// from the world's random source, shows them flying out, and collects them.
//
// Fees: basic 2000 coins; elite 8000 coins and 8 gems; legend 19000 coins and 19 gems. The
// balance and the chest count are tested again when the chest opens; a short balance then
// opens the missing-item panel and takes nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/ui/Widgets.h"

#include <array>
#include <vector>

class Drav_MainMenuManager;

class ChestAcici : public vl::Component {
public:
    struct Fee {
        int coins, gems;
    };
    static constexpr std::array<Fee, 3> Fees{{{2000, 0}, {8000, 8}, {19000, 19}}};
    static constexpr float OpenDelay = 1.7f;

    std::vector<vl::Ref<vl::ui::Group>> KapatilacakCanvaslar;
    vl::Ref<vl::Entity> chestPanel;
    vl::Ref<vl::Entity> camTargetPoint;
    std::array<vl::Ref<vl::Entity>, 3> chestAnimations;
    int acilacakChestNo = 0;
    int kacinciKartSayisi = 0;
    vl::Ref<vl::ui::Group> tiklaKutuAcPanel;
    vl::Ref<vl::ui::Group> collectBtn;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    vl::Ref<vl::Entity> collectionPoint;
    std::vector<vl::Ref<vl::Entity>> cardUI; // one card picture per car index
    vl::Ref<vl::Entity> canvasTransform;
    vl::Vec2 startPoint{0, 0};
    vl::Vec2 targetPoint{0, 300};

    void kutuyuGetir(int kind);
    void gecikmeliKutuAc();
    void kutuyuAc();
    void KucukChestAc();
    void OrtaChestAc();
    void BuyukChestAc();
    void CardJump(int cardIndex, float targetX);
    void LegendCardJump(int cardIndex, float targetX);
    void oduluAlVeKapat();
    void kutuyulariGotur();

    // The cards drawn by the last opening, in draw order (car indices).
    std::vector<int> drawnCards;

protected:
    void onCreated() override;

private:
    // Checks the fee and the chest count of the kind; opens the missing-item panel when short.
    bool CanOpen(int kind);
    // Gives the card of car `index` and shows it as the next card of this opening.
    void Give(int index, bool legend);
    void Jump(int cardIndex, float targetX, float scale, float rise);
    void FadeCanvases(float alpha);
    Drav_MainMenuManager* Hub();
};
