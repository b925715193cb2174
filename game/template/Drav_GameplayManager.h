#pragma once
// The race controller: holds the challenge controller that the vehicle root reads.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/yarisma/YarismaManager.h"

class Drav_GameplayManager : public vl::Component {
public:
    vl::Ref<YarismaManager> yarismaManager;
};
