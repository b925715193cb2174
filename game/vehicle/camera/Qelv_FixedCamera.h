#pragma once
// The roadside camera: a scene singleton that waits beside the road while the followed car
// drives past, narrows its field of view as the car goes away and, once the car is farther
// than `maxDistance`, jumps to a new spot ahead of it. The vehicle camera hangs under it in
// its fixed mode and switches tracking on and off.
#include "game/vehicle/base/Qelv_Singleton.h"

class Qelv_CarController;

class Qelv_FixedCamera : public Qelv_Singleton<Qelv_FixedCamera> {
public:
    vl::Vec3 targetPosition;
    float maxDistance = 50;
    float distance = 0;
    float minimumFOV = 20;
    float maximumFOV = 60;
    bool canTrackNow = false;

    // A new spot ahead of the followed car: the first solid obstacle within `maxDistance`
    // along a heading within 15 degrees of the car's (3 m in front of it), else 90 % of that
    // distance ahead and 2.5 to 7.5 m up.
    void ChangePosition();

protected:
    void onLateFrame() override;

private:
    // The followed car while tracking is on and the scene has a vehicle camera; else null.
    Qelv_CarController* Followed() const;
};
