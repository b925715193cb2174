#pragma once
// Two lamps that take turns while enabled: A on and B off, then A off and B on, every interval.
// Disabling stops the loop; the lamps keep their last state.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

#include <cstdint>

class PoliceSiren : public vl::Component {
public:
    vl::Ref<vl::Entity> lightObjectA, lightObjectB;
    float interval = 0.3f;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    vl::Routine Loop();
    std::uint64_t loop_ = 0;
};
