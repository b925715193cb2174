#pragma once
// The showroom camera: orbits `target` at `distance`, turning by itself while `orbitingNow`
// and by drags from the garage's drag area, with the pitch held between `minY` and `maxY`. It
// eases on the unscaled clock and turns on the scaled one, so a paused game settles the
// picture but does not turn it.
#include "engine/core/Ref.h"
#include "engine/ui/Pointer.h"
#include "game/vehicle/base/Qelv_GenericComponent.h"

class Qelv_ShowroomCamera : public Qelv_GenericComponent {
public:
    vl::Ref<vl::Entity> target;
    float distance = 8;
    bool orbitingNow = true;
    float orbitSpeed = 5; // degrees per second
    bool smooth = true;
    float smoothingFactor = 5;
    float minY = 5, maxY = 35;
    bool draggingNow = false;
    float dragSpeed = 10;
    float orbitX = 0, orbitY = 0;

    void OnDrag(const vl::ui::PointerEvent& data);
    void SetDrag(bool state) { draggingNow = state; }
    void ToggleAutoRotation(bool state) { orbitingNow = state; }
    // Wrapped once into -360..360, then clamped.
    static float ClampAngle(float angle, float min, float max);

protected:
    void onFrame() override;
    void onLateFrame() override;
};
