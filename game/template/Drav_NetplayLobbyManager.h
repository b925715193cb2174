#pragma once
// The matchmaking lobby as the main menu reaches it: the online panel's component that takes
// over when an online scene is chosen. Here it records that the player asked to play online.
#include "engine/core/Component.h"

class Drav_NetplayLobbyManager : public vl::Component {
public:
    int requestedScene = -1;

protected:
    void onEnabled() override;
};
