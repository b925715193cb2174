#pragma once
// The rewarded-advert ladders of the menu: a coin ladder (4000, 8000, 12000 coins, then an
// elite chest) and a gem ladder (4, 8, 12 gems, then an elite chest), their positions in
// "goldReklam" and "gemReklam". The button remembers its reward number before the advert; the
// completion grants it once, then forgets it, so a second completion grants nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

#include <array>

class Drav_MainMenuManager;
class MissionsMenu;

class AdsManagerMenu : public vl::Component {
public:
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    std::array<vl::Ref<vl::ui::Group>, 4> goldReklamBtns, gemReklamBtns;
    vl::Ref<MissionsMenu> missionsMenu;
    int verilecekOdulNo = -1; // -1: no advert is being watched for a reward

    void ButonlariYenile();
    void VerilecekOdulNoDegistir(int no);
    void OdulVer();

protected:
    void onEnabled() override { ButonlariYenile(); }
};
