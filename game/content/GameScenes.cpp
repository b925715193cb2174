/*
 * Registers the game's scenes and builds the content of the main menu and the tutorial in code.
 * BuildMainMenu starts with an inactive hub, creates the panels and widgets, and links the hub,
 * quests, adverts, chests and plate to them and to one another. The hub is activated only when its
 * last reference, the lobby, is set. Button callbacks call straight into these components through
 * captured C++ references, so a component must live as long as the buttons that use it.
 */
#include "game/content/GameScenes.h"

#include "engine/device/Device.h"
#include "engine/net/NetObject.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Widgets.h"
#include "game/content/InitScene.h"
#include "game/content/RaceScene.h"
#include "game/root/AdsManagerMenu.h"
#include "game/root/ChestAcici.h"
#include "game/root/ChestManager.h"
#include "game/root/DailyRewardManager.h"
#include "game/root/FlagManagerMenu.h"
#include "game/root/MenuPlakaManager.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_MainMenuCanvas.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/template/Drav_ModHandler.h"
#include "game/template/Drav_NetplayLobbyManager.h"
#include "game/template/Drav_OptionsManager.h"
#include "game/template/Drav_PlayerCars.h"

#include <functional>

namespace {

// Layout helpers for the menu builder. It holds the scene by reference, so it is for use during
// the build only; the button callbacks capture the components they call, not this object.
struct Ui {
    vl::Scene& scene;
    // The other helpers create their entities through this one, so their widgets get a Rect, a
    // parent, a position and a size in the same way.
    vl::Entity& at(const std::string& name, vl::Entity& parent, vl::Vec2 pos, vl::Vec2 size = {160, 36}) {
        vl::Entity& e = scene.createEntity(name, &parent);
        auto& r = e.add<vl::ui::Rect>();
        r.setAnchoredPosition(pos);
        r.setSizeOffset(size);
        return e;
    }
    // Panels share one 1280 by 720 layout, and the positions given to their children are offsets
    // within it. A hidden panel is just inactive: its children are still created and can be linked
    // as usual.
    vl::Ref<vl::Entity> panel(const std::string& name, vl::Entity& parent, bool visible = true) {
        vl::Entity& e = at(name, parent, {0, 0}, {1280, 720});
        e.setActive(visible);
        return vl::refTo(&e);
    }
    vl::Ref<vl::ui::Label> label(const std::string& name, vl::Entity& parent, vl::Vec2 pos,
                                 std::string text = {}) {
        auto& l = at(name, parent, pos).add<vl::ui::Label>();
        l.text = std::move(text);
        return vl::refTo(&l);
    }
    // The image and the button share an entity, while the caption is a label on a child named
    // "Text". The returned reference is to the button component; callers that need the entity go
    // through entity().
    vl::Ref<vl::ui::Button> button(const std::string& name, vl::Entity& parent, vl::Vec2 pos,
                                   const char* caption, std::function<void()> onClick) {
        vl::Entity& e = at(name, parent, pos);
        e.add<vl::ui::Image>();
        auto& b = e.add<vl::ui::Button>();
        label("Text", e, {0, 0}, caption);
        b.clicked.subscribe(std::move(onClick));
        return vl::refTo(&b);
    }
};

} // namespace

void GameScenes::Register(vl::World& world) {
    // Build indices follow the order of these calls. A scene inserted before the race would shift
    // the race's index, while the Play button goes by raceSceneIndex, so the two have to be kept
    // in step.
    world.scenes().add(std::string(InitScene::name), InitScene::Build);
    world.scenes().add("Main Menu", BuildMainMenu);
    world.scenes().add(std::string(RaceScene::name), RaceScene::Build);
    // This has to be done before a scene is loaded, because the menu's showroom uses the race's
    // car templates too.
    RaceScene::RegisterContent(world);
    world.scenes().add("Tutorial", BuildTutorial);
}

void GameScenes::BuildMainMenu(vl::Scene& scene) {
    vl::World& world = scene.world();
    vl::Entity& spawn = scene.createEntity("SpawnPoint");

    vl::Entity& canvas = scene.createEntity("Canvas");
    canvas.add<vl::ui::Surface>();
    canvas.add<Drav_MainMenuCanvas>();
    Ui ui{scene};

    // The hub is made inactive so that every reference is set before its creation hook runs.
    vl::Entity& hubEntity = scene.createEntity("MainMenuManager");
    // An entity added to the hub's wiring later must also be linked between this line and the one
    // that activates the hub.
    hubEntity.setActive(false);
    auto& hub = hubEntity.add<Drav_MainMenuManager>();
    auto& options = scene.createEntity("OptionsManager").add<Drav_OptionsManager>();
    scene.createEntity("ModHandler").add<Drav_ModHandler>();
    hub.drav_OptionsManager = vl::refTo(&options);
    hub.spawnPoint = vl::refTo(&spawn);

    // The bar across the top: balances, name, cups and user id.
    vl::Entity& top = *ui.panel("TopBar", canvas);
    hub.currencyText = ui.label("Coins", top, {-500, 320});
    hub.gemTxt = ui.label("Gems", top, {-320, 320});
    hub.cupSayisiTxt = ui.label("Cups", top, {-140, 320});
    hub.playerNameText = ui.label("PlayerName", top, {300, 320});
    hub.playerUserIDtxt = ui.label("UserId", top, {500, 320});

    // The main, online and loading panels start hidden and nothing in this builder shows them; the
    // hub gets the references with which to do so.
    hub.mainMenu = ui.panel("MainMenu", canvas, false);
    vl::Entity& main = *hub.mainMenu;
    hub.priceText = ui.label("Price", main, {0, -200});
    hub.kacKartGerekli = ui.label("CardsNeeded", main, {0, -240});
    hub.buyukAracLock = vl::refTo(&ui.at("Lock", main, {0, -160}));
    ui.label("Text", *hub.buyukAracLock, {0, 0}, "Locked");
    hub.modCarPanel = vl::refTo(&ui.at("Garage", main, {400, -280}));
    ui.button("Previous", main, {-400, 0}, "<", [&hub] { hub.SelectPrevious(); });
    ui.button("Next", main, {400, 0}, ">", [&hub] { hub.SelectNext(); });
    // Select and Buy occupy the same spot, {0, -280}, so with both visible one would cover the
    // other.
    hub.selectCarBtn = ui.button("SelectCar", main, {0, -280}, "Select", [&hub] { hub.SelectCar(); });
    hub.buyCarBtn = ui.button("BuyCar", main, {0, -280}, "Buy", [&hub] { hub.BuyCar(); });
    const char* bars[] = {"Engine", "Handling", "Brake", "Speed"};
    // Pointers to the hub's fields let one loop fill eight sliders. Both arrays must keep the
    // order of the captions above: i = 2 is Brake, with its slider at y = 200 - 80 = 120 and its
    // maximum at 185 - 80 = 105.
    vl::Ref<vl::ui::Slider>* barRefs[] = {&hub.engine, &hub.handling, &hub.brake, &hub.speed};
    vl::Ref<vl::ui::Slider>* maxRefs[] = {&hub.engineMax, &hub.handlingMax, &hub.brakeMax, &hub.speedMax};
    for (int i = 0; i < 4; ++i) {
        *barRefs[i] = vl::refTo(&ui.at(bars[i], main, {-500, 200.0f - 40 * i}).add<vl::ui::Slider>());
        *maxRefs[i] = vl::refTo(
            &ui.at(std::string(bars[i]) + "Max", main, {-500, 185.0f - 40 * i}).add<vl::ui::Slider>());
    }
    hub.veri1 = 1;
    // The multiplayer flag is set first, so that it already holds when SelectScene runs.
    ui.button("Play", main, {500, -280}, "Play", [&hub] {
        Drav_API::SetMultiplayer(true);
        hub.SelectScene(Drav_NetplayLobbyManager::raceSceneIndex);
    });

    hub.onlineMenu = ui.panel("OnlineMenu", canvas, false);
    ui.label("Text", *hub.onlineMenu, {0, 0}, "Looking for a room...");
    hub.loadingMenu = ui.panel("LoadingMenu", canvas, false);
    hub.loadingBar = vl::refTo(&ui.at("LoadingBar", *hub.loadingMenu, {0, 0}).add<vl::ui::Slider>());

    // Reward popup.
    hub.youGotSomethingPNL = ui.panel("YouGotSomething", canvas, false);
    vl::Entity& pop = *hub.youGotSomethingPNL;
    hub.youGotCoin = vl::refTo(&ui.at("Coin", pop, {0, 40}));
    hub.youGotCoinMiktar = ui.label("Amount", *hub.youGotCoin, {0, 0});
    hub.youGotGem = vl::refTo(&ui.at("Gem", pop, {0, 0}));
    hub.youGotGemMiktar = ui.label("Amount", *hub.youGotGem, {0, 0});
    hub.youGotChest = vl::refTo(&ui.at("Chest", pop, {0, -40}));
    // Position in these two arrays is the chest number, so entry i of both must belong to the same
    // kind of chest.
    vl::Ref<vl::Entity>* chestIcons[] = {&hub.youGotChest0, &hub.youGotChest1, &hub.youGotChest2};
    vl::Ref<vl::ui::Label>* chestAmounts[] = {&hub.youGotChest0Miktar, &hub.youGotChest1Miktar,
                                              &hub.youGotChest2Miktar};
    // The icons stand at x = -100, 0 and 100. Each amount label is a child of its icon, so it
    // appears and disappears with it.
    for (int i = 0; i < 3; ++i) {
        *chestIcons[i] =
            vl::refTo(&ui.at("Chest" + std::to_string(i), *hub.youGotChest, {-100.0f + 100 * i, 0}));
        (*chestIcons[i])->setActive(false);
        *chestAmounts[i] = ui.label("Amount", **chestIcons[i], {0, 0});
    }
    // The three reward parts start hidden inside a popup that is hidden as well. A chest icon
    // therefore shows only when the icon, the chest part and the popup are all active.
    for (auto* e : {&hub.youGotCoin, &hub.youGotGem, &hub.youGotChest})
        (*e)->setActive(false);
    ui.button("Close", pop, {0, -120}, "OK", [&hub] { hub.youGotSomethingKapat(); });

    // Missing-item panel.
    hub.eksikVarPanel = ui.panel("EksikVarPanel", canvas, false);
    // The order of these captions fixes what an index into eksikUrunler means: 0 is coins, 1 gems
    // and 2 cards. The markers share one position.
    const char* missing[] = {"Not enough coins", "Not enough gems", "Not enough cards"};
    for (int i = 0; i < 3; ++i) {
        auto marker = vl::refTo(&ui.at("Missing" + std::to_string(i), *hub.eksikVarPanel, {0, 40}));
        ui.label("Text", *marker, {0, 0}, missing[i]);
        hub.eksikUrunler.push_back(marker);
    }
    ui.button("GoAndEarn", *hub.eksikVarPanel, {0, -60}, "Go and earn", [&hub] {
        hub.siraylaBtnInvoklat();
        hub.eksikVarPanel->setActive(false);
    });

    // Quests.
    vl::Entity& questPanel = *ui.panel("Quests", canvas, true);
    auto& quests = ui.at("MissionsMenu", questPanel, {0, 0}).add<MissionsMenu>();
    hub.missionsMenu = vl::refTo(&quests);
    quests.drav_MainMenuManager = vl::refTo(&hub);
    // Row i takes its name from Kinds[i] and its widgets go into RowOf(i), so both must use the
    // same order. The rows step down by 45, from y = 250 to y = -20.
    for (int i = 0; i < 7; ++i) {
        const auto& kind = MissionsMenu::Kinds[static_cast<std::size_t>(i)];
        auto& row = quests.RowOf(i);
        row.panel = vl::refTo(&ui.at(std::string(kind.name), questPanel, {350, 250.0f - 45 * i}, {400, 40}));
        ui.label("Name", *row.panel, {-150, 0}, std::string(kind.name));
        row.slider = vl::refTo(&ui.at("Slider", *row.panel, {0, 0}).add<vl::ui::Slider>());
        row.currentAndHedefTxt = ui.label("Progress", *row.panel, {0, 0});
        row.odulTxt = ui.label("Reward", *row.panel, {100, 0});
        // The claim callback outlives this loop, so it captures its own copy of the name. A claim
        // thus names its quest and does not depend on the row number.
        const std::string name(kind.name);
        row.odulAlBtn =
            ui.button("Claim", *row.panel, {170, 0}, "Claim", [&quests, name] { quests.OdulAl(name); });
        row.finishParlatmasi = vl::refTo(&ui.at("Done", *row.panel, {-190, 0}, {10, 10}));
    }
    // The four balls stand in a row at x = 250, 280, 310 and 340, stored in that order.
    for (int i = 0; i < 4; ++i)
        quests.buyukOdulBalls[static_cast<std::size_t>(i)] =
            vl::refTo(&ui.at("Ball" + std::to_string(i), questPanel, {250.0f + 30 * i, -80}, {20, 20})
                           .add<vl::ui::Image>());
    quests.collectBtn = ui.button("GrandPrize", questPanel, {450, -80}, "Grand prize",
                                  [&quests] { quests.collectBuyukOdul(); });

    // Advert ladders.
    auto& ads = ui.at("AdsManagerMenu", canvas, {0, 0}).add<AdsManagerMenu>();
    ads.drav_MainMenuManager = vl::refTo(&hub);
    ads.missionsMenu = vl::refTo(&quests);
    // Captions only: the reward itself is chosen by the step number passed on below, so a changed
    // text does not change what is given.
    const char* goldSteps[] = {"4000", "8000", "12000", "Elite chest"};
    const char* gemSteps[] = {"4 gems", "8 gems", "12 gems", "Elite chest"};
    for (int i = 0; i < 4; ++i) {
        for (int ladder = 0; ladder < 2; ++ladder) {
            // Numbers both ladders in one range: gold steps are 0 to 3 and gem steps 4 to 7. The
            // third gem step, for example, is 1 * 4 + 2 = 6.
            const int no = ladder * 4 + i;
            auto button = ui.button((ladder ? "GemAd" : "GoldAd") + std::to_string(i), ads.entity(),
                                    {-550.0f + 120 * i, -200.0f - 45 * ladder},
                                    ladder ? gemSteps[i] : goldSteps[i], [&ads, &world, no] {
                                        // OdulVer takes no argument, so the step number has to be
                                        // stored before the advert is shown.
                                        ads.VerilecekOdulNoDegistir(no);
                                        // The advert can end after the menu has been unloaded. Its
                                        // callback therefore holds a Ref and tests it before use,
                                        // where the button itself can use a plain reference.
                                        auto adsRef = vl::refTo(&ads);
                                        vl::Device::of(world).adverts->showRewarded([adsRef] {
                                            if (adsRef) adsRef->OdulVer();
                                        });
                                    });
            auto& group = button->entity().add<vl::ui::Group>();
            (ladder ? ads.gemReklamBtns : ads.goldReklamBtns)[static_cast<std::size_t>(i)] =
                vl::refTo(&group);
        }
    }

    // Chests.
    vl::Entity& chestArea = *ui.panel("ChestPanel", canvas, true);
    auto& chests = ui.at("ChestManager", chestArea, {0, 0}).add<ChestManager>();
    auto& opener = scene.createEntity("ChestAcici").add<ChestAcici>();
    opener.drav_MainMenuManager = vl::refTo(&hub);
    opener.chestPanel = vl::refTo(&chestArea);
    opener.canvasTransform = vl::refTo(&ui.at("Cards", canvas, {0, 0}));
    opener.collectionPoint = vl::refTo(&ui.at("CollectionPoint", canvas, {-500, 300}));
    vl::Entity& cardTemplates = ui.at("CardTemplates", canvas, {0, 0});
    // The cards stay active themselves but are hidden by this inactive parent, so they serve as
    // templates without showing on the canvas.
    cardTemplates.setActive(false);
    // Without a Drav_PlayerCars instance no cards are made and cardUI stays empty. Otherwise the
    // cards follow the order of playerCars, and each entity is named after its car, such as the
    // car's name plus "Card".
    if (auto cars = Drav_PlayerCars::Instance())
        for (const auto& entry : cars->playerCars) {
            vl::Entity& card = ui.at(entry.car + "Card", cardTemplates, {0, 0}, {120, 170});
            card.add<vl::ui::Image>();
            ui.label("Name", card, {0, 0}, entry.car);
            opener.cardUI.push_back(vl::refTo(&card));
        }
    // The index is the chest kind throughout: it picks the caption, the count label, the open
    // button and the argument of kutuyuGetir, so Legend is 2 in all of them.
    const char* kinds[] = {"Basic", "Elite", "Legend"};
    vl::Ref<vl::ui::Label>* counts[] = {&chests.BasitChestSayisi, &chests.EliteChestSayisi,
                                        &chests.LegendChestSayisi};
    vl::Ref<vl::Entity>* opens[] = {&chests.BasitChesAcmaBtn, &chests.EliteChesAcmaBtn,
                                    &chests.LegendChesAcmaBtn};
    for (int i = 0; i < 3; ++i) {
        *counts[i] = ui.label(std::string(kinds[i]) + "Count", chestArea, {-550.0f + 150 * i, -320});
        *opens[i] = vl::refTo(&ui.button(std::string(kinds[i]) + "Open", chestArea, {-550.0f + 150 * i, -280},
                                         kinds[i], [&opener, i] { opener.kutuyuGetir(i); })
                                   ->entity());
    }
    auto& tap = ui.at("TapToOpen", canvas, {0, -100});
    opener.tiklaKutuAcPanel = vl::refTo(&tap.add<vl::ui::Group>());
    // Alpha 0 hides the prompt while its entity stays active, so raising the alpha is enough to
    // show it. The Collect group below works the same way.
    opener.tiklaKutuAcPanel->setAlpha(0);
    ui.button("Tap", tap, {0, 0}, "Open", [&opener] { opener.gecikmeliKutuAc(); });
    auto& collect = ui.at("Collect", canvas, {0, -160});
    opener.collectBtn = vl::refTo(&collect.add<vl::ui::Group>());
    opener.collectBtn->setAlpha(0);
    ui.button("Collect", collect, {0, 0}, "Collect", [&opener] { opener.oduluAlVeKapat(); });

    // Daily gift, plate and flag.
    auto& daily = scene.createEntity("DailyRewardManager").add<DailyRewardManager>();
    auto& plate = scene.createEntity("MenuPlakaManager").add<MenuPlakaManager>();
    plate.drav_MainMenuManager = vl::refTo(&hub);
    plate.plakaShowTxt = ui.label("Plate", top, {100, 320});
    // The input belongs to the main panel and the plate text to the top bar, so hiding the main
    // menu hides the input but leaves the plate showing.
    plate.plakaGirmeInput = vl::refTo(&ui.at("PlateInput", main, {400, 200}).add<vl::ui::TextField>());
    ui.button("ChangePlate", main, {400, 160}, "Plate (100 gems)", [&plate] { plate.ChangePlate(); });
    scene.createEntity("FlagManagerMenu").add<FlagManagerMenu>();
    (void)daily;

    // The online lobby, on the menu's network view for the kick call.
    vl::Entity& lobby = scene.createEntity("Drav_NetplayLobbyManager");
    // The view goes on before the lobby manager, so it is already on the entity when that
    // component is created.
    vl::net::NetObject::attachSceneView(lobby, lobbyViewId);
    hub.lobby = vl::refTo(&lobby.add<Drav_NetplayLobbyManager>());

    // Creation hooks held back by the inactive entity run from here on, so no hub reference may be
    // set later than this.
    hubEntity.setActive(true);
    // A player who has never had quests gets a first set.
    if (!world.settings().has("HedefDestruction")) quests.GorevleriResetle();
}

void GameScenes::BuildTutorial(vl::Scene& scene) {
    scene.createEntity("Tutorial");
    scene.world().log().message("Tutorial: the first-run drive starts.");
}
