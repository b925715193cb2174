/*
 * Runs the lamp swap as an endless routine, whose handle is kept in loop_ from enable to disable;
 * zero means none is running.
 */
#include "game/root/PoliceSiren.h"

#include "engine/core/Entity.h"

namespace {
void show(vl::Ref<vl::Entity>& lamp, bool on) {
    if (auto* e = lamp.get()) e->setActive(on);
}
} // namespace

void PoliceSiren::onEnabled() {
    loop_ = startRoutine(Loop());
}

void PoliceSiren::onDisabled() {
    if (loop_) stopRoutine(loop_);
    loop_ = 0;
}

vl::Routine PoliceSiren::Loop() {
    for (;;) {
        show(lightObjectA, true);
        show(lightObjectB, false);
        // A full cycle takes two waits, 0.6 s at the default interval.
        co_await vl::WaitSeconds{interval};
        show(lightObjectA, false);
        show(lightObjectB, true);
        co_await vl::WaitSeconds{interval};
    }
}
