/*
 * Writes a fixed line into a label on each enabling, so a text changed in between is replaced.
 */
#pragma once
// A label that shows the package's credits line when enabled.
#include "engine/core/Entity.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_CreditsText : public Qelv_UIComponent {
public:
    static constexpr const char* credits = "Vorlane vehicle package: driving, inputs, cameras and HUD.";
    vl::Ref<vl::ui::Label> text;

protected:
    void onEnabled() override {
        // An assigned label takes precedence over the one on this entity; with neither, nothing is
        // written.
        if (!text)
            if (auto* own = entity().get<vl::ui::Label>()) text = vl::refTo(own);
        if (auto* label = text.get()) label->text = credits;
    }
};
