/*
 * Hands out the read-only template settings, loaded by asset name.
 */
#include "game/template/Drav_Settings.h"

#include "game/template/Drav_Asset.h"

std::shared_ptr<const Drav_Settings> Drav_Settings::Instance() {
    return Drav_Asset<Drav_Settings>::Load("Drav_Settings");
}
