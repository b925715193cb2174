#pragma once
// The vehicle's bot driver as the rest of the package sees it: it takes its place in the
// add-on holder, announces the bot when enabled and disabled, and carries the navigation agent
// that a transport warps. The driving itself lives elsewhere.
#include "engine/core/Ref.h"
#include "game/vehicle/base/Qelv_Component.h"

namespace vl {
class NavAgent;
}

class Qelv_AI : public Qelv_Component {
public:
    vl::Ref<vl::NavAgent> navigator;

protected:
    bool RegisterSlot(Qelv_CarController& root) override;
    void onEnabled() override;
    void onDisabled() override;
};
