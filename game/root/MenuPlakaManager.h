#pragma once
// The licence-plate shop: a new plate costs 100 gems. The typed text is trimmed, stripped of
// control characters and cut to `MaxPlateLength`; an empty or unchanged plate is refused
// before anything is charged.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <string>

class Drav_MainMenuManager;

class MenuPlakaManager : public vl::Component {
public:
    static constexpr int PlatePrice = 100;
    static constexpr std::size_t MaxPlateLength = 10;

    vl::Ref<vl::ui::Label> plakaShowTxt;
    vl::Ref<vl::ui::TextField> plakaGirmeInput;
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    vl::Ref<vl::Entity> ChangePlatePanel;

    void ChangePlate();
    void PlakaYaz();
    void kayitliPlakayiAc();

    // The plate a typed text gives: trimmed, without control characters, at most
    // MaxPlateLength characters (whole UTF-8 sequences).
    static std::string CleanPlate(const std::string& typed);

protected:
    void onFirstFrame() override;
};
