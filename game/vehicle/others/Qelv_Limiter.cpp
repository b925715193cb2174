/*
 * Compares the car's speed with the limit of the current gear each frame and passes the result to
 * the engine as a fuel cut request. The limits come from limitSpeedAtGear, which ResetLimits can
 * size to the gearbox.
 */
#include "game/vehicle/others/Qelv_Limiter.h"

#include "engine/core/World.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Gearbox.h"

#include <cmath>

bool Qelv_Limiter::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    if (!holder) return false;
    holder->SetLimiter(this);
    return true;
}

// Withdraws the request at once instead of leaving the engine cut until the next VehicleFrame.
void Qelv_Limiter::Reload() {
    limitingNow = false;
    auto* root = CarController();
    if (auto* engine = root ? root->Engine() : nullptr) engine->cutFuelByLimiter = false;
}

void Qelv_Limiter::ResetLimits() {
    auto* root = CarController();
    auto* gearbox = root ? root->Gearbox() : nullptr;
    if (!gearbox) {
        world().log().error(
            "Gearbox couldn't found in your vehicle. Qelv_Limiter needs it to limit the speed per gear.");
        setEnabled(false);
        return;
    }
    // This overwrites existing limits: five gear ratios give five entries of 999.
    limitSpeedAtGear.assign(gearbox->gearRatios.size(), 999.0f);
}

void Qelv_Limiter::VehicleFrame() {
    auto* root = CarController();
    auto* gearbox = root ? root->Gearbox() : nullptr;
    if (!gearbox) return;
    const int gear = gearbox->currentGear;
    // The bounds test comes first because it guards the index. With a limit of 40, both 45 and -45
    // cut, while exactly 40 does not.
    limitingNow = gear >= 0 && gear < static_cast<int>(limitSpeedAtGear.size()) &&
                  std::fabs(root->speed) > limitSpeedAtGear[static_cast<std::size_t>(gear)];
    // The limiter has its own cut request; the engine ORs it with its rev limiter's.
    if (auto* engine = root->Engine()) engine->cutFuelByLimiter = limitingNow;
}
