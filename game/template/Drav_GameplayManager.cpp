#include "game/template/Drav_GameplayManager.h"

#include "engine/core/World.h"
#include "engine/net/NetObject.h"
#include "engine/net/NetSystem.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

Drav_GameplayManager* Drav_GameplayManager::Instance() {
    vl::World* world = vl::World::current();
    return world ? world->find<Drav_GameplayManager>() : nullptr;
}

void Drav_GameplayManager::onCreated() {
    if (auto* object = vl::net::NetObject::of(*this))
        object->onCall(*this, "StickerVerileriGonderRPC",
                       [this](const vl::net::CallInfo& info, const vl::net::NetArgs& args) {
                           const auto* id = args.size() == 2 ? std::get_if<std::int32_t>(&args[0]) : nullptr;
                           const auto* json = args.size() == 2 ? std::get_if<std::string>(&args[1]) : nullptr;
                           if (!id || !json) {
                               world().log().warning(
                                   "StickerVerileriGonderRPC came malformed; it was dropped.");
                               return;
                           }
                           OnStickers(info.sender, *id, *json);
                       });
}

void Drav_GameplayManager::posKeyGiydir(const std::string& jsonData) {
    if (auto* object = vl::net::NetObject::of(*this))
        object->call("StickerVerileriGonderRPC", vl::net::CallTarget::AllBuffered,
                     {localCarViewId, jsonData});
}

void Drav_GameplayManager::OnStickers(int sender, int viewId, const std::string& json) {
    auto* system = world().system<vl::net::NetSystem>();
    vl::net::NetObject* car = system ? system->object(viewId) : nullptr;
    if (car && car->view() && car->view()->controller() != sender) {
        world().log().warning("Stickers for view " + std::to_string(viewId) +
                              " came from a player who does not own it.");
        return;
    }
    auto* root = car ? car->entity().get<Qelv_CarController>() : nullptr;
    if (!root) {
        world().log().message("Qelv_CarController bulunamadı.");
        return;
    }
    auto* customizer = root->Customizer();
    auto* decals = customizer ? customizer->DecalManager() : nullptr;
    if (!decals) return;
    auto list = Qelv_VehicleUpgrade_DecalManager::ParseStickerDataList(json);
    if (!list) {
        world().log().warning("Sticker list for view " + std::to_string(viewId) +
                              " could not be read: " + list.error());
        return;
    }
    decals->ApplyStickerDataList(list.value());
}
