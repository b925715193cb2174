/*
 * Turns the default sedan into a race car by adding the race components to its root and linking
 * them to each other. Register adds one template for each entry of the car list, and each template
 * calls Build with its own car name when it is spawned.
 */
#include "game/content/RaceCarTemplate.h"

#include "engine/net/NetObject.h"
#include "game/content/SedanTemplate.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/template/Drav_PlayerCars.h"
#include "game/template/Drav_PlayerManager.h"
#include "game/vehicle/netplay/Qelv_NetplaySync.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

void RaceCarTemplate::Build(vl::Entity& root, const std::string& carName) {
    // Has to come first: the code below looks up the car controller that the sedan's build leaves
    // on the root.
    SedanTemplate::Build(root);
    auto& handle = root.add<Qelv_NetworkView>();
    // Without a network view the handle keeps its default ownership.
    if (auto* view = vl::net::NetObject::of(*root.get<Qelv_CarController>())) handle.IsMine = view->isMine();
    auto& challenge = root.add<Wyl_PlayerManager>();
    challenge.AracName = carName;
    challenge.ToplamKacKitVar = 2; // the sedan body's kits, besides the stock one
    auto& player = root.add<Drav_PlayerManager>();
    player.Wyl_PlayerManager = vl::refTo(&challenge);
    // The links run both ways, so each pair is joined only after both components exist.
    challenge.drav_PlayerManager = vl::refTo(&player);
    auto& sync = root.add<Qelv_NetplaySync>();
    sync.wyl_PlayerManager = vl::refTo(&challenge);
    challenge.qelv_NetplaySync = vl::refTo(&sync);
    if (auto* car = root.get<Qelv_CarController>()) {
        car->Wyl_PlayerManager = vl::refTo(&challenge);
        challenge.qelv_CarController = vl::refTo(car);
    }
}

void RaceCarTemplate::Register(vl::World& world) {
    SedanTemplate::Register(world);
    vl::World::Scope scope(world);
    auto cars = Drav_PlayerCars::Instance();
    // With no car list the sedan's own template stays registered, but no "Player Cars/" name can
    // be spawned.
    if (!cars) return;
    for (const auto& entry : cars->playerCars) {
        const std::string name = entry.car;
        // The name is captured by value because the template runs long after this loop has ended.
        world.templates().add("Player Cars/" + name, [name](vl::Entity& root) { Build(root, name); });
    }
}
