#pragma once
// Base of the vehicle root: lazily filled slots for every sub-component. A slot is filled when
// a part registers, or on first read from the root's direct children; a missing part is
// searched again on the next read.
#include "engine/core/Component.h"
#include "game/vehicle/base/Qelv_TryGetComponentInChildren.h"
#include "game/vehicle/interface/IQelv_Component.h"
#include "game/vehicle/interface/IQelv_UpgradeComponent.h"
#include "game/vehicle/settings/Qelv_Settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // A slot and, when the last search found nothing, the root's structure version then: an
    // absent part (a car without lights) is searched again only once something was added or
    // moved below the root, not on every read.
    template <class T> struct Slot {
        vl::Ref<T> ref;
        std::optional<unsigned> missedAt;
        void set(T* v) {
            ref = vl::refTo(v);
            missedAt.reset();
        }
    };
    template <class T> T* slot(Slot<T>& s) {
        if (auto* t = s.ref.get()) return t;
        const unsigned version = entity().structureVersion();
        if (s.missedAt == version) return nullptr;
        T* found = Qelv_TryGetComponentInChildren::Get<T>(transform());
        if (found) {
            s.ref = vl::refTo(found);
            s.missedAt.reset();
        } else {
            s.missedAt = version;
        }
        return found;
    }
    // Picks the front (largest z) and rear (smallest z) axles; the later axle wins ties. Both
    // are worked out once per physics step (and once per frame outside it), since the inputs,
    // the helpers and the sounds ask for them several times a step.
    void axlesByZ();
    void rebuildGroup(std::vector<Qelv_Axle*>& group, int flag);

    vl::Ref<Qelv_CarController> _carController;
    vl::Ref<vl::RigidBody> _rigid;
    Slot<Qelv_Input> _inputs;
    Slot<Qelv_Engine> _engine;
    Slot<Qelv_Clutch> _clutch;
    Slot<Qelv_Gearbox> _gearbox;
    Slot<Qelv_Differential> _differential;
    Slot<Qelv_Axles> _axles;
    vl::Ref<Qelv_Axle> _axleFront;
    vl::Ref<Qelv_Axle> _axleRear;
    struct AxlesByZKey {
        std::int64_t frame = -1;
        double time = -1;
        bool fixedStep = false;
        unsigned structure = 0;
        std::size_t count = 0;
        bool operator==(const AxlesByZKey&) const = default;
    };
    AxlesByZKey _axlesByZKey;
    Qelv_Axle* _axleFrontFound = nullptr;
    Qelv_Axle* _axleRearFound = nullptr;
    std::vector<Qelv_Axle*> _poweredAxles, _brakedAxles, _steeredAxles, _handbrakedAxles;
    Slot<Qelv_AeroDynamics> _aero;
    Slot<Qelv_Audio> _audio;
    Slot<Qelv_Lights> _lights;
    Slot<Qelv_Stability> _stability;
    Slot<Qelv_Damage> _damage;
    Slot<Qelv_Particles> _particles;
    Slot<Qelv_OtherAddons> _otherAddons;
    std::vector<vl::Ref<Qelv_WheelCollider>> _allWheelColliderRefs;
    std::vector<Qelv_WheelCollider*> _allWheelColliders;
    Slot<Qelv_Customizer> _customizer;
    Slot<Qelv_Lod> _LOD;
};
