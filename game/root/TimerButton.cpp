/*
 * Passes each call to the manager instance, if there is one. Without it a listener is dropped, a
 * change does nothing and the remaining time is zero, which is also what an expired timer gives.
 */
#include "game/root/TimerButton.h"

void TimerButton::AddClickListener(std::function<void(TimerButtonIDs, bool)> listener) {
    if (auto* m = TimerButtonManager::Instance()) m->AddClickListener(std::move(listener));
}

TimeSpan TimerButton::GetRemainingTime(TimerButtonIDs id) {
    auto* m = TimerButtonManager::Instance();
    return m ? m->GetRemainingTimeSpan(id) : TimeSpan{0};
}

void TimerButton::ResetTimer(TimerButtonIDs id) {
    if (auto* m = TimerButtonManager::Instance()) m->ResetTimer(id);
}

// The span is added to the elapsed time, so the timer ends sooner; RemoveTime puts the end off.
void TimerButton::AddTime(TimerButtonIDs id, TimeSpan span) {
    if (auto* m = TimerButtonManager::Instance()) m->ModifyTime(id, span, true);
}

void TimerButton::RemoveTime(TimerButtonIDs id, TimeSpan span) {
    if (auto* m = TimerButtonManager::Instance()) m->ModifyTime(id, span, false);
}
