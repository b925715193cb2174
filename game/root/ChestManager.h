#pragma once
// The chest counts of the menu: per kind (basic, elite, legend) the count as "3x" and its open
// button, shown only while the player has one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

class ChestManager : public vl::Component {
public:
    vl::Ref<vl::ui::Label> BasitChestSayisi;
    vl::Ref<vl::Entity> BasitChesAcmaBtn;
    vl::Ref<vl::ui::Label> EliteChestSayisi;
    vl::Ref<vl::Entity> EliteChesAcmaBtn;
    vl::Ref<vl::ui::Label> LegendChestSayisi;
    vl::Ref<vl::Entity> LegendChesAcmaBtn;

protected:
    void onEnabled() override;
};
