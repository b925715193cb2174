#pragma once
// The template's scene templates ("Drav_SceneResources"): the main-menu and gameplay set-ups,
// by template path.
#include "engine/store/JsonRecord.h"

#include <memory>
#include <string>

class Drav_SceneResources {
public:
    std::string mainMenu;
    std::string gameplay;

    static std::shared_ptr<const Drav_SceneResources> Instance();
};

VL_JSON_RECORD(Drav_SceneResources, mainMenu, gameplay)
