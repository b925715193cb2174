#include "game/template/Drav_NetplayLobbyManager.h"

#include "engine/core/World.h"
#include "game/template/Drav_API.h"

void Drav_NetplayLobbyManager::onEnabled() {
    requestedScene = Drav_API::GetScene();
    world().log().message("Lobby: looking for a room for scene " + std::to_string(requestedScene) + ".");
}
