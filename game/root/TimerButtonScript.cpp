/*
 * Drives one timer button from the shared TimerButtonManager. The first frame initialises the
 * timer, whose callback stores the completion text and calls RefreshButton; from then on onFrame
 * polls until the time is up. A click goes through the manager to ClickResult, which runs the same
 * initialisation again for an expired timer, so that the callback can restart the polling.
 */
#include "game/root/TimerButtonScript.h"

#include "engine/core/World.h"
#include "game/root/TimerButtonManager.h"

void TimerButtonScript::onFirstFrame() {
    TimerButtonManager::instance(world()).Initialize(
        buttonID,
        [this](const std::string& r, bool i, const std::string& t) { InitializationComplete(r, i, t); });
}

void TimerButtonScript::InitializationComplete(const std::string& remaining, bool, const std::string& text) {
    completeText = text;
    if (buttonText) buttonText->text = remaining;
    RefreshButton();
}

void TimerButtonScript::RefreshButton() {
    auto& manager = TimerButtonManager::instance(world());
    if (buttonText) buttonText->text = manager.GetRemainingTime(buttonID);
    if (manager.TimeExpired(buttonID)) {
        if (buttonText) buttonText->text = completeText;
        // Ends the polling in onFrame; only a later RefreshButton that finds time left turns it on
        // again.
        initialized = false;
        if (!manager.ExpiryAnnounced(buttonID)) {
            // Marked before raising, so a handler that refreshes this button does not raise the
            // event twice.
            manager.MarkExpiryAnnounced(buttonID);
            SureBitinceOlacaklar.raise();
        }
    } else {
        initialized = true;
    }
}

void TimerButtonScript::onFrame() {
    if (!initialized) return;
    currentTime += world().clock().deltaTime();
    if (currentTime > RefreshInterval) {
        currentTime = 0;
        RefreshButton();
    }
}

void TimerButtonScript::RewardButtonClicked() {
    TimerButtonManager::instance(world()).ButtonClicked(buttonID,
                                                        [this](bool expired) { ClickResult(expired); });
}

void TimerButtonScript::ClickResult(bool expired) {
    if (!expired) return;
    TimerButtonManager::instance(world()).Initialize(
        buttonID,
        [this](const std::string& r, bool i, const std::string& t) { InitializationComplete(r, i, t); });
}
