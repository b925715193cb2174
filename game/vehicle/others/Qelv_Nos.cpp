/*
 * Keeps a nitrous reserve in seconds and boosts the engine while it is used. VehicleFrame decides
 * nosInUse and updates the reserve; VehiclePhysicsStep only reads that decision.
 */
#include "game/vehicle/others/Qelv_Nos.h"

#include "engine/core/World.h"
#include "engine/math/Scalar.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"

bool Qelv_Nos::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetNos(this);
    return true;
}

void Qelv_Nos::VehicleFrame() {
    auto* root = CarController();
    auto* engine = root ? root->Engine() : nullptr;
    if (!engine) return;
    const float dt = world().clock().deltaTime();
    nosInUse = root->nosInput_P >= 0.5f;
    if (!engine->engineRunning || root->throttleInput_V < 0.5f) nosInUse = false;
    // At 0.1 s or less the boost stops, even with the input held, until the reserve has refilled
    // above it.
    if (timer > 0.1f) {
        if (nosInUse) {
            regenerateTimer = 0;
            timer = std::max(timer - dt, 0.0f);
        }
    } else {
        nosInUse = false;
    }
    // Use resets this pause counter, so refilling starts regenerateTime seconds after the last
    // use.
    if (regenerateTimer < regenerateTime)
        regenerateTimer += dt;
    else
        timer += dt * regenerateRate;
    timer = vl::math::clamp(timer, 0.0f, durationTime);
    // The fill share from 0 to 1: 1.5 s left of 3 gives 0.5.
    amount = durationTime > 0 ? timer / durationTime : 0.0f;
}

void Qelv_Nos::VehiclePhysicsStep() {
    if (!nosInUse) return;
    auto* root = CarController();
    if (auto* engine = root ? root->Engine() : nullptr) engine->Multiply(torqueMultiplier);
}
