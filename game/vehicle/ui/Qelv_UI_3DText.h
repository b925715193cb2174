#pragma once
// A text standing in the scene that always faces the main camera (turned as the camera is).
#include "game/vehicle/ui/Qelv_UIComponent.h"

class Qelv_UI_3DText : public Qelv_UIComponent {
protected:
    void onFrame() override;
};
