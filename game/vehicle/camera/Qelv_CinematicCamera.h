#pragma once
// The cinematic rig: a scene singleton that circles round to sit 10 m in front of the followed
// car, looking back at it. The vehicle camera hangs under its "Pivot" (made at creation, so the
// vehicle camera may parent to it in the same frame) and takes `targetFOV`, which an animation
// may drive.
#include "game/vehicle/base/Qelv_Singleton.h"

class Qelv_CinematicCamera : public Qelv_Singleton<Qelv_CinematicCamera> {
public:
    vl::Ref<vl::Entity> pivot;
    vl::Vec3 targetPosition;
    float targetFOV = 60;

protected:
    void onCreated() override;
    void onFrame() override;
};
