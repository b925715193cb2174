#pragma once
// Lets an animation drive the cinematic rig's field of view: every frame the rig found among
// this object's parents takes `FOV`.
#include "game/vehicle/base/Qelv_GenericComponent.h"
#include "game/vehicle/camera/Qelv_CinematicCamera.h"

class Qelv_FOVForCinematicCamera : public Qelv_GenericComponent {
public:
    vl::Ref<Qelv_CinematicCamera> cinematicCamera;
    float FOV = 30;

protected:
    void onCreated() override { cinematicCamera = vl::refTo(findInParents<Qelv_CinematicCamera>(true)); }
    void onFrame() override {
        if (auto* c = cinematicCamera.get()) c->targetFOV = FOV;
    }
};
