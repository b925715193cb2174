#pragma once
// Base of the vehicle root: lazily filled slots for every sub-component. A slot is filled when
// a part registers, or on first read from the root's direct children; a missing part is
// searched again on the next read.
#include "engine/core/Component.h"
#include "game/vehicle/base/Qelv_TryGetComponentInChildren.h"
#include "game/vehicle/interface/IQelv_Component.h"
#include "game/vehicle/interface/IQelv_UpgradeComponent.h"
#include "game/vehicle/settings/Qelv_Settings.h"

#include <vector>

namespace vl {
class RigidBody;
}
class Qelv_CarController;
class Qelv_Input;
class Qelv_Engine;
class Qelv_Clutch;
class Qelv_Gearbox;
class Qelv_Differential;
class Qelv_Axles;
class Qelv_Axle;
class Qelv_AeroDynamics;
class Qelv_Audio;
class Qelv_Lights;
class Qelv_Stability;
class Qelv_Damage;
class Qelv_Particles;
class Qelv_OtherAddons;
class Qelv_WheelCollider;
class Qelv_Customizer;
class Qelv_Lod;

class Qelv_MainComponent : public vl::Component {
public:
    Qelv_Settings* QelvSettings();

    std::vector<IQelv_Component*> components;
    std::vector<IQelv_UpgradeComponent*> upgradeComponents;

    Qelv_CarController* CarController();
    // The rigid body on the root object itself.
    vl::RigidBody* Rigid();
    Qelv_Engine* Engine();
    Qelv_Clutch* Clutch();
    Qelv_Gearbox* Gearbox();
    Qelv_Differential* Differential();
    Qelv_Axles* AxleManager();
    Qelv_AeroDynamics* AeroDynamics();
    Qelv_Input* Inputs();
    Qelv_Audio* Audio();
    Qelv_Lights* Lights();
    Qelv_Stability* Stability();
    Qelv_Damage* Damage();
    Qelv_Particles* Particles();
    Qelv_Customizer* Customizer();
    Qelv_Lod* LOD();
    Qelv_OtherAddons* OtherAddonsManager();

    void SetRigid(vl::RigidBody* v);
    void SetEngine(Qelv_Engine* v);
    void SetClutch(Qelv_Clutch* v);
    void SetGearbox(Qelv_Gearbox* v);
    void SetDifferential(Qelv_Differential* v);
    void SetAxleManager(Qelv_Axles* v);
    void SetAeroDynamics(Qelv_AeroDynamics* v);
    void SetInputs(Qelv_Input* v);
    void SetAudio(Qelv_Audio* v);
    void SetLights(Qelv_Lights* v);
    void SetStability(Qelv_Stability* v);
    void SetDamage(Qelv_Damage* v);
    void SetParticles(Qelv_Particles* v);
    void SetCustomizer(Qelv_Customizer* v);
    void SetLOD(Qelv_Lod* v);
    void SetOtherAddonsManager(Qelv_OtherAddons* v);

    // Every wheel below the root (inactive included), cached once found.
    const std::vector<Qelv_WheelCollider*>& AllWheelColliders();
    void ForgetWheelColliders();

    // Recomputed on each read from the axles' wheel positions in the root's frame; null
    // without an axle holder or with fewer than two axles.
    Qelv_Axle* FrontAxle();
    Qelv_Axle* RearAxle();
    // Rebuilt in place on each read, in axle-list order.
    const std::vector<Qelv_Axle*>& PoweredAxles();
    const std::vector<Qelv_Axle*>& BrakedAxles();
    const std::vector<Qelv_Axle*>& SteeredAxles();
    const std::vector<Qelv_Axle*>& HandbrakedAxles();

    // Reads every slot once, then binds every part below the root to it.
    void GetAllComponents();

protected:
    template <class T> T* slot(vl::Ref<T>& ref) {
        if (auto* t = ref.get()) return t;
        T* found = Qelv_TryGetComponentInChildren::Get<T>(transform());
        if (found) ref = vl::refTo(found);
        return found;
    }
    // Picks the front (largest z) or rear (smallest z) axle; the later axle wins ties.
    Qelv_Axle* axleByZ(bool front);
    void rebuildGroup(std::vector<Qelv_Axle*>& group, int flag);

    vl::Ref<Qelv_CarController> _carController;
    vl::Ref<vl::RigidBody> _rigid;
    vl::Ref<Qelv_Input> _inputs;
    vl::Ref<Qelv_Engine> _engine;
    vl::Ref<Qelv_Clutch> _clutch;
    vl::Ref<Qelv_Gearbox> _gearbox;
    vl::Ref<Qelv_Differential> _differential;
    vl::Ref<Qelv_Axles> _axles;
    vl::Ref<Qelv_Axle> _axleFront;
    vl::Ref<Qelv_Axle> _axleRear;
    std::vector<Qelv_Axle*> _poweredAxles, _brakedAxles, _steeredAxles, _handbrakedAxles;
    vl::Ref<Qelv_AeroDynamics> _aero;
    vl::Ref<Qelv_Audio> _audio;
    vl::Ref<Qelv_Lights> _lights;
    vl::Ref<Qelv_Stability> _stability;
    vl::Ref<Qelv_Damage> _damage;
    vl::Ref<Qelv_Particles> _particles;
    vl::Ref<Qelv_OtherAddons> _otherAddons;
    std::vector<vl::Ref<Qelv_WheelCollider>> _allWheelColliderRefs;
    std::vector<Qelv_WheelCollider*> _allWheelColliders;
    vl::Ref<Qelv_Customizer> _customizer;
    vl::Ref<Qelv_Lod> _LOD;
};
