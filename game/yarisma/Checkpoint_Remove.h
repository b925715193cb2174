#pragma once
// A checkpoint's arch effect: when the car driven here enters the checkpoint the arch and its
// sparks stop and the portal's end effect shows. Other cars' copies and button presses leave
// the arch alone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/render/Particles.h"

class Checkpoint_Remove : public vl::Component {
public:
    vl::Ref<vl::Particles> arch, archGlow, archSparksA, archSparksB, shrinkingArches, shrinkingSparks;
    vl::Ref<vl::Light> archLight;
    vl::Ref<vl::Entity> VFXStop, portalEndVFX;

    void StopArch();

protected:
    void onCreated() override;
    void onTriggerEnter(vl::Collider& other) override;
};
