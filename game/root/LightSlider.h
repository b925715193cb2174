#pragma once
// A chase of lamps while enabled: lamp i shown, a wait, lamp i hidden, the next one shown, and
// around again. Missing entries are skipped but still take their wait, so a list of only
// missing entries never spins within a frame. Disabling stops it; the lit lamp stays lit.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <cstdint>
#include <vector>

class LightSlider : public vl::Component {
public:
    std::vector<vl::Ref<vl::Entity>> lights;
    float delayBetween = 0.1f;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    vl::Routine Loop();
    std::uint64_t loop_ = 0;
};
