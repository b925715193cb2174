#include "game/content/GameScenes.h"

#include "engine/net/NetObject.h"
#include "game/content/InitScene.h"
#include "game/content/RaceScene.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/template/Drav_NetplayLobbyManager.h"

void GameScenes::Register(vl::World& world) {
    world.scenes().add(std::string(InitScene::name), InitScene::Build);
    world.scenes().add("Main Menu", BuildMainMenu);
    world.scenes().add(std::string(RaceScene::name), RaceScene::Build);
    RaceScene::RegisterContent(world);
    world.scenes().add("Tutorial", BuildTutorial);
}

void GameScenes::BuildMainMenu(vl::Scene& scene) {
    vl::Entity& hub = scene.createEntity("MainMenuManager");
    auto& menu = hub.add<Drav_MainMenuManager>();
    menu.missionsMenu = vl::refTo(&scene.createEntity("MissionsMenu", &hub).add<MissionsMenu>());
    // The online panel, on the menu's network view for the kick call.
    vl::Entity& lobby = scene.createEntity("Drav_NetplayLobbyManager");
    vl::net::NetObject::attachSceneView(lobby, lobbyViewId);
    menu.lobby = vl::refTo(&lobby.add<Drav_NetplayLobbyManager>());
}

void GameScenes::BuildTutorial(vl::Scene& scene) {
    scene.createEntity("Tutorial");
    scene.world().log().message("Tutorial: the first-run drive starts.");
}
