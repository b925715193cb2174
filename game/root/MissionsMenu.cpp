/*
 * Keeps the quest state in the settings store and redraws the panel from it, so each change is a
 * store write followed by YapilmisGorevSayisi, VarOlanGorevleriAc or both. GorevleriResetle starts
 * a round by drawing the active quests, GorevYaptim raises their progress, and OdulAl pays a
 * complete one and counts it. Once the count passes three, collectBuyukOdul can be used one time
 * until the next reset. A stored target of 0 marks a kind as inactive, whether it was not drawn or
 * has been claimed.
 */
#include "game/root/MissionsMenu.h"

#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/template/Drav_MainMenuManager.h"

#include <limits>

// The position in this table is the kind's number, which NumberOf returns and RowOf takes, so both
// lists must keep the same order. The division in Reward is done first and on whole numbers:
// SpendMoney gives 10000 / 2 * 1 = 5000 gold, Destruction 100 / 20 * 1 = 5 gems.
const std::array<MissionsMenu::Kind, 7> MissionsMenu::Kinds{{
    {"Destruction", 100, true, 20, 1},
    {"SpendMoney", 10000, false, 2, 1},
    {"Fly", 300, true, 100, 1},
    {"WatchGoldAds", 1, false, 1, 4000},
    {"WatchGemAds", 1, true, 1, 5},
    {"Checkpoint", 20, true, 5, 1},
    {"WinChallenge", 5, false, 1, 2000},
}};

namespace {
std::string Hedef(std::string_view name) {
    return "Hedef" + std::string(name);
}
std::string Current(std::string_view name) {
    return "Current" + std::string(name);
}
void Show(const vl::Ref<vl::Entity>& e, bool on) {
    if (e) e->setActive(on);
}
template <class W> void ShowWidget(const vl::Ref<W>& w, bool on) {
    if (w) w->entity().setActive(on);
}
} // namespace

int MissionsMenu::NumberOf(std::string_view name) {
    for (std::size_t i = 0; i < Kinds.size(); ++i)
        if (Kinds[i].name == name) return static_cast<int>(i);
    return -1;
}

// The row types all derive from Row, which lets members of different types sit in one pointer
// array. An invalid number throws from at(); -1 from NumberOf becomes a huge index here, so
// callers must rule it out first.
MissionsMenu::Row& MissionsMenu::RowOf(int number) {
    std::array<Row*, 7> rows{&DestructionClass, &SpendMoneyClass, &FlyClass,         &WatchGoldAdsClass,
                             &WatchGemAdsClass, &CheckpointClass, &WinChallengeClass};
    return *rows.at(static_cast<std::size_t>(number));
}

// A reference set on the component wins over the global instance. The result can still be null, so
// callers test it.
Drav_MainMenuManager* MissionsMenu::Hub() {
    return drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
}

void MissionsMenu::onFirstFrame() {
    YapilmisGorevSayisi();
    VarOlanGorevleriAc();
}

// Clears all seven kinds before drawing, so no target or progress from the last round survives in
// a kind that is not drawn again.
void MissionsMenu::GorevleriResetle() {
    auto& s = world().settings();
    for (const auto& k : Kinds) {
        s.setInt(Hedef(k.name), 0);
        s.setInt(Current(k.name), 0);
    }
    std::vector<int> drawn;
    while (static_cast<int>(drawn.size()) < ActiveQuests) {
        const int n = world().random().range(0, 7);
        // A number already drawn is drawn again, so the quests of a round differ from each other.
        // ActiveQuests must not exceed the count of distinct numbers, or this loop would not end.
        if (std::find(drawn.begin(), drawn.end(), n) != drawn.end()) continue;
        drawn.push_back(n);
        if (n < 0 || n >= static_cast<int>(Kinds.size())) {
            world().log().warning("Bilinmeyen görev numarası!");
            continue;
        }
        s.setInt(Hedef(Kinds[static_cast<std::size_t>(n)].name), Kinds[static_cast<std::size_t>(n)].target);
    }
    s.setInt("yapilmisGorevSayisi", 0);
    s.setInt("buyukOdulAldim", 0);
    // The redraws read the count, the prize flag and the targets, so they come after all the
    // writes.
    YapilmisGorevSayisi();
    VarOlanGorevleriAc();
    for (int i = 0; i < static_cast<int>(Kinds.size()); ++i)
        Show(RowOf(i).finishParlatmasi, false);
}

// Puts each row in one of three states: hidden without a target, slider while progress is below
// it, claim button once it is reached. Destruction at 40 of 100 shows "40 / 100" and "Earn 5 Gem".
void MissionsMenu::VarOlanGorevleriAc() {
    auto& s = world().settings();
    for (int i = 0; i < static_cast<int>(Kinds.size()); ++i) {
        const Kind& k = Kinds[static_cast<std::size_t>(i)];
        Row& row = RowOf(i);
        const int target = s.getInt(Hedef(k.name));
        if (target < 1) {
            Show(row.panel, false);
            continue;
        }
        Show(row.panel, true);
        if (row.odulTxt)
            row.odulTxt->text = "Earn " + std::to_string(k.Reward(target)) + (k.gems ? " Gem" : " Gold");
        const int progress = s.getInt(Current(k.name));
        if (progress < target) {
            if (row.slider) {
                row.slider->setRange(0, static_cast<float>(target));
                row.slider->setValue(static_cast<float>(progress));
            }
            if (row.currentAndHedefTxt)
                row.currentAndHedefTxt->text = std::to_string(progress) + " / " + std::to_string(target);
            ShowWidget(row.slider, true);
            ShowWidget(row.odulAlBtn, false);
        } else {
            // One complete quest is enough to turn the notice on; this method does not turn it
            // off.
            Show(questBildirim, true);
            ShowWidget(row.slider, false);
            ShowWidget(row.odulAlBtn, true);
            // OdulAl leaves the button disabled after a claim, so it must be enabled again when
            // the kind completes in a later round.
            if (row.odulAlBtn) row.odulAlBtn->interactable = true;
            Show(row.finishParlatmasi, true);
        }
    }
}

void MissionsMenu::GorevYaptim(const std::string& name, int amount) {
    auto& s = world().settings();
    const int target = s.getInt(Hedef(name));
    // A kind that is not drawn, already claimed or unknown has no positive target, and its
    // progress is dropped.
    if (target <= 0) {
        world().log().message(name + " gorevin yok");
        return;
    }
    world().log().message(name + " gorevin var.");
    const int progress = s.getInt(Current(name));
    if (progress == target) {
        world().log().message(name + " Gorevi Bitmis!");
    } else {
        // Added in 64 bits and clamped, so a large amount cannot overflow int. The sum is not
        // capped at the target: 95 + 10 is stored as 105 of 100, which the panel and the claim
        // both read as complete.
        const long long next = static_cast<long long>(progress) + amount;
        s.setInt(Current(name), static_cast<int>(std::clamp<long long>(next, std::numeric_limits<int>::min(),
                                                                       std::numeric_limits<int>::max())));
    }
    VarOlanGorevleriAc();
}

void MissionsMenu::OdulAl(const std::string& name) {
    auto& s = world().settings();
    const int number = NumberOf(name);
    const int target = number >= 0 ? s.getInt(Hedef(name)) : 0;
    // Only a known, active and complete quest pays and counts; a repeated tap finds it claimed.
    if (number < 0 || target < 1 || s.getInt(Current(name)) < target) {
        world().log().warning("OdulAl: no complete quest " + name + " to claim.");
        return;
    }
    const Kind& k = Kinds[static_cast<std::size_t>(number)];
    // Cleared before the payout, which still has the old target in a local variable to work out
    // the reward.
    s.setInt(Hedef(name), 0);
    s.setInt(Current(name), 0);
    if (Drav_MainMenuManager* hub = Hub()) {
        if (k.gems)
            hub->AddGem(k.Reward(target));
        else
            hub->AddMoney(k.Reward(target));
    }
    Row& row = RowOf(number);
    Show(row.finishParlatmasi, false);
    if (row.odulAlBtn) row.odulAlBtn->interactable = false;

    // This count drives the balls and the grand prize; the fourth claim of a round brings up the
    // collect button.
    s.setInt("yapilmisGorevSayisi", s.getInt("yapilmisGorevSayisi") + 1);
    // Each claim adds one contribution point for a player with a crew name, whatever the quest's
    // kind or reward.
    if (Qorn* q = Qorn::Wyl(); q && !q->PI->OrtakVeriler.CrewName.empty()) {
        world().log().message("Crew Var, Katki Puani Artiriyorum");
        q->OF->ChangeContributionAndCrewPointsAsync(1);
    }
    YapilmisGorevSayisi();
    VarOlanGorevleriAc();
    Show(questBildirim, false);
    if (!odulAlSes.empty()) world().log().message("Sound: " + odulAlSes);
}

void MissionsMenu::YapilmisGorevSayisi() {
    auto& s = world().settings();
    const int claimed = s.getInt("yapilmisGorevSayisi");
    // With two claims the first two balls are green and the others red; from four on all are
    // green.
    for (int i = 0; i < 4; ++i)
        if (auto& ball = buyukOdulBalls[static_cast<std::size_t>(i)])
            ball->sprite = (claimed > 3 || i < claimed) ? green : red;
    if (claimed <= 3) {
        ShowWidget(collectBtn, false);
        return;
    }
    if (s.getInt("buyukOdulAldim") == 1) {
        world().log().message("zaten odulu almissin");
        ShowWidget(collectBtn, false);
        return;
    }
    ShowWidget(collectBtn, true);
}

void MissionsMenu::collectBuyukOdul() {
    auto& s = world().settings();
    if (s.getInt("yapilmisGorevSayisi") > 3 && s.getInt("buyukOdulAldim") != 1) {
        s.setInt("buyukOdulAldim", 1); // stored before the grant, so a repeated tap finds it taken
        if (Drav_MainMenuManager* hub = Hub()) hub->AddKutu1(1);
    }
    // Hidden whether or not the prize was granted; the stored flag keeps it hidden on later
    // redraws until GorevleriResetle clears it.
    ShowWidget(collectBtn, false);
}
