/*
 * Resolves and caches the parts of a vehicle so that other code can ask the root for them on any
 * frame. Single parts go through weak refs that are checked on each read and searched again once
 * their object is gone. The wheel list, the front and rear axles and the axle groups are derived
 * from those parts, and each has its own test for being out of date. GetAllComponents warms all of
 * these caches and then initializes the parts with the car controller, so it has to run when the
 * hierarchy below the root is in place.
 */
#include "game/vehicle/base/Qelv_MainComponent.h"

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicle/audio/Qelv_Audio.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/damage/Qelv_Particles.h"
#include "game/vehicle/inputs/Qelv_Input.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/others/Qelv_Lod.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Clutch.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

Qelv_Settings* Qelv_MainComponent::QelvSettings() {
    return Qelv_Settings::Instance();
}

Qelv_CarController* Qelv_MainComponent::CarController() {
    if (auto* c = _carController.get()) return c;
    auto* found = get<Qelv_CarController>();
    // A failed search is not stored, so a controller added to this object later is still found by
    // the next call.
    if (found) _carController = vl::refTo(found);
    return found;
}

vl::RigidBody* Qelv_MainComponent::Rigid() {
    if (auto* b = _rigid.get()) return b;
    auto* found = get<vl::RigidBody>();
    if (found) _rigid = vl::refTo(found);
    return found;
}

void Qelv_MainComponent::SetRigid(vl::RigidBody* v) {
    _rigid = vl::refTo(v);
}

// Each pair shares one slot. The getter goes through slot(), which returns the living part or
// searches again unless the structure version is that of the last miss; the setter replaces the
// part and forgets the miss.
#define QELV_SLOT(Type, Getter, Setter, member)                                                              \
    Type* Qelv_MainComponent::Getter() {                                                                     \
        return slot(member);                                                                                 \
    }                                                                                                        \
    void Qelv_MainComponent::Setter(Type* v) {                                                               \
        member.set(v);                                                                                       \
    }

QELV_SLOT(Qelv_Engine, Engine, SetEngine, _engine)
QELV_SLOT(Qelv_Clutch, Clutch, SetClutch, _clutch)
QELV_SLOT(Qelv_Gearbox, Gearbox, SetGearbox, _gearbox)
QELV_SLOT(Qelv_Differential, Differential, SetDifferential, _differential)
QELV_SLOT(Qelv_Axles, AxleManager, SetAxleManager, _axles)
QELV_SLOT(Qelv_AeroDynamics, AeroDynamics, SetAeroDynamics, _aero)
QELV_SLOT(Qelv_Input, Inputs, SetInputs, _inputs)
QELV_SLOT(Qelv_Audio, Audio, SetAudio, _audio)
QELV_SLOT(Qelv_Lights, Lights, SetLights, _lights)
QELV_SLOT(Qelv_Stability, Stability, SetStability, _stability)
QELV_SLOT(Qelv_Damage, Damage, SetDamage, _damage)
QELV_SLOT(Qelv_Particles, Particles, SetParticles, _particles)
QELV_SLOT(Qelv_Customizer, Customizer, SetCustomizer, _customizer)
QELV_SLOT(Qelv_Lod, LOD, SetLOD, _LOD)
QELV_SLOT(Qelv_OtherAddons, OtherAddonsManager, SetOtherAddonsManager, _otherAddons)
#undef QELV_SLOT

const std::vector<Qelv_WheelCollider*>& Qelv_MainComponent::AllWheelColliders() {
    // An empty list counts as stale, so a root without wheels is searched on every call. One
    // destroyed wheel is enough to rebuild the whole list, which keeps dead pointers out of the
    // returned vector. A wheel added while the known ones all live goes unnoticed until
    // ForgetWheelColliders is called.
    bool stale = _allWheelColliderRefs.empty();
    for (auto& r : _allWheelColliderRefs)
        if (!r) stale = true;
    if (stale) {
        _allWheelColliderRefs.clear();
        _allWheelColliders = entity().findAllInChildren<Qelv_WheelCollider>(true);
        for (auto* w : _allWheelColliders)
            _allWheelColliderRefs.push_back(vl::refTo(w));
    }
    return _allWheelColliders;
}

// Emptying the refs is what makes the next AllWheelColliders call search again. A caller still
// holding the returned reference sees an empty list until then.
void Qelv_MainComponent::ForgetWheelColliders() {
    _allWheelColliderRefs.clear();
    _allWheelColliders.clear();
}

void Qelv_MainComponent::axlesByZ() {
    auto* holder = AxleManager();
    const auto* axles = holder ? &holder->Axles() : nullptr;
    const vl::Clock& clock = world().clock();
    // Any change of frame, time, step kind, hierarchy or axle count makes a new key and so a new
    // search. Within one key the wheels are taken not to have moved relative to each other.
    const AxlesByZKey key{clock.frameCount(), clock.timeAsDouble(), clock.inFixedStep(),
                          entity().structureVersion(), axles ? axles->size() : 0};
    // The axles found for this key are still the answer while both are alive.
    if (key == _axlesByZKey && _axleFront.get() == _axleFrontFound && _axleRear.get() == _axleRearFound)
        return;
    _axlesByZKey = key;
    Qelv_Axle* front = nullptr;
    Qelv_Axle* rear = nullptr;
    if (axles && axles->size() >= 2) {
        float frontZ = 0, rearZ = 0;
        for (auto* axle : *axles) {
            // The axle's position along the car, from whichever wheel it has, in the root's frame
            // (wheels under offset axle objects have a local z of about 0).
            Qelv_WheelCollider* w = axle->leftWheelCollider.get();
            if (!w) w = axle->rightWheelCollider.get();
            // An axle with no wheel on either side is placed by its own transform.
            const vl::Vec3 world = w ? w->transform().position() : axle->transform().position();
            const float z = transform().inverseTransformPoint(world).z;
            // The first axle fills both roles, and later ones take over on equal or better z. With
            // z of 1.4, -1.2 and -1.2, the front is the first axle and the rear is the third. If
            // all z are equal, the last axle is both front and rear.
            if (!front || z >= frontZ) {
                front = axle;
                frontZ = z;
            }
            if (!rear || z <= rearZ) {
                rear = axle;
                rearZ = z;
            }
        }
    }
    // The refs only tell whether the raw pointers below are still alive. Once an axle is destroyed
    // its ref reads null, no longer matches the stored pointer, and the next call searches again
    // even under the same key.
    if (_axleFront.get() != front) _axleFront = vl::refTo(front);
    if (_axleRear.get() != rear) _axleRear = vl::refTo(rear);
    _axleFrontFound = front;
    _axleRearFound = rear;
}

Qelv_Axle* Qelv_MainComponent::FrontAxle() {
    axlesByZ();
    return _axleFrontFound;
}

Qelv_Axle* Qelv_MainComponent::RearAxle() {
    axlesByZ();
    return _axleRearFound;
}

// The flag picks the axle property to group by: 0 power, 1 brake, 2 steer, any other value
// handbrake.
void Qelv_MainComponent::rebuildGroup(std::vector<Qelv_Axle*>& group, int flag) {
    auto* holder = AxleManager();
    if (!holder) return;
    const auto& axles = holder->Axles();
    if (axles.empty()) return;
    auto on = [flag](const Qelv_Axle& axle) {
        return flag == 0   ? axle.isPower
               : flag == 1 ? axle.isBrake
               : flag == 2 ? axle.isSteer
                           : axle.isHandbrake;
    };
    // Most reads find the group as it was: compare first and refill only on a difference, so
    // the result (contents and order) is what a fresh rebuild gives.
    std::size_t n = 0;
    bool same = true;
    for (auto* axle : axles)
        if (on(*axle)) {
            if (n >= group.size() || group[n] != axle) same = false;
            ++n;
        }
    // The count check catches a group that only got shorter. With A and B stored and only A still
    // flagged, the loop finds no mismatch but ends with n at 1 against a size of 2, so the group
    // is refilled.
    if (same && n == group.size()) return;
    group.clear();
    for (auto* axle : axles)
        if (on(*axle)) group.push_back(axle);
}

const std::vector<Qelv_Axle*>& Qelv_MainComponent::PoweredAxles() {
    rebuildGroup(_poweredAxles, 0);
    return _poweredAxles;
}
const std::vector<Qelv_Axle*>& Qelv_MainComponent::BrakedAxles() {
    rebuildGroup(_brakedAxles, 1);
    return _brakedAxles;
}
const std::vector<Qelv_Axle*>& Qelv_MainComponent::SteeredAxles() {
    rebuildGroup(_steeredAxles, 2);
    return _steeredAxles;
}
const std::vector<Qelv_Axle*>& Qelv_MainComponent::HandbrakedAxles() {
    rebuildGroup(_handbrakedAxles, 3);
    return _handbrakedAxles;
}

// The getters are called for their side effect of filling the caches. FrontAxle, RearAxle and the
// axle groups read the axle holder.
void Qelv_MainComponent::GetAllComponents() {
    CarController();
    Rigid();
    Engine();
    Clutch();
    Gearbox();
    Differential();
    AxleManager();
    FrontAxle();
    RearAxle();
    AllWheelColliders();
    AeroDynamics();
    Inputs();
    Audio();
    Lights();
    Stability();
    Damage();
    Particles();
    Customizer();
    LOD();
    OtherAddonsManager();
    PoweredAxles();
    BrakedAxles();
    SteeredAxles();
    HandbrakedAxles();
    // Both lists are complete before the first Initialize runs, and inactive parts are included.
    // Plain components are all initialized before the upgrade components, so an upgrade can count
    // on the parts having been bound.
    components = entity().findAllInChildren<IQelv_Component>(true);
    upgradeComponents = entity().findAllInChildren<IQelv_UpgradeComponent>(true);
    for (auto* c : components)
        c->Initialize(CarController());
    for (auto* u : upgradeComponents)
        u->Initialize(CarController());
}
