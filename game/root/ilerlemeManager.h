#pragma once
// A progress milestone: a one-time reward for reaching a cup or crew-point total, claimed once
// for good ("ilerleme" followed by the button index, mirrored). Amounts above 500 are coins,
// others gems.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"

#include <string>

class Drav_MainMenuManager;

class ilerlemeManager : public vl::Component {
public:
    int btnIndex = 0;
    int hedefPuan = 0;
    bool CupMu = true;
    int odulMiktari = 0;
    vl::Ref<vl::ui::Group> cg;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    vl::Ref<vl::ui::Label> rewardTxt, hedefTxt;
    vl::Ref<vl::ui::Image> rewardImg;
    std::string goldSprite = "Gold", gemSprite = "Gem";

    void DurumYenile();
    void OdulVer();
    void otomatikDoldur();
    std::string Key() const { return "ilerleme" + std::to_string(btnIndex); }

protected:
    void onEnabled() override { DurumYenile(); }

private:
    bool Claimable();
};
