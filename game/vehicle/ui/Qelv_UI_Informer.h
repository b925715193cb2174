#pragma once
// A short-lived message line: `Display` shows the panel with the text for `timer` seconds
// (restarting the time on every message); the vehicle events' informer texts arrive here.
#include "engine/core/Ref.h"
#include "engine/ui/Keyframes.h"
#include "engine/ui/Widgets.h"
#include "game/vehicle/base/Qelv_Subscriptions.h"
#include "game/vehicle/ui/Qelv_UIComponent.h"

#include <string>

class Qelv_UI_Informer : public Qelv_UIComponent {
public:
    vl::Ref<vl::ui::Label> informerText;
    vl::Ref<vl::Entity> cGroup;
    float timer = 3;
    float time = 0;

    // The cached informer, else the first in the scene; null when there is none.
    static Qelv_UI_Informer* Instance();
    void Display(const std::string& text);

protected:
    void onEnabled() override;
    void onDisabled() override { subscriptions_.Clear(); }
    void onFrame() override;

private:
    Qelv_Subscriptions subscriptions_;
};
