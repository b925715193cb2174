#pragma once
// The sign-in scene "initScene": the persistent holder with the player record and the gateway,
// every panel, form and button the gateway drives, the intro video with its music, and the
// scene's music settings. Panels start hidden except the loading panel, which covers the
// start-up until the gateway shows the sign-in choices or the welcome panel.
#include "engine/core/World.h"

#include <string_view>

class InitScene {
public:
    static constexpr std::string_view name = "initScene";
    static void Build(vl::Scene& scene);
};
