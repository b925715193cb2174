#pragma once
// A timer's button: shows the remaining time as "hh:mm:ss", refreshed every 0.3 s, and once
// the time is up shows the completion text and fires SureBitinceOlacaklar once for that run
// of the timer (not again after a scene load or a restart). A click on a run-out timer starts
// it again.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"
#include "game/root/TimerButtonIDs.h"

#include <string>

class TimerButtonScript : public vl::Component {
public:
    static constexpr float RefreshInterval = 0.3f;

    TimerButtonIDs buttonID = TimerButtonIDs::QuestReset;
    vl::Ref<vl::ui::Label> buttonText;
    std::string completeText;
    float currentTime = 0;
    bool initialized = false;
    vl::Event<> SureBitinceOlacaklar;

    void RewardButtonClicked();
    void RefreshButton();
    void Refresh() {}

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    void InitializationComplete(const std::string& remaining, bool interactable, const std::string& text);
    void ClickResult(bool expired);
};
