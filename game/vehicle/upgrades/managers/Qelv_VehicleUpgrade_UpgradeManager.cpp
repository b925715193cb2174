/*
 * Carries the loadout's four levels to the engine, brake, handling and speed parts, and raises
 * them one step at a time. Part() finds or creates a part on first use, and Raise() holds the
 * upgrade steps that the four kinds share. The level getters and Restore read the stored
 * references directly, so they do not create parts. The methods without save set a level and
 * update the part's stats, leaving out the refresh and save.
 */
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"

#include "engine/core/World.h"
#include "game/vehicle/customization/Qelv_CustomizationLoadout.h"
#include "game/vehicle/upgrades/Qelv_UpgradeLevels.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Brake.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Engine.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Handling.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Speed.h"

// Resolves a part in three steps: the stored reference, a search below the manager, then a new
// child with an identity pose. The result is stored in slot, so the next call ends at the first
// step. It does not return null, which is why callers such as Initialize use the result unchecked.
template <class T> T* Qelv_VehicleUpgrade_UpgradeManager::Part(vl::Ref<T>& slot, const char* name) {
    if (auto* p = slot.get()) return p;
    T* found = entity().findInChildren<T>(true);
    if (!found) {
        auto& child = world().createEntity(name, &entity());
        child.transform().setLocalPose({}, vl::Quat::identity());
        found = &child.add<T>();
    }
    slot = vl::refTo(found);
    return found;
}

Qelv_VehicleUpgrade_Engine* Qelv_VehicleUpgrade_UpgradeManager::Engine() {
    return Part(engine, "Engine");
}
Qelv_VehicleUpgrade_Brake* Qelv_VehicleUpgrade_UpgradeManager::Brake() {
    return Part(brake, "Brake");
}
Qelv_VehicleUpgrade_Handling* Qelv_VehicleUpgrade_UpgradeManager::Handling() {
    return Part(handling, "Handling");
}
Qelv_VehicleUpgrade_Speed* Qelv_VehicleUpgrade_UpgradeManager::Speed() {
    return Part(speed, "Speed");
}

// Reads the reference instead of calling Engine(), so asking for a level has no side effect; a
// part not yet resolved counts as level 0. The other three getters work the same way.
int Qelv_VehicleUpgrade_UpgradeManager::EngineLevel() {
    auto* p = engine.get();
    return p ? p->EngineLevel() : 0;
}
int Qelv_VehicleUpgrade_UpgradeManager::HandlingLevel() {
    auto* p = handling.get();
    return p ? p->HandlingLevel() : 0;
}
int Qelv_VehicleUpgrade_UpgradeManager::BrakeLevel() {
    auto* p = brake.get();
    return p ? p->BrakeLevel() : 0;
}
int Qelv_VehicleUpgrade_UpgradeManager::SpeedLevel() {
    auto* p = speed.get();
    return p ? p->SpeedLevel() : 0;
}

void Qelv_VehicleUpgrade_UpgradeManager::Initialize() {
    auto* loadout = Loadout();
    if (!loadout) return;
    // The level is set before the part's own Initialize, so that call already finds the loadout's
    // value. The same order holds for the other three parts.
    Engine()->SetEngineLevel(loadout->engineLevel);
    Engine()->Initialize();
    Brake()->SetBrakeLevel(loadout->brakeLevel);
    Brake()->Initialize();
    Handling()->SetHandlingLevel(loadout->handlingLevel);
    Handling()->Initialize();
    Speed()->SetSpeedLevel(loadout->speedLevel);
    Speed()->Initialize();
}

namespace {
// These overloads give the differently named level methods of the four parts one common name, so
// Raise can be written once. They do not check the pointer; Raise does so before calling them.
int levelOf(Qelv_VehicleUpgrade_Engine* p) {
    return p->EngineLevel();
}
int levelOf(Qelv_VehicleUpgrade_Brake* p) {
    return p->BrakeLevel();
}
int levelOf(Qelv_VehicleUpgrade_Handling* p) {
    return p->HandlingLevel();
}
int levelOf(Qelv_VehicleUpgrade_Speed* p) {
    return p->SpeedLevel();
}
void setLevel(Qelv_VehicleUpgrade_Engine* p, int l) {
    p->SetEngineLevel(l);
}
void setLevel(Qelv_VehicleUpgrade_Brake* p, int l) {
    p->SetBrakeLevel(l);
}
void setLevel(Qelv_VehicleUpgrade_Handling* p, int l) {
    p->SetHandlingLevel(l);
}
void setLevel(Qelv_VehicleUpgrade_Speed* p, int l) {
    p->SetSpeedLevel(l);
}
} // namespace

// At level 4 the part goes to 5, updates its stats and is saved; the next call returns at the
// check, so a full part causes no further save. The template body can stay in this source file as
// long as it is used only here.
template <class T> void Qelv_VehicleUpgrade_UpgradeManager::Raise(T* part) {
    if (!part || levelOf(part) >= Qelv_UpgradeLevels::MaxLevel) return;
    setLevel(part, levelOf(part) + 1);
    // The stats follow the new level and so come after setLevel, with the save last, once the part
    // is up to date.
    part->UpdateStats();
    RefreshAndSave();
}

void Qelv_VehicleUpgrade_UpgradeManager::UpgradeEngine() {
    Raise(Engine());
}
void Qelv_VehicleUpgrade_UpgradeManager::UpgradeHandling() {
    Raise(Handling());
}
void Qelv_VehicleUpgrade_UpgradeManager::UpgradeBrake() {
    Raise(Brake());
}
void Qelv_VehicleUpgrade_UpgradeManager::UpgradeSpeed() {
    Raise(Speed());
}

// No null check is needed, as Engine() creates a missing part; the second call returns the same
// part from the stored reference.
void Qelv_VehicleUpgrade_UpgradeManager::UpgradeEngineWithoutSave(int level) {
    Engine()->SetEngineLevel(level);
    Engine()->UpdateStats();
}
void Qelv_VehicleUpgrade_UpgradeManager::UpgradeBrakeWithoutSave(int level) {
    Brake()->SetBrakeLevel(level);
    Brake()->UpdateStats();
}
void Qelv_VehicleUpgrade_UpgradeManager::UpgradeHandlingWithoutSave(int level) {
    Handling()->SetHandlingLevel(level);
    Handling()->UpdateStats();
}
void Qelv_VehicleUpgrade_UpgradeManager::UpgradeSpeedWithoutSave(int level) {
    Speed()->SetSpeedLevel(level);
    Speed()->UpdateStats();
}

// Parts that were never resolved are skipped rather than created just to be reset.
void Qelv_VehicleUpgrade_UpgradeManager::Restore() {
    if (auto* p = engine.get()) p->Restore();
    if (auto* p = brake.get()) p->Restore();
    if (auto* p = handling.get()) p->Restore();
    if (auto* p = speed.get()) p->Restore();
}
