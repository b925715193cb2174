/*
 * Ties a dropdown to the world's quality level, with the entry index used directly as the level in
 * both directions.
 */
#include "game/vehicle/ui/Qelv_UI_SetQuality.h"

#include "engine/core/Entity.h"
#include "engine/render/FrameSettings.h"

void Qelv_UI_SetQuality::onCreated() {
    if (auto* d = dropdown()) listen(d->changed, [this](int value) { OnValueChanged(value); });
}

void Qelv_UI_SetQuality::Refresh() {
    auto* d = dropdown();
    if (!d) return;
    d->setValueSilently(vl::FrameSettings::of(world()).qualityLevel());
}

void Qelv_UI_SetQuality::OnValueChanged(int value) {
    vl::FrameSettings::of(world()).setQualityLevel(value);
}
