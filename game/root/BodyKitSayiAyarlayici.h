#pragma once
// Shows as many body-kit buttons as the shown car has kits.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

class Drav_MainMenuManager;

class BodyKitSayiAyarlayici : public vl::Component {
public:
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    std::vector<vl::Ref<vl::Entity>> bodykitBtns;

protected:
    void onEnabled() override;
};
