#pragma once
// The vehicle's level of detail: by the distance to the scene's main camera it switches the
// costly features off, in four levels (bounds 50, 60 and 75 m times LODFactor): level 0 has
// everything; level 1 drops wheel alignment and skidmarks, lights, aerodynamics, stability,
// damage, particles and wheel blur; level 2 and up also drop the audio.
#include "game/vehicle/base/Qelv_Component.h"

#include <vector>

class Qelv_WheelCollider;
class Qelv_Lights;
class Qelv_Audio;
class Qelv_AeroDynamics;
class Qelv_Stability;
class Qelv_Damage;
class Qelv_Particles;
class Qelv_WheelBlur;

class Qelv_Lod : public Qelv_Component {
public:
    std::vector<vl::Ref<Qelv_WheelCollider>> wheelColliders;
    vl::Ref<Qelv_Lights> lights;
    vl::Ref<Qelv_Audio> audios;
    vl::Ref<Qelv_AeroDynamics> aeroDynamics;
    vl::Ref<Qelv_Stability> stability;
    vl::Ref<Qelv_Damage> damage;
    vl::Ref<Qelv_Particles> particles;
    vl::Ref<Qelv_WheelBlur> wheelBlur;
    bool forceToFirstLevel = false;
    bool forceToLatestLevel = false;
    int currentLODLevel = 0;
    int currentLODLevel_Old = 0;
    float lodFactor = 0.8f;

    // 0.5 to 1.5.
    float LODFactor() const;
    // 0 without an active main camera.
    int GetLODLevel();
    void LODLevelChanged();
    void Reload() override;
    void VehicleFrame() override;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onCreated() override;
    void onEnabled() override;
};
