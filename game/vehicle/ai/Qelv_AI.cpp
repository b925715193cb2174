/*
 * Puts the bot into the vehicle's add-on holder and raises an event with the vehicle root when it
 * is enabled or disabled; without a root no event is raised.
 */
#include "game/vehicle/ai/Qelv_AI.h"

#include "engine/nav/NavAgent.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

bool Qelv_AI::RegisterSlot(Qelv_CarController& root) {
    auto* holder = root.OtherAddonsManager();
    // False makes Register disable this part.
    if (!holder) return false;
    holder->SetAI(this);
    return true;
}

void Qelv_AI::onEnabled() {
    Qelv_Component::onEnabled();
    if (auto* root = CarController()) Qelv_Events::Event_OnQelvAISpawned(root);
}

void Qelv_AI::onDisabled() {
    Qelv_Component::onDisabled();
    if (auto* root = CarController()) Qelv_Events::Event_OnQelvAIDestroyed(root);
}
