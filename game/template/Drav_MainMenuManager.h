#pragma once
// The main-menu hub: builds the showroom (one parked copy of every car of the car list, only
// the chosen one shown), browses, chooses and buys cars, drives the stat bars, switches the
// menu panels, opens the gameplay scene with a loading bar and keeps the coin, gem, cup, name
// and user-id labels current. It also owns the reward popup and the grant operations that
// quests, ad rewards, milestones and the crew store use, the missing-item panel with its
// back-navigation steps, the pass-throughs of the crew and leaderboard buttons, the garage's
// sticker row, and the play button's way into the online lobby.
#include "engine/core/Action.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_API.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace vl {
struct SceneLoad;
}
class Drav_PlayerManager;
class Drav_OptionsManager;
class Drav_NetplayLobbyManager;

class Drav_MainMenuManager : public vl::Component {
public:
    using Panel = vl::Ref<vl::Entity>;
    using Text = vl::Ref<vl::ui::Label>;

    // --- Showroom, browsing and purchase ---
    std::vector<vl::Ref<vl::Entity>> instantiatedPlayerCars; // same indices as the car list
    Drav_PlayerManager* currentPlayerCar = nullptr;
    std::string playerName;
    int selectedPlayerCarIndex = 0;
    vl::Ref<vl::Entity> spawnPoint;
    Panel mainMenu, carSelectMenu, allCarsMenu, sceneSelectMenu, selectionMenu, onlineMenu, creditsMenu,
        optionsMenu, leaderboardMenu, loadingMenu;
    Text currencyText, playerNameText, priceText;
    Panel modCarPanel;
    vl::Ref<vl::ui::Slider> engine, handling, brake, speed;
    vl::Ref<vl::ui::Slider> engineMax, handlingMax, brakeMax, speedMax;
    std::shared_ptr<vl::SceneLoad> async;
    vl::Ref<vl::ui::Slider> loadingBar;
    bool headlightsEnabled = true;
    vl::Ref<MissionsMenu> missionsMenu;
    // The online panel's lobby: logs in and quick-matches into a race.
    vl::Ref<Drav_NetplayLobbyManager> lobby;
    float veri1 = 1;
    vl::Ref<vl::ui::Button> selectCarBtn, buyCarBtn;
    int engineSoundIndex = 0; // the sound set of the engine-sound preview, by car index
    vl::Ref<vl::ui::Group> engineSoundListenerBtn;
    Text kacKartGerekli;
    std::vector<vl::Ref<vl::Entity>> buyCarCards;
    vl::Ref<vl::Entity> buyukAracLock;
    std::vector<vl::Ref<vl::Entity>> AltMenuFocus;
    vl::Ref<Drav_OptionsManager> drav_OptionsManager;
    Text playerUserIDtxt, cupSayisiTxt, gemTxt;

    // --- Reward popup ---
    Panel youGotSomethingPNL;
    Text youGotCoinMiktar;
    Panel youGotCoin;
    Text youGotGemMiktar;
    Panel youGotGem;
    Panel youGotChest;
    Text youGotChest0Miktar;
    Panel youGotChest0;
    Text youGotChest1Miktar;
    Panel youGotChest1;
    Text youGotChest2Miktar;
    Panel youGotChest2;

    // --- Missing-item panel and the garage's back-navigation ---
    Panel eksikVarPanel;
    std::vector<Panel> eksikUrunler; // 0 coins, 1 gems, 2 cards
    vl::ActionList garageToMenuBack, backBodykits, backColors, backWheels, backUpgrades, backDecalZoneSec,
        backDecalSec, backNeons, backSpoilers, customizeReady;
    std::array<int, 3> invokeNolar{-1, -1, -1};

    // --- Crew panel (filled by the crew operations) and leaderboard rows ---
    Text crewNameTxt, crewPointsTxt, userContributionTxt, userContributionStoreTxt, crewMemberCountTxt;
    vl::Ref<vl::ui::Image> LogoIMG, FrameIMG, LogoIMGcreate, FrameIMGcreate;
    vl::Ref<vl::ui::TextField> enterCrewNameJoin, enterCrewNameCreate;
    int LogoNo = 0, FrameNo = 0;
    Panel crewLoadingPnl, CrewinVarPnl, CrewinYokPnl, BasvurudaYokPnl, BasvuruVarPnl, createCrewPanel;
    Text BasvurulanCrewNameTxt, hataMesajiTxt;
    vl::ActionList crewPaneliKapat;
    std::vector<Text> cupRankPlayerNames, cupRankScores, crewRankPlayerNames, crewRankScores;
    Panel cupLoading, crewLoading;

    // The hub of the loaded scenes, or null outside the main menu.
    static Drav_MainMenuManager* Instance();

    // Car browsing; each ends by showing the car.
    void SelectPrevious();
    void SelectNext();
    void SelectIstedigimCar(int carNumber);
    void SelectCar();
    void lastSelectedCar();
    // Buys the shown car: its list price in coins and 7 of its cards; during the free-car step
    // cars 0 and 1 cost nothing.
    void BuyCar();
    void allCarsMenuAcKapat();
    void SpawnPlayer();
    void CreateCars();
    void OpenMenu(const Panel& panel);

    void SelectScene(int sceneIndex);
    void OpenScene();
    void OpenScene(int sceneIndex);
    void SelectMode(bool online);
    void SelectGameType(int gameType);
    // The play button's online path: the lobby logs in and quick-matches into a race.
    void PlayOnline();

    // --- The garage's sticker row ---
    // Per location (0 front, 1 back, 2 left, 3 right) the image of the worn sticker and the
    // "add sticker" label shown when none is worn.
    std::vector<vl::Ref<vl::ui::Image>> GiyilmisStickerIMG;
    std::vector<vl::Ref<vl::ui::Label>> stickerEkleTxt;
    // Shows the worn sticker of a location (index into the car's decals), or the add label for -1.
    void ShowWornSticker(int location, int decalIndex);

    void ArabayiSaveleVeGonder();
    void SetPlayerName(const std::string& text);
    void GemTxtGuncelle();
    void CupTxtGuncelle();
    void engineSoundListenerBtnGoster();
    void engineSoundListenerBtnGizle();
    void AltMenuleriSondur();
    // Asks the engine to quit: the quit hooks (reminders, disconnects) still run.
    void Quit();
    // Deletes every local key and reloads the scene; bound to no button of the game.
    void DeleteLocalPrefs();

    // --- Grants (each saves through the gateway, then shows the popup) ---
    void AddMoney(int amount);
    void AddGem(int amount);
    void AddCup(int amount);
    void AddKutu0(int amount);
    void AddKutu1(int amount);
    void AddKutu2(int amount);
    void YouGotSomethingCoin(int coins, int gems, int chests, int chestKind);
    void youGotSomethingKapat();

    // Charges `price` in gems or coins when the balance allows it; otherwise opens the
    // missing-item panel on gems or coins with the steps and charges nothing. True only when
    // the charge was made.
    bool Spend(bool gems, int price, std::array<int, 3> steps);

    // --- Missing-item panel ---
    void EksikVarEarnPaneleGit(int missingItem, int step1, int step2, int step3);
    void siraylaBtnInvoklat();
    void BtnInvoker(int step);

    // --- Crew and leaderboard pass-throughs ---
    void CheckCrewInfo_();
    void LeaveCrewOrCancelApplications_();
    void ListCrewMembersAndApplications_();
    void JoinCrew_();
    void CreateCrew_();
    void UpdateCupRankUI();
    void UpdateCrewRankUI();
    void logoYerlestir(int n);
    void frameYerlestir(int n);
    void ileriLogoCreate();
    void geriLogoCreate();
    void ileriFrameCreate();
    void geriFrameCreate();
    void logoYerlestirCreate(int n);
    void frameYerlestirCreate(int n);
    void CrewPaneliKapat();

protected:
    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void RefreshBalances();
    void UpdateStatBars();
    void AddChest(int kind, int amount);
    int CarCount() const;
    Drav_API::Subscription coinsChanged_, nameChanged_;
};
