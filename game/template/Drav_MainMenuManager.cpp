/*
 * Runs the main menu: a showroom, car purchases, panel switching, rewards and the crew screens.
 * The cars are created once and parked inactive; choosing one only changes an index, after which
 * SpawnPlayer redraws the lock, the price and the buttons and shows that car. Balances are read
 * from the player record and changed through the gateway; either may be null, in which case the
 * operation is skipped. When a purchase falls short, a panel shows what is missing and keeps up to
 * three numbered steps, which are later fired as menu events.
 */
#include "game/template/Drav_MainMenuManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Scenes.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/Assets.h"
#include "game/baglanti/PlayerInfos.h"
#include "game/baglanti/Qorn.h"
#include "game/baglanti/Qorn_Backend.h"
#include "game/template/Drav_ModHandler.h"
#include "game/template/Drav_NetplayLobbyManager.h"
#include "game/template/Drav_OptionsManager.h"
#include "game/template/Drav_PlayerCars.h"
#include "game/template/Drav_PlayerManager.h"
#include "game/template/Drav_Settings.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/interface/Qelv.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/vehicle/vehicle/Qelv_Axle.h"
#include "game/vehicle/vehicle/Qelv_Axles.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Differential.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "game/vehicle/vehicle/Qelv_Stability.h"

#include <algorithm>
#include <cmath>

namespace {

// SpawnPlayer writes the same number as text into its card label, so the two must be changed
// together.
constexpr int CardsPerCar = 7;

// Looked up anew on each use and null without a Qorn, so callers test the result and do not store
// it.
PlayerInfos* Record() {
    Qorn* q = Qorn::Wyl();
    return q ? q->PI : nullptr;
}
Qorn_Backend* Gateway() {
    Qorn* q = Qorn::Wyl();
    return q ? q->OF : nullptr;
}
// This and the small helpers after it accept a reference that is not set and do nothing, so a
// scene may leave out parts of the menu.
void SetText(const vl::Ref<vl::ui::Label>& label, const std::string& text) {
    if (label) label->text = text;
}
void SetActive(const vl::Ref<vl::Entity>& e, bool on) {
    if (e) e->setActive(on);
}
float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
void MoveBar(const vl::Ref<vl::ui::Slider>& bar, float target, float t) {
    if (bar) bar->setValue(Lerp(bar->value(), target, t));
}
void SetBar(const vl::Ref<vl::ui::Slider>& bar, float value) {
    if (bar) bar->setValue(value);
}
// A number outside the list is logged and the picture shown before stays; an image that is not set
// is passed over silently.
void ShowImage(const vl::Ref<vl::ui::Image>& image, const std::vector<std::string>& sprites, int n,
               const char* what, vl::World& world) {
    if (n < 0 || n >= static_cast<int>(sprites.size())) {
        world.log().error(std::string(what) + ": no picture " + std::to_string(n) + " (of " +
                          std::to_string(sprites.size()) + "); nothing shown.");
        return;
    }
    if (image) image->sprite = sprites[static_cast<std::size_t>(n)];
}

} // namespace

Drav_MainMenuManager* Drav_MainMenuManager::Instance() {
    vl::World* world = vl::World::current();
    return world ? world->find<Drav_MainMenuManager>() : nullptr;
}

// Counts the empty places of cars that could not be created as well, so it matches the car list
// and not the number of visible cars.
int Drav_MainMenuManager::CarCount() const {
    return static_cast<int>(instantiatedPlayerCars.size());
}

// The order matters: the stored selection is read and the cars are created before SpawnPlayer,
// which picks from that list by that index.
void Drav_MainMenuManager::onCreated() {
    vl::World& w = world();
    auto settings = Drav_Settings::Instance();
    if (settings) w.clock().setTimeScale(settings->timeScale);
    auto& audio = vl::Audio::of(w);
    audio.setPaused(false);
    // The saved volume wins, then the default of the settings asset, then full volume when there
    // is no asset.
    audio.setVolume(w.settings().getFloat("MasterVolume", settings ? settings->defaultAudioVolume : 1.0f));
    PlayerInfos* record = Record();
    if (record) {
        SetText(currencyText, std::to_string(record->OrtakVeriler.Currency));
        SetText(gemTxt, std::to_string(record->OrtakVeriler.CurrencyGem));
        playerName = record->OrtakVeriler.PlayerName;
        SetText(playerNameText, playerName);
    }
    selectedPlayerCarIndex = Drav_API::GetVehicle();
    CreateCars();
    SpawnPlayer();
    // Without a name the main menu stays closed; SetPlayerName opens it once a name has been
    // accepted.
    if (playerName.empty()) {
        w.log().message("isim yok");
        return;
    }
    OpenMenu(mainMenu);
}

// The handlers capture this component. Their tokens are members, and onDisabled resets them, so a
// disabled menu is not called back.
void Drav_MainMenuManager::onEnabled() {
    coinsChanged_ = Drav_API::add_OnPlayerCoinsChanged([this] { RefreshBalances(); });
    nameChanged_ = Drav_API::add_OnPlayerNameChanged([this] {
        // Without a record the old name is kept and written again.
        if (PlayerInfos* r = Record()) playerName = r->OrtakVeriler.PlayerName;
        SetText(playerNameText, playerName);
    });
}

void Drav_MainMenuManager::onDisabled() {
    coinsChanged_.reset();
    nameChanged_.reset();
}

void Drav_MainMenuManager::onFirstFrame() {
    vl::World& w = world();
    // The quality level is applied only if one was saved, so a first start keeps what is already
    // set.
    if (w.settings().has("QualityLevel") && drav_OptionsManager)
        drav_OptionsManager->SetQualityByLevel2(w.settings().getInt("QualityLevel"));
    GemTxtGuncelle();
    if (PlayerInfos* r = Record()) SetText(playerUserIDtxt, r->userId);
    if (Qorn_Backend* g = Gateway()) g->GonderilecekScoreVarmi();
    CupTxtGuncelle();
}

void Drav_MainMenuManager::RefreshBalances() {
    PlayerInfos* r = Record();
    if (!r) return;
    SetText(currencyText, std::to_string(r->OrtakVeriler.Currency));
    SetText(gemTxt, std::to_string(r->OrtakVeriler.CurrencyGem));
}

// --- Showroom ---

void Drav_MainMenuManager::CreateCars() {
    // Builds one showroom car per entry of the car list, all at the same point. Index i must mean
    // the same car here, in the car list, among the buy markers and in the record's cards.
    auto cars = Drav_PlayerCars::Instance();
    if (!cars) return;
    const vl::Vec3 position = spawnPoint ? spawnPoint->transform().position() : vl::Vec3{};
    const vl::Quat rotation = spawnPoint ? spawnPoint->transform().rotation() : vl::Quat{};
    for (const auto& entry : cars->playerCars) {
        Qelv_CarController* car =
            Qelv::SpawnZunq("Player Cars/" + entry.car, position, rotation, true, false, false);
        if (!car) {
            instantiatedPlayerCars.emplace_back(); // keeps indices in step with the car list
            continue;
        }
        vl::Entity& e = car->entity();
        // A showroom car belongs to no room, so its network view is removed at once.
        if (auto* view = e.get<Qelv_NetworkView>()) world().destroyImmediate(*view);
        instantiatedPlayerCars.push_back(vl::refTo(&e));
        // All cars share one place, so each starts hidden; SpawnPlayer shows the chosen one.
        e.setActive(false);
        if (auto* lights = e.findInChildren<Qelv_Lights>(true)) lights->lowBeamHeadlights = headlightsEnabled;
    }
}

// Creates nothing: it brings the buttons, the lock and the price in line with the selected index,
// then switches the visible car. Each change of selection or ownership in this class ends with a
// call to it.
void Drav_MainMenuManager::SpawnPlayer() {
    const int index = selectedPlayerCarIndex;
    if (Drav_API::IsOwned(index)) {
        SetText(priceText, "");
        SetActive(modCarPanel, true);
        if (selectCarBtn) selectCarBtn->entity().setActive(true);
        if (buyCarBtn) buyCarBtn->entity().setActive(false);
        SetActive(buyukAracLock, false);
    } else {
        SetActive(buyukAracLock, true);
        // 0 means that the free car is still to be had; BuyCar saves 1 under the same key.
        const bool freeTaken = world().settings().getInt("Tutorial") != 0;
        // Before the free car is taken only cars 0 and 1 are offered. After that each car that is
        // not owned can be bought.
        if (freeTaken || index == 0 || index == 1) {
            for (auto& marker : buyCarCards)
                SetActive(marker, false);
            // The marker list may be shorter than the car list, so it has its own range test.
            if (index >= 0 && index < static_cast<int>(buyCarCards.size()))
                SetActive(buyCarCards[static_cast<std::size_t>(index)], true);
            SetText(kacKartGerekli, freeTaken ? "7" : "0");
            if (selectCarBtn) selectCarBtn->entity().setActive(false);
            if (buyCarBtn) buyCarBtn->entity().setActive(true);
            auto cars = Drav_PlayerCars::Instance();
            // With the free car taken, a car priced 5000 shows "5000" and 7 cards. Before that the
            // labels read "Free 1 Car" and 0 cards.
            if (freeTaken && cars && index >= 0 && index < static_cast<int>(cars->playerCars.size()))
                SetText(priceText, std::to_string(cars->playerCars[static_cast<std::size_t>(index)].price));
            else if (!freeTaken)
                SetText(priceText, "Free 1 Car");
        } else {
            world().log().message("Tutorialde baska araba secebildi");
        }
    }
    // All cars go off before one goes on, otherwise two would stand inside each other at the spawn
    // point.
    for (auto& car : instantiatedPlayerCars)
        SetActive(car, false);
    // Cleared first, so that an empty place or a bad index does not leave the previous car here.
    currentPlayerCar = nullptr;
    if (index >= 0 && index < CarCount()) {
        if (auto& car = instantiatedPlayerCars[static_cast<std::size_t>(index)]) {
            car->setActive(true);
            currentPlayerCar = car->get<Drav_PlayerManager>();
            if (auto* manager = Qelv_SceneManager::Instance())
                manager->activePlayerVehicle = vl::refTo(car->get<Qelv_CarController>());
        }
    }
    if (auto* mod = world().find<Drav_ModHandler>()) mod->ChooseClass();
    engineSoundIndex = index;
}

// Wraps round: with 5 cars, 0 goes to 4. An empty list gives -1, which the range tests in
// SpawnPlayer turn away.
void Drav_MainMenuManager::SelectPrevious() {
    selectedPlayerCarIndex = selectedPlayerCarIndex <= 0 ? CarCount() - 1 : selectedPlayerCarIndex - 1;
    SpawnPlayer();
}

// Wraps the other way: with 5 cars, 4 goes to 0.
void Drav_MainMenuManager::SelectNext() {
    selectedPlayerCarIndex = selectedPlayerCarIndex >= CarCount() - 1 ? 0 : selectedPlayerCarIndex + 1;
    SpawnPlayer();
}

// A number outside the list is refused and the present selection stays.
void Drav_MainMenuManager::SelectIstedigimCar(int carNumber) {
    if (carNumber < 0 || carNumber >= CarCount()) {
        world().log().warning("SelectIstedigimCar: no car " + std::to_string(carNumber) + ".");
        return;
    }
    selectedPlayerCarIndex = carNumber;
    SpawnPlayer();
}

// Browsing changes only the index in this menu. This call stores it, and the race scene reads the
// stored value to spawn the car.
void Drav_MainMenuManager::SelectCar() {
    Drav_API::SetVehicle(selectedPlayerCarIndex);
    SpawnPlayer();
}

// Drops the browsing and goes back to the car stored by SelectCar.
void Drav_MainMenuManager::lastSelectedCar() {
    selectedPlayerCarIndex = Drav_API::GetVehicle();
    SpawnPlayer();
}

// Decides in this order: refuse a bad index, skip an owned car, give the free car, sell for coins
// and cards, or open the panel for what is missing.
void Drav_MainMenuManager::BuyCar() {
    PlayerInfos* record = Record();
    Qorn_Backend* gateway = Gateway();
    auto cars = Drav_PlayerCars::Instance();
    const int index = selectedPlayerCarIndex;
    // The index must fit two lists, the car list for the price and the record's kv for the cards.
    if (!record || !gateway || !cars || index < 0 || index >= static_cast<int>(cars->playerCars.size()) ||
        index >= static_cast<int>(record->OrtakVeriler.kv.size())) {
        world().log().error("BuyCar: car " + std::to_string(index) +
                            " is not in the car list or the card list.");
        return;
    }
    if (Drav_API::IsOwned(index)) {
        SpawnPlayer();
        return;
    }
    const bool freeStep = world().settings().getInt("Tutorial") == 0;
    // The free car comes first, so that a rich new player does not pay for it.
    if (!(freeStep && (index == 0 || index == 1))) {
        const int price = cars->playerCars[static_cast<std::size_t>(index)].price;
        // A reference into the record, so the test below sees what the gateway call has done to
        // the count.
        auto& cards = record->OrtakVeriler.kv[static_cast<std::size_t>(index)].kartSayisi;
        const bool coinsEnough = record->OrtakVeriler.Currency >= price;
        if (coinsEnough && cards >= CardsPerCar) {
            const int before = cards;
            // Cards go first and are checked before coins are touched. With 9 cards the count must
            // then be 2; if it is still 9, the purchase stops with nothing charged and nothing
            // unlocked.
            gateway->KartVerisiniDegistir(index, -CardsPerCar);
            if (cards != before - CardsPerCar) {
                world().log().error("BuyCar: the cards could not be taken; nothing charged.");
                return;
            }
            gateway->GoldDegis(-price);
            Drav_API::UnlockCar(index);
            allCarsMenuAcKapat();
            SpawnPlayer();
            return;
        }
        if (!freeStep) {
            // Marker 2 stands for too few cards, 0 for too few coins; when both are short, coins
            // are reported. The only step is 0, which BtnInvoker maps to garageToMenuBack, and -1
            // fills the unused places.
            EksikVarEarnPaneleGit(coinsEnough ? 2 : 0, 0, -1, -1);
            SpawnPlayer();
            return;
        }
    }
    gateway->IntVerisiniKaydet("Tutorial", 1);
    Drav_API::SetVehicle(index);
    if (index == 0 || index == 1) {
        Drav_API::UnlockCar(index);
        allCarsMenuAcKapat();
    }
    SpawnPlayer();
}

// Switches the panel off and on so that whatever it does on becoming active runs again, then
// restores the state it had. A closed panel is therefore closed again when the call returns.
void Drav_MainMenuManager::allCarsMenuAcKapat() {
    if (!allCarsMenu) return;
    const bool was = allCarsMenu->activeSelf();
    allCarsMenu->setActive(false);
    allCarsMenu->setActive(true);
    allCarsMenu->setActive(was);
}

// Closes the listed panels, then opens the one passed in. The argument may be one of those just
// closed, so opening must come last.
void Drav_MainMenuManager::OpenMenu(const Panel& panel) {
    for (const Panel* p : {&mainMenu, &carSelectMenu, &allCarsMenu, &sceneSelectMenu, &selectionMenu,
                           &optionsMenu, &leaderboardMenu, &loadingMenu})
        SetActive(*p, false);
    SetActive(panel, true);
}

void Drav_MainMenuManager::onFrame() {
    UpdateStatBars();
    // The handle is empty until OpenScene stores one; the bar then follows the load until it is
    // done.
    if (async && !async->done && loadingBar) loadingBar->setValue(async->progress);
    // P plays online (the lobby logs in and quick-matches), unless it is typed into a field.
    if (vl::Input::of(world()).keyboard().isDown(vl::Key::P)) {
        const auto fields = world().findAll<vl::ui::TextField>();
        if (std::none_of(fields.begin(), fields.end(),
                         [](const vl::ui::TextField* f) { return f->focused(); }))
            PlayOnline();
    }
}

// Moves the bars towards the values of the visible car. At 60 frames a second t is about 0.05. A
// frame longer than a third of a second is clamped to 1, so a bar lands on its target and does not
// overshoot.
void Drav_MainMenuManager::UpdateStatBars() {
    const float t = Clamp01(world().clock().deltaTime() * 3);
    Qelv_CarController* car = nullptr;
    if (selectedPlayerCarIndex >= 0 && selectedPlayerCarIndex < CarCount())
        if (auto& e = instantiatedPlayerCars[static_cast<std::size_t>(selectedPlayerCarIndex)];
            e && e->activeSelf())
            car = e->get<Qelv_CarController>();
    if (!car) {
        for (auto* bar : {&engine, &handling, &brake, &engineMax, &handlingMax, &brakeMax})
            SetBar(*bar, 0);
        return;
    }
    auto* eng = car->Engine();
    auto* stability = car->Stability();
    auto* axles = car->AxleManager();
    // The brake bar shows the first axle only; with no axles it stays at 0.
    Qelv_Axle* first = axles && !axles->Axles().empty() ? axles->Axles().front() : nullptr;
    auto* diff = car->Differential();
    // Each value is divided by the one that fills the bar: 400 Nm of torque gives 0.5 and 1000 Nm
    // is clamped to 1. A car without the component gets 0 at once, without the glide.
    eng ? MoveBar(engine, Clamp01(eng->maximumTorqueAsNM / 800), t) : SetBar(engine, 0);
    stability ? MoveBar(handling, Clamp01(stability->tractionHelperStrength / 0.6f), t) : SetBar(handling, 0);
    first ? MoveBar(brake, Clamp01(first->maxBrakeTorque / 6000), t) : SetBar(brake, 0);
    // A higher final drive ratio lowers this bar: 2.8 shows veri1 itself, 4.055 shows veri1 minus
    // 0.5, and from 5.31 on it is veri1 minus 1. It is set directly and does not glide.
    SetBar(speed, diff ? veri1 - Clamp01((diff->finalDriveRatio - 2.8f) / 2.51f) : 0);
    // The Max bars show the car with its upgrade levels; a car without an upgrade manager has
    // none to show.
    for (auto* bar : {&engineMax, &handlingMax, &brakeMax, &speedMax})
        SetBar(*bar, 0);
}

// --- Scenes and modes ---

void Drav_MainMenuManager::SelectScene(int sceneIndex) {
    // Stored before the branch, because OpenScene() without an argument reads the scene back from
    // there.
    Drav_API::SetScene(sceneIndex);
    if (Drav_API::IsMultiplayer()) {
        OpenMenu(onlineMenu);
        PlayOnline();
    } else
        OpenScene();
    world().settings().setInt("SelectedLevelIndex", sceneIndex);
}

void Drav_MainMenuManager::OpenScene() {
    OpenScene(Drav_API::GetScene());
}

// Starts the load in the background and keeps its handle, from which onFrame feeds the loading
// bar.
void Drav_MainMenuManager::OpenScene(int sceneIndex) {
    Drav_API::SetScene(sceneIndex);
    async = world().scenes().loadAsync(sceneIndex);
    OpenMenu(loadingMenu);
}

void Drav_MainMenuManager::SelectMode(bool online) {
    Drav_API::SetMultiplayer(online);
}

// Stores the number unchecked; the start routine of the race accepts 0 and 1 and ignores the rest.
void Drav_MainMenuManager::SelectGameType(int gameType) {
    Drav_API::SetGameType(gameType);
}

// --- Small operations ---

void Drav_MainMenuManager::ArabayiSaveleVeGonder() {
    // Saves the customization of the selected car. An empty place in the showroom or a car without
    // a customizer is passed over.
    if (selectedPlayerCarIndex < 0 || selectedPlayerCarIndex >= CarCount()) return;
    if (auto& car = instantiatedPlayerCars[static_cast<std::size_t>(selectedPlayerCarIndex)])
        if (auto* customizer = car->findInChildren<Qelv_Customizer>(true)) customizer->Save();
}

// Three bytes or fewer are refused without a message, so "Ali" fails and "Alim" passes. size()
// counts bytes, not letters. The name label follows through the name-changed handler.
void Drav_MainMenuManager::SetPlayerName(const std::string& text) {
    if (text.size() <= 3) return;
    Drav_API::SetPlayerName(text);
    OpenMenu(mainMenu);
}

void Drav_MainMenuManager::GemTxtGuncelle() {
    if (PlayerInfos* r = Record()) SetText(gemTxt, std::to_string(r->OrtakVeriler.CurrencyGem));
}

void Drav_MainMenuManager::CupTxtGuncelle() {
    if (PlayerInfos* r = Record()) SetText(cupSayisiTxt, std::to_string(r->OrtakVeriler.Cup));
}

// The three values go together: transparency alone would leave an unseen button that still takes
// clicks.
void Drav_MainMenuManager::engineSoundListenerBtnGoster() {
    if (!engineSoundListenerBtn) return;
    engineSoundListenerBtn->setAlpha(1);
    engineSoundListenerBtn->interactable = true;
    engineSoundListenerBtn->blocksPointer = true;
}

void Drav_MainMenuManager::engineSoundListenerBtnGizle() {
    if (!engineSoundListenerBtn) return;
    engineSoundListenerBtn->setAlpha(0);
    engineSoundListenerBtn->interactable = false;
    engineSoundListenerBtn->blocksPointer = false;
}

void Drav_MainMenuManager::AltMenuleriSondur() {
    for (auto& focus : AltMenuFocus)
        SetActive(focus, false);
}

void Drav_MainMenuManager::Quit() {
    world().quit();
}

// Clears all local settings, among them the tutorial mark, the volume and the quality level, then
// reloads the scene so that the menu is built again from defaults.
void Drav_MainMenuManager::DeleteLocalPrefs() {
    world().settings().removeAll();
    world().scenes().load(world().scenes().activeIndex());
}

// --- Grants and the reward popup ---

void Drav_MainMenuManager::AddMoney(int amount) {
    if (Qorn_Backend* g = Gateway()) g->GoldDegis(amount);
    YouGotSomethingCoin(amount, 0, 0, 0);
}

void Drav_MainMenuManager::AddGem(int amount) {
    if (Qorn_Backend* g = Gateway()) g->GemDegis(amount);
    YouGotSomethingCoin(0, amount, 0, 0);
}

// Unlike coins, gems and chests, cups open no popup; the label is read again from the record after
// the change.
void Drav_MainMenuManager::AddCup(int amount) {
    if (Qorn_Backend* g = Gateway()) g->CupDegis(amount);
    CupTxtGuncelle();
}

void Drav_MainMenuManager::AddChest(int kind, int amount) {
    if (Qorn_Backend* g = Gateway()) g->ChestVerisiniDegistir(kind, amount);
    YouGotSomethingCoin(0, 0, amount, kind);
}

void Drav_MainMenuManager::AddKutu0(int amount) {
    AddChest(0, amount);
}
void Drav_MainMenuManager::AddKutu1(int amount) {
    AddChest(1, amount);
}
void Drav_MainMenuManager::AddKutu2(int amount) {
    AddChest(2, amount);
}

// Shows one kind of reward, the first positive amount in the order coins, gems, chests. A call
// with 500 coins and 20 gems shows only +500, so each kind needs a call of its own.
void Drav_MainMenuManager::YouGotSomethingCoin(int coins, int gems, int chests, int chestKind) {
    SetActive(youGotSomethingPNL, true);
    if (coins > 0) {
        SetText(youGotCoinMiktar, "+" + std::to_string(coins));
        SetActive(youGotCoin, true);
    } else if (gems > 0) {
        SetText(youGotGemMiktar, "+" + std::to_string(gems));
        SetActive(youGotGem, true);
    } else if (chests > 0) {
        SetActive(youGotChest, true);
        // The position in the table is the chest kind: AddKutu2(3) writes +3 on the third label
        // and opens the third panel. A kind outside 0 to 2 shows the chest panel without an
        // amount.
        const std::array<std::pair<Text*, Panel*>, 3> kinds{{{&youGotChest0Miktar, &youGotChest0},
                                                             {&youGotChest1Miktar, &youGotChest1},
                                                             {&youGotChest2Miktar, &youGotChest2}}};
        if (chestKind >= 0 && chestKind < 3) {
            SetText(*kinds[static_cast<std::size_t>(chestKind)].first, "+" + std::to_string(chests));
            SetActive(*kinds[static_cast<std::size_t>(chestKind)].second, true);
        }
    }
}

// Closes the inner panels too. YouGotSomethingCoin only switches panels on, so one left open would
// show up beside the next reward.
void Drav_MainMenuManager::youGotSomethingKapat() {
    for (const Panel* p : {&youGotSomethingPNL, &youGotCoin, &youGotGem, &youGotChest, &youGotChest0,
                           &youGotChest1, &youGotChest2})
        SetActive(*p, false);
}

// True means that the price was passed to the gateway as a charge. False means no record or
// gateway, a negative price, or too little money, and only the last opens the missing-item panel.
// A balance equal to the price is enough.
bool Drav_MainMenuManager::Spend(bool gems, int price, std::array<int, 3> steps) {
    PlayerInfos* r = Record();
    Qorn_Backend* g = Gateway();
    if (!r || !g) return false;
    // A negative price would pass the balance test and, negated below, add money: -50 would become
    // a change of +50.
    if (price < 0) {
        world().log().error("Spend: a negative price " + std::to_string(price) + " is refused.");
        return false;
    }
    auto& balance = gems ? r->OrtakVeriler.CurrencyGem : r->OrtakVeriler.Currency;
    if (balance < price) {
        EksikVarEarnPaneleGit(gems ? 1 : 0, steps[0], steps[1], steps[2]);
        return false;
    }
    gems ? g->GemDegis(-price) : g->GoldDegis(-price);
    return true;
}

// --- Missing-item panel ---

void Drav_MainMenuManager::EksikVarEarnPaneleGit(int missingItem, int step1, int step2, int step3) {
    // Kept until siraylaBtnInvoklat fires them, so a later call replaces steps that have not been
    // used.
    invokeNolar = {step1, step2, step3};
    for (auto& marker : eksikUrunler)
        SetActive(marker, false);
    // An unknown item is logged and no marker is shown, but the panel still opens and the steps
    // stay usable.
    if (missingItem >= 0 && missingItem < static_cast<int>(eksikUrunler.size()))
        SetActive(eksikUrunler[static_cast<std::size_t>(missingItem)], true);
    else
        world().log().error("EksikVarEarnPaneleGit: no marker for missing item " +
                            std::to_string(missingItem) + ".");
    SetActive(eksikVarPanel, true);
}

// Fires the stored steps in order. After a failed car purchase they are 0, -1, -1, so only the
// first one does anything.
void Drav_MainMenuManager::siraylaBtnInvoklat() {
    const auto steps = invokeNolar; // an event may open the panel again and store new steps
    for (int step : steps)
        BtnInvoker(step);
}

// The place in this table is the step number that callers pass, from 0 for garageToMenuBack to 9
// for backSpoilers. Append new events at the end, as an insertion would shift the numbers already
// in use. Numbers outside the table are ignored, which is how -1 means no step.
void Drav_MainMenuManager::BtnInvoker(int step) {
    const std::array<vl::ActionList*, 10> events{
        &garageToMenuBack, &customizeReady,   &backBodykits, &backColors, &backWheels,
        &backUpgrades,     &backDecalZoneSec, &backDecalSec, &backNeons,  &backSpoilers};
    if (step >= 0 && step < static_cast<int>(events.size())) events[static_cast<std::size_t>(step)]->fire();
}

// --- Crew and leaderboard pass-throughs ---

void Drav_MainMenuManager::CheckCrewInfo_() {
    // The crew and rank calls hand over to the gateway and do nothing without one.
    if (Qorn_Backend* g = Gateway()) g->CheckCrewInfo();
}
void Drav_MainMenuManager::LeaveCrewOrCancelApplications_() {
    if (Qorn_Backend* g = Gateway()) g->LeaveCrewOrCancelApplications();
}
void Drav_MainMenuManager::ListCrewMembersAndApplications_() {
    if (Qorn_Backend* g = Gateway()) g->ListCrewMembersAndApplications();
}
void Drav_MainMenuManager::JoinCrew_() {
    // When there is no input field, an empty name is passed on.
    if (Qorn_Backend* g = Gateway())
        g->JoinCrew(enterCrewNameJoin ? enterCrewNameJoin->text() : std::string{});
}
void Drav_MainMenuManager::CreateCrew_() {
    // Sends the logo and frame last chosen with the arrow methods below.
    if (Qorn_Backend* g = Gateway())
        g->CreateCrew(enterCrewNameCreate ? enterCrewNameCreate->text() : std::string{}, LogoNo, FrameNo);
}
void Drav_MainMenuManager::UpdateCupRankUI() {
    if (Qorn_Backend* g = Gateway()) g->UpdatePlayerCupRankUI();
}
void Drav_MainMenuManager::UpdateCrewRankUI() {
    if (Qorn_Backend* g = Gateway()) g->UpdateUpdateCrewRankUI();
}

// This method and frameYerlestir draw on the images of an existing crew; the two Create variants
// draw on those of the creation form. All four take their pictures from the record's lists.
void Drav_MainMenuManager::logoYerlestir(int n) {
    if (PlayerInfos* r = Record()) ShowImage(LogoIMG, r->LogoSprt, n, "logoYerlestir", world());
}
void Drav_MainMenuManager::frameYerlestir(int n) {
    if (PlayerInfos* r = Record()) ShowImage(FrameIMG, r->FrameSprt, n, "frameYerlestir", world());
}
void Drav_MainMenuManager::logoYerlestirCreate(int n) {
    if (PlayerInfos* r = Record()) ShowImage(LogoIMGcreate, r->LogoSprt, n, "logoYerlestirCreate", world());
}
void Drav_MainMenuManager::frameYerlestirCreate(int n) {
    if (PlayerInfos* r = Record())
        ShowImage(FrameIMGcreate, r->FrameSprt, n, "frameYerlestirCreate", world());
}

namespace {
// Stops at the ends and does not wrap: with 5 pictures 4 + 1 stays 4, and 0 - 1 stays 0. For an
// empty list max keeps the upper bound at 0, since std::clamp needs a range that is not reversed;
// ShowImage then logs that there is no picture 0.
int Step(int value, int by, std::size_t count) {
    const int last = std::max(0, static_cast<int>(count) - 1);
    return std::clamp(value + by, 0, last);
}
} // namespace

void Drav_MainMenuManager::ileriLogoCreate() {
    // The assignment inside the argument stores the new number, so the picture shown and the
    // number sent by CreateCrew_ stay the same.
    if (PlayerInfos* r = Record()) logoYerlestirCreate(LogoNo = Step(LogoNo, 1, r->LogoSprt.size()));
}
void Drav_MainMenuManager::geriLogoCreate() {
    if (PlayerInfos* r = Record()) logoYerlestirCreate(LogoNo = Step(LogoNo, -1, r->LogoSprt.size()));
}
void Drav_MainMenuManager::ileriFrameCreate() {
    if (PlayerInfos* r = Record()) frameYerlestirCreate(FrameNo = Step(FrameNo, 1, r->FrameSprt.size()));
}
void Drav_MainMenuManager::geriFrameCreate() {
    if (PlayerInfos* r = Record()) frameYerlestirCreate(FrameNo = Step(FrameNo, -1, r->FrameSprt.size()));
}

void Drav_MainMenuManager::CrewPaneliKapat() {
    crewPaneliKapat.fire();
}

// -1 means an empty location: the picture is hidden and the add label shown, and any other index
// does the reverse. The two lists are tested separately because their lengths may differ.
void Drav_MainMenuManager::ShowWornSticker(int location, int decalIndex) {
    if (location < 0) return;
    const auto at = static_cast<std::size_t>(location);
    if (at < GiyilmisStickerIMG.size())
        if (auto* image = GiyilmisStickerIMG[at].get()) image->entity().setActive(decalIndex != -1);
    if (at < stickerEkleTxt.size())
        if (auto* label = stickerEkleTxt[at].get()) label->entity().setActive(decalIndex == -1);
}

// Reached from the P key and from SelectScene; without a lobby it does nothing.
void Drav_MainMenuManager::PlayOnline() {
    if (auto* l = lobby.get()) l->LoginButton();
}
