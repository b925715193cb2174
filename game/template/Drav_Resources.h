#pragma once
// The template's resource list ("Drav_Resources"): scene set-up templates and scenes by name.
#include "engine/store/JsonRecord.h"

#include <memory>
#include <string>

class Drav_Resources {
public:
    std::string mainMenuSceneSetup;
    std::string gameplaySceneSetup;
    std::string mainMenuScene;
    std::string gameplay1Scene;
    std::string gameplay2Scene;
    std::string gameplay3Scene;
    std::string gameplay4Scene;

    static std::shared_ptr<const Drav_Resources> Instance();
};

VL_JSON_RECORD(Drav_Resources, mainMenuSceneSetup, gameplaySceneSetup, mainMenuScene, gameplay1Scene,
               gameplay2Scene, gameplay3Scene, gameplay4Scene)
