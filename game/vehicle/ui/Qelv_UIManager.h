#pragma once
// The vehicle HUD as the scene manager sees it: it announces itself when enabled and leaves
// when disabled, and shows one vehicle. The dashboard widgets live elsewhere.
#include "engine/core/Ref.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"
#include "game/vehicle/event/Qelv_Events.h"

class Qelv_CarController;

class Qelv_UIManager : public Qelv_GenericComponent {
public:
    vl::Ref<Qelv_CarController> carController;

protected:
    void onEnabled() override { Qelv_Events::Event_OnQelvUISpawned(this); }
    void onDisabled() override { Qelv_Events::Event_OnQelvUIDestroyed(this); }
};
