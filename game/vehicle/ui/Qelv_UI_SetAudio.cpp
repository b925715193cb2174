/*
 * Ties a dropdown to the world's audio pause state: enabling the row reads the state into the
 * dropdown, and a choice writes it back.
 */
#include "game/vehicle/ui/Qelv_UI_SetAudio.h"

#include "engine/audio/Audio.h"
#include "engine/core/Entity.h"

void Qelv_UI_SetAudio::onCreated() {
    if (auto* d = dropdown()) listen(d->changed, [this](int value) { OnValueChanged(value); });
}

void Qelv_UI_SetAudio::Refresh() {
    auto* d = dropdown();
    if (!d) return;
    d->setValueSilently(vl::Audio::of(world()).paused() ? 1 : 0);
}

void Qelv_UI_SetAudio::OnValueChanged(int value) {
    vl::Audio::of(world()).setPaused(value == 1);
}
