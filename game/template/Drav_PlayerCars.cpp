/*
 * Hands out the read-only car list, loaded by asset name.
 */
#include "game/template/Drav_PlayerCars.h"

#include "game/template/Drav_Asset.h"

std::shared_ptr<const Drav_PlayerCars> Drav_PlayerCars::Instance() {
    return Drav_Asset<Drav_PlayerCars>::Load("Drav_PlayerCars");
}
