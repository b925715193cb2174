#pragma once
// The controls menu's reset button: drops the overrides of its rows, in order.
#include "engine/core/Ref.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"
#include "game/vehicle/ui/Qelv_UI_RebindInput.h"

#include <vector>

class Qelv_UI_RebindInputReset : public Qelv_UIComponent {
public:
    std::vector<vl::Ref<Qelv_UI_RebindInput>> rebindInputs;

    void OnClick() {
        for (auto& r : rebindInputs)
            if (auto* row = r.get()) row->ResetToDefault();
    }

protected:
    // A button on the same object calls OnClick.
    void onCreated() override {
        if (auto* button = entity().get<vl::ui::Button>()) listen(button->clicked, [this] { OnClick(); });
    }
};
