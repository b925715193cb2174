/*
 * Switches off a vehicle's costly parts as the main camera moves away. onCreated stores references
 * to those parts, VehicleFrame picks a level from a force flag or the camera distance, and
 * LODLevelChanged applies it. Level 0 keeps everything on, level 1 keeps only the audio of the
 * switched parts, and levels 2 and 3 switch off all of them.
 */
#include "game/vehicle/others/Qelv_Lod.h"

#include "engine/math/Scalar.h"
#include "engine/render/Camera.h"
#include "game/vehicle/audio/Qelv_Audio.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/damage/Qelv_Particles.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/others/Qelv_WheelBlur.h"
#include "game/vehicle/vehicle/Qelv_AeroDynamics.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"
#include "game/vehicle/vehicle/Qelv_WheelCollider.h"

bool Qelv_Lod::RegisterSlot(Qelv_CarController& root) {
    root.SetLOD(this);
    return true;
}

void Qelv_Lod::onCreated() {
    Qelv_Component::onCreated();
    currentLODLevel = currentLODLevel_Old = 0;
    auto* root = CarController();
    if (!root) return;
    wheelColliders.clear();
    for (auto* w : root->AllWheelColliders())
        wheelColliders.push_back(vl::refTo(w));
    lights = vl::refTo(root->Lights());
    audios = vl::refTo(root->Audio());
    aeroDynamics = vl::refTo(root->AeroDynamics());
    stability = vl::refTo(root->Stability());
    damage = vl::refTo(root->Damage());
    particles = vl::refTo(root->Particles());
    if (auto* holder = root->OtherAddonsManager()) wheelBlur = vl::refTo(holder->WheelBlur());
}

void Qelv_Lod::onEnabled() {
    Qelv_Component::onEnabled();
    LODLevelChanged();
}

// Both levels return to 0 and full detail is applied at once; the next VehicleFrame may lower it
// again.
void Qelv_Lod::Reload() {
    currentLODLevel = currentLODLevel_Old = 0;
    LODLevelChanged();
}

float Qelv_Lod::LODFactor() const {
    // Maps lodFactor 0.1 to 1 onto a distance scale of 0.5 to 1.5, clamped outside that range;
    // 0.55 gives 1.
    return 0.5f + vl::math::clamp01((lodFactor - 0.1f) / 0.9f);
}

int Qelv_Lod::GetLODLevel() {
    auto* scene = Qelv_SceneManager::Instance();
    auto* camera = scene ? scene->activeMainCamera.get() : nullptr;
    // Without a camera there is no distance to judge by, so full detail is kept.
    if (!camera) return 0;
    const float d = vl::distance(transform().position(), camera->transform().position());
    const float f = LODFactor();
    // At scale 1 the limits are 50, 60 and 75; at 1.5 they become 75, 90 and 112.5.
    if (d < 50 * f) return 0;
    if (d < 60 * f) return 1;
    if (d < 75 * f) return 2;
    return 3;
}

void Qelv_Lod::VehicleFrame() {
    // The first-level flag wins when both are set. A forced level is applied again every frame, so
    // a part that other code toggles is put back.
    if (forceToFirstLevel) {
        currentLODLevel = 0;
        LODLevelChanged();
    } else if (forceToLatestLevel) {
        currentLODLevel = 2;
        LODLevelChanged();
    } else {
        currentLODLevel = GetLODLevel();
    }
    if (currentLODLevel != currentLODLevel_Old) LODLevelChanged();
    currentLODLevel_Old = currentLODLevel;
}

void Qelv_Lod::LODLevelChanged() {
    const bool full = currentLODLevel == 0;
    const bool audible = currentLODLevel <= 1;
    for (auto& ref : wheelColliders)
        if (auto* w = ref.get()) w->alignWheels = w->drawSkid = full;
    // setEnabled is called only on a real change, which keeps the repeated calls in forced mode
    // from toggling anything.
    const auto set = [](auto& ref, bool on) {
        if (auto* c = ref.get(); c && c->enabled() != on) c->setEnabled(on);
    };
    set(lights, full);
    set(audios, audible);
    set(aeroDynamics, full);
    set(stability, full);
    set(damage, full);
    set(particles, full);
    set(wheelBlur, full);
}
