#include "game/content/GameScenes.h"

#include "game/content/InitScene.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_MainMenuManager.h"

void GameScenes::Register(vl::World& world) {
    world.scenes().add(std::string(InitScene::name), InitScene::Build);
    world.scenes().add("Main Menu", BuildMainMenu);
    world.scenes().add("Tutorial", BuildTutorial);
}

void GameScenes::BuildMainMenu(vl::Scene& scene) {
    vl::Entity& hub = scene.createEntity("MainMenuManager");
    auto& menu = hub.add<Drav_MainMenuManager>();
    menu.missionsMenu = vl::refTo(&scene.createEntity("MissionsMenu", &hub).add<MissionsMenu>());
}

void GameScenes::BuildTutorial(vl::Scene& scene) {
    scene.createEntity("Tutorial");
    scene.world().log().message("Tutorial: the first-run drive starts.");
}
