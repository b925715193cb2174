#pragma once
// A dropdown that pauses (1) or resumes (any other value) all audio.
#include "engine/ui/Widgets.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_SetAudio : public Qelv_UIComponent {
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
