#pragma once
// The menu's quest panel: four of seven quest kinds active at a time, each with a target, its
// progress and a reward, and a grand prize (one elite chest) once four are claimed. Targets
// and progress are the local keys "Hedef" and "Current" followed by the kind's name.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Widgets.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class Drav_MainMenuManager;

class MissionsMenu : public vl::Component {
public:
    // One quest row of the panel.
    struct Row {
        vl::Ref<vl::Entity> panel;
        vl::Ref<vl::ui::Slider> slider;
        vl::Ref<vl::ui::Label> currentAndHedefTxt, odulTxt;
        vl::Ref<vl::ui::Button> odulAlBtn;
        vl::Ref<vl::Entity> finishParlatmasi;
    };
    struct Destruction : Row {};
    struct SpendMoney : Row {};
    struct Fly : Row {};
    struct WatchGoldAds : Row {};
    struct WatchGemAds : Row {};
    struct Checkpoint : Row {};
    struct WinChallenge : Row {};

    // A quest kind: its name, the target it gets when drawn, and its reward from the target.
    struct Kind {
        std::string_view name;
        int target;
        bool gems;            // the reward is in gems, else in coins
        int divide, multiply; // reward = target / divide * multiply
        int Reward(int storedTarget) const { return storedTarget / divide * multiply; }
    };
    static const std::array<Kind, 7> Kinds;
    static constexpr int ActiveQuests = 4;

    Destruction DestructionClass;
    SpendMoney SpendMoneyClass;
    Fly FlyClass;
    WatchGoldAds WatchGoldAdsClass;
    WatchGemAds WatchGemAdsClass;
    Checkpoint CheckpointClass;
    WinChallenge WinChallengeClass;
    vl::Ref<vl::Entity> questBildirim;
    std::string odulAlSes; // the claim sound's clip
    vl::Ref<Drav_MainMenuManager> drav_MainMenuManager;
    std::array<vl::Ref<vl::ui::Image>, 4> buyukOdulBalls;
    std::string green = "BallGreen", red = "BallRed";
    vl::Ref<vl::ui::Button> collectBtn;

    void GorevleriResetle();
    void VarOlanGorevleriAc();
    void YapilmisGorevSayisi();
    void OdulAl(const std::string& name);
    void collectBuyukOdul();
    // Adds progress to an active quest of the kind; an inactive kind is only logged.
    void GorevYaptim(const std::string& name, int amount = 1);

    // The row of kind `number` (0..6).
    Row& RowOf(int number);
    // The kind's number, or -1 for an unknown name.
    static int NumberOf(std::string_view name);

protected:
    void onFirstFrame() override;

private:
    Drav_MainMenuManager* Hub();
};
