/*
 * Ties a dropdown to the behavior selection: a choice goes to the scene manager, and Refresh reads
 * the result back from the settings.
 */
#include "game/vehicle/ui/Qelv_UI_SetBehaviorType.h"

#include "engine/core/Entity.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"

void Qelv_UI_SetBehaviorType::onCreated() {
    if (auto* d = dropdown()) listen(d->changed, [this](int value) { OnValueChanged(value); });
}

void Qelv_UI_SetBehaviorType::Refresh() {
    auto* d = dropdown();
    if (!d) return;
    auto* s = QelvSettings();
    // Entry 0 is shown when there are no settings or the override is off, whatever index is
    // stored.
    d->setValueSilently(s && s->overrideBehavior ? s->behaviorSelectedIndex : 0);
}

void Qelv_UI_SetBehaviorType::OnValueChanged(int value) {
    Qelv_SceneManager::SetBehavior(value);
}
