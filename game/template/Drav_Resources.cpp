/*
 * Hands out the read-only resource list, loaded by asset name.
 */
#include "game/template/Drav_Resources.h"

#include "game/template/Drav_Asset.h"

std::shared_ptr<const Drav_Resources> Drav_Resources::Instance() {
    return Drav_Asset<Drav_Resources>::Load("Drav_Resources");
}
