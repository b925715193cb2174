/*
 * Runs the two advert reward ladders off three pieces of state: the pending reward number and the
 * saved position of each ladder. The number is stored through VerilecekOdulNoDegistir before
 * OdulVer runs; OdulVer then checks it against the ladder, pays through the hub and moves the
 * ladder on. ButonlariYenile redraws the buttons from the saved positions.
 */
#include "game/root/AdsManagerMenu.h"

#include "engine/core/World.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_MainMenuManager.h"

namespace {
void Dim(const vl::Ref<vl::ui::Group>& g, bool on) {
    if (!g) return;
    g->setAlpha(on ? 1.0f : 0.5f);
    g->interactable = on;
}
} // namespace

void AdsManagerMenu::ButonlariYenile() {
    auto& s = world().settings();
    const int gold = s.getInt("goldReklam"), gem = s.getInt("gemReklam");
    for (int i = 0; i < 4; ++i) {
        Dim(goldReklamBtns[static_cast<std::size_t>(i)], i == gold);
        Dim(gemReklamBtns[static_cast<std::size_t>(i)], i == gem);
    }
}

void AdsManagerMenu::VerilecekOdulNoDegistir(int no) {
    verilecekOdulNo = no;
}

void AdsManagerMenu::OdulVer() {
    // The number is cleared before any check, so a refused reward is forgotten as well as a paid
    // one.
    const int no = verilecekOdulNo;
    verilecekOdulNo = -1;
    Drav_MainMenuManager* hub =
        drav_MainMenuManager ? drav_MainMenuManager.get() : Drav_MainMenuManager::Instance();
    if (no < 0 || no > 7 || !hub) {
        ButonlariYenile();
        return;
    }
    auto& s = world().settings();
    // Rewards 0 to 3 are the coin steps and 4 to 7 the gem steps. Number 5 gives gems, step 1,
    // which pays 4 * 2 = 8 gems and moves "gemReklam" from 1 to 2.
    const bool gems = no >= 4;
    const int step = no % 4;
    const char* ladder = gems ? "gemReklam" : "goldReklam";
    // A completion for a step the ladder has left (an old button) pays nothing.
    if (s.getInt(ladder) != step) {
        world().log().warning("OdulVer: reward " + std::to_string(no) + " is not the ladder's current step.");
        ButonlariYenile();
        return;
    }
    if (step == 3) {
        hub->AddKutu1(1);
        s.setInt(ladder, 0);
    } else {
        if (gems)
            hub->AddGem(4 * (step + 1));
        else
            hub->AddMoney(4000 * (step + 1));
        MissionsMenu* quests = missionsMenu ? missionsMenu.get() : hub->missionsMenu.get();
        if (quests) quests->GorevYaptim(gems ? "WatchGemAds" : "WatchGoldAds", 1);
        s.setInt(ladder, step + 1);
    }
    ButonlariYenile();
}
