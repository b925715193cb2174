/*
 * An event or a direct call starts a countdown, and the frame step hides the panel when it runs
 * out.
 */
#include "game/vehicle/ui/Qelv_UI_Informer.h"

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "game/vehicle/base/Qelv_SceneInstance.h"
#include "game/vehicle/event/Qelv_Events.h"

Qelv_UI_Informer* Qelv_UI_Informer::Instance() {
    return Qelv_SceneInstance<Qelv_UI_Informer>();
}

void Qelv_UI_Informer::onEnabled() {
    if (auto* hub = Qelv_Events::Hub())
        subscriptions_.Add(*this, hub->OnQelvUIInformer, [this](const std::string& text) { Display(text); });
}

void Qelv_UI_Informer::Display(const std::string& text) {
    auto* label = informerText.get();
    auto* panel = cGroup.get();
    if (!label || !panel) return;
    // A new message replaces the remaining time: with a timer of 3, a second one after 2 s keeps
    // the panel up for 5 s in all.
    time = timer;
    panel->setActive(true);
    // the text's animation, when the scene gives it one, starts again from its first state
    if (auto* animation = label->entity().get<vl::ui::KeyframePlayer>();
        animation && animation->isPlaying()) {
        const std::string clip = animation->current();
        animation->play(clip);
    }
    label->text = text;
}

void Qelv_UI_Informer::onFrame() {
    time -= world().clock().deltaTime();
    // The time starts at zero, so a panel left active in the scene is hidden on the first frame
    // unless a message came before.
    if (time <= 0) {
        time = 0;
        if (auto* panel = cGroup.get(); panel && panel->activeSelf()) panel->setActive(false);
    }
}
