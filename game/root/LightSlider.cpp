/*
 * Runs the lamp chase as a routine whose handle is kept in loop_, so that disabling can stop it;
 * enabling again starts from lamp 0.
 */
#include "game/root/LightSlider.h"

#include "engine/core/Entity.h"

void LightSlider::onEnabled() {
    loop_ = startRoutine(Loop());
}

void LightSlider::onDisabled() {
    if (loop_) stopRoutine(loop_);
    loop_ = 0;
}

vl::Routine LightSlider::Loop() {
    if (lights.empty()) co_return;
    std::size_t i = 0;
    for (;;) {
        if (i >= lights.size()) i = 0; // the list may shrink while the chase runs
        vl::Entity* lamp = lights[i].get();
        if (lamp) lamp->setActive(true);
        co_await vl::WaitSeconds{delayBetween};
        // The list may have been emptied during the wait, and the modulo below needs a size above
        // zero.
        if (lights.empty()) co_return;
        if (i < lights.size())
            if (vl::Entity* lit = lights[i].get()) lit->setActive(false);
        i = (i + 1) % lights.size();
    }
}
