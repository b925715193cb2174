#include "game/root/Wyl_PlayerManager.h"

#include "engine/core/World.h"

void Wyl_PlayerManager::BodyKitDegis(int kit) {
    if (kit < 0 || kit > ToplamKacKitVar) {
        world().log().error("BodyKitDegis: " + AracName + " has no body kit " + std::to_string(kit) + ".");
        return;
    }
    wornBodyKit = kit;
}
