/*
 * Hands out the read-only scene set-up templates, loaded by asset name.
 */
#include "game/template/Drav_SceneResources.h"

#include "game/template/Drav_Asset.h"

std::shared_ptr<const Drav_SceneResources> Drav_SceneResources::Instance() {
    return Drav_Asset<Drav_SceneResources>::Load("Drav_SceneResources");
}
