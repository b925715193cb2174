/*
 * Hands out the read-only wheel price list, loaded by asset name.
 */
#include "game/template/Drav_SelectableWheels.h"

#include "game/template/Drav_Asset.h"

std::shared_ptr<const Drav_SelectableWheels> Drav_SelectableWheels::Instance() {
    return Drav_Asset<Drav_SelectableWheels>::Load("Drav_SelectableWheels");
}
