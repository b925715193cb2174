#pragma once
// The race controller: holds the challenge controller that the vehicle root reads, and carries
// the sticker message "StickerVerileriGonderRPC" (the car's view id and its sticker list as
// JSON) on its own network view, to all players, buffered.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/yarisma/YarismaManager.h"

#include <string>

class Drav_GameplayManager : public vl::Component {
public:
    vl::Ref<YarismaManager> yarismaManager;
    // The view id of the local player's car (set by the spawn).
    int localCarViewId = 0;

    // The scene's controller; null when the scene has none.
    static Drav_GameplayManager* Instance();
    // Sends the local car's sticker list to every player, late joiners included.
    void posKeyGiydir(const std::string& jsonData);

protected:
    void onCreated() override;

private:
    void OnStickers(int sender, int viewId, const std::string& json);
};
