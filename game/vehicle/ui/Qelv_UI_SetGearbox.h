#pragma once
// A dropdown of the player vehicle's transmission, in the order Automatic 0, Automatic_DNRP 1, Manual 2 (not
// the enumeration's). Without a player vehicle or gearbox it shows and changes nothing; it follows a change
// of vehicle.
#include "engine/ui/Widgets.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_SetGearbox : public Qelv_UIComponent {
public:
    // Shows the current value without raising the dropdown's change.
    void Refresh();
    // The player's choice.
    void OnValueChanged(int value);

protected:
    void onCreated() override;
    void onEnabled() override { Refresh(); }

private:
    vl::ui::Dropdown* dropdown() { return entity().get<vl::ui::Dropdown>(); }
};
