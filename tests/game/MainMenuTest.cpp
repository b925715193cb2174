// The main menu against the embedded backend: a signed-in guest in the real "Main Menu" scene.
#include "GameClient.h"
#include "game/root/AdsManagerMenu.h"
#include "game/root/ChestAcici.h"
#include "game/root/MenuPlakaManager.h"
#include "game/root/MissionsMenu.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/template/Drav_PlayerCars.h"

#include <gtest/gtest.h>

namespace vl::test {
namespace {

// Puts a signed-in guest into the main menu and calls the handlers of its managers directly,
// without going through buttons. Results are read back from three places: the player record, the
// local settings and the active state of the panels. Balances are set through the gateway, so the
// menu sees the same changes as in play. Every test starts from a fresh backend and client folder.
class MainMenu : public ::testing::Test {
protected:
    MainMenu() : host_(BackendKind::Embedded, dir_.file("backend"), {}, {}, writeTestRules(dir_)) {
        game_ = std::make_unique<GameClient>(host_, dir_.file("client"));
        EXPECT_TRUE(game_->signInAsGuest("Ada"));
        // The scope makes this world the current one, which the Instance() calls without a world
        // argument rely on, here and in the tests.
        scope_.emplace(game_->world());
        game_->world().scenes().loadNow("Main Menu");
        game_->frame();
        hub_ = Drav_MainMenuManager::Instance();
    }
    PlayerInfos::PlayerInfosData& d() { return game_->record().OrtakVeriler; }
    LocalSettings& local() { return game_->world().settings(); }
    bool panelShowsItem(int item) {
        // Both the panel and the item's own entry must be active. The tests use item 0 for missing
        // coins, 1 for missing gems and 2 for missing cards.
        return hub_->eksikVarPanel->activeSelf() &&
               hub_->eksikUrunler[static_cast<std::size_t>(item)]->activeSelf();
    }
    // GoldDegis takes a difference, not a balance: from 2000, setCoins(5000) passes +3000. Setting
    // a lower balance therefore passes a negative amount, as spending does.
    void setCoins(int coins) { game_->gateway().GoldDegis(coins - d().Currency); }

    TempDir dir_;
    BackendHost host_;
    std::unique_ptr<GameClient> game_;
    // Declared after game_ so that it is destroyed first, while its world still exists.
    std::optional<World::Scope> scope_;
    Drav_MainMenuManager* hub_ = nullptr;
};

TEST_F(MainMenu, ShowsTheBalancesAndEveryCarOfTheList) {
    ASSERT_TRUE(hub_);
    EXPECT_EQ(hub_->currencyText->text, "2000");
    EXPECT_EQ(hub_->instantiatedPlayerCars.size(), 14u);
    EXPECT_TRUE(hub_->mainMenu->activeSelf());
    // The selection wraps at both ends: one step back from 0 gives 13, the last of 14 cars, and
    // one step on gives 0 again.
    hub_->SelectPrevious();
    EXPECT_EQ(hub_->selectedPlayerCarIndex, 13);
    hub_->SelectNext();
    EXPECT_EQ(hub_->selectedPlayerCarIndex, 0);
}

TEST_F(MainMenu, ANewPlayerTakesTheFreeCarEvenWhenRich) {
    setCoins(100000);
    // Zeroed first so that the change of 9 leaves exactly nine cards, whatever the new account was
    // given.
    d().kv[1].kartSayisi = 0;
    game_->gateway().KartVerisiniDegistir(1, 9);
    hub_->SelectIstedigimCar(1);
    EXPECT_EQ(hub_->priceText->text, "Free 1 Car");
    hub_->BuyCar();
    EXPECT_TRUE(Drav_API::IsOwned(1));
    // The free car takes neither coins nor cards, even though nine cards are more than the seven a
    // purchase uses.
    EXPECT_EQ(d().Currency, 100000);
    EXPECT_EQ(d().kv[1].kartSayisi, 9);
    EXPECT_EQ(local().getInt("Tutorial"), 1);
    EXPECT_EQ(Drav_API::GetVehicle(), 1);
}

TEST_F(MainMenu, ACarIsBoughtForItsPriceAndSevenCardsOrOpensTheMissingPanel) {
    // With Tutorial at 1 the free car is already used up, so BuyCar takes the paid path.
    game_->gateway().IntVerisiniKaydet("Tutorial", 1);
    auto cars = Drav_PlayerCars::Instance();
    const int price = cars->playerCars[3].price;
    hub_->SelectIstedigimCar(3);
    setCoins(price);
    // Brings the count to exactly six, one short, while the coins match the price; cards are then
    // the only shortage.
    game_->gateway().KartVerisiniDegistir(3, 6 - d().kv[3].kartSayisi);
    hub_->BuyCar();
    EXPECT_TRUE(panelShowsItem(2));
    EXPECT_FALSE(Drav_API::IsOwned(3));
    setCoins(price - 1);
    // Six and three make nine cards, so now only the coins are short, by one.
    game_->gateway().KartVerisiniDegistir(3, 3);
    hub_->BuyCar();
    EXPECT_TRUE(panelShowsItem(0));
    // Item 0 fills the first slot and the others hold -1, so the card shortage of the first
    // attempt does not linger.
    EXPECT_EQ(hub_->invokeNolar, (std::array<int, 3>{0, -1, -1}));
    setCoins(price);
    // The difference is negative here: 7 - 9 = -2 leaves exactly seven cards, which the purchase
    // then uses up with all the coins.
    game_->gateway().KartVerisiniDegistir(3, 7 - d().kv[3].kartSayisi);
    hub_->BuyCar();
    EXPECT_TRUE(Drav_API::IsOwned(3));
    EXPECT_EQ(d().Currency, 0);
    EXPECT_EQ(d().kv[3].kartSayisi, 0);
}

TEST_F(MainMenu, PopupShowsTheFirstPositiveRewardOnly) {
    // Coins and gems are both positive, but only the coin popup opens, because the first positive
    // amount wins.
    hub_->YouGotSomethingCoin(100, 5, 0, 0);
    EXPECT_TRUE(hub_->youGotCoin->activeSelf());
    EXPECT_FALSE(hub_->youGotGem->activeSelf());
    EXPECT_EQ(hub_->youGotCoinMiktar->text, "+100");
    hub_->youGotSomethingKapat();
    hub_->AddKutu2(1);
    EXPECT_TRUE(hub_->youGotChest2->activeSelf());
    EXPECT_EQ(hub_->youGotChest2Miktar->text, "+1");
    EXPECT_EQ(d().cv[2].chestSayisi, 1);
}

TEST_F(MainMenu, BasicChestCostsItsFeeAndDrawsByItsTable) {
    auto* opener = game_->world().find<ChestAcici>();
    ASSERT_TRUE(opener);
    // Exactly the fee, so the balance ends at 0.
    setCoins(2000);
    opener->kutuyuGetir(0);
    opener->gecikmeliKutuAc();
    // The opening is delayed, so the outcome is checked only after 100 frames.
    for (int i = 0; i < 100; ++i)
        game_->frame();
    EXPECT_EQ(d().Currency, 0);
    EXPECT_EQ(d().cv[0].chestSayisi, 0);
    ASSERT_EQ(opener->drawnCards.size(), 3u);
    for (int c : opener->drawnCards)
        EXPECT_LE(c, 5);
    // A second chest found short at the opening takes nothing.
    game_->gateway().ChestVerisiniDegistir(0, 1);
    // The balance is 0 by now, so the opening is refused: the chest stays and the coin item is
    // shown.
    opener->kutuyuAc();
    EXPECT_EQ(d().cv[0].chestSayisi, 1);
    EXPECT_TRUE(panelShowsItem(0));
}

TEST_F(MainMenu, ElitePanelOnGemsAndLegendAlwaysHasATopCard) {
    auto* opener = game_->world().find<ChestAcici>();
    setCoins(8000);
    game_->gateway().GemDegis(7 - d().CurrencyGem);
    game_->gateway().ChestVerisiniDegistir(1, 1);
    opener->kutuyuGetir(1);
    EXPECT_TRUE(panelShowsItem(1));
    // The draw is random, so one run could pass by luck. The list is cleared each time, since a
    // top card left from an earlier run would hide a draw without one.
    for (int run = 0; run < 50; ++run) {
        opener->drawnCards.clear();
        opener->BuyukChestAc();
        bool top = false;
        for (int c : opener->drawnCards) {
            EXPECT_GE(c, 3);
            top = top || c >= 11;
        }
        EXPECT_TRUE(top);
    }
}

TEST_F(MainMenu, QuestCountedClaimedOnceAndPaid) {
    auto* quests = hub_->missionsMenu.get();
    // Seeded just below the target: 9000 plus the 2000 spent gives 11000, past 10000. The setCoins
    // call only raises the balance, so it adds nothing to the count.
    local().setInt("HedefSpendMoney", 10000);
    local().setInt("CurrentSpendMoney", 9000);
    setCoins(5000);
    game_->gateway().GoldDegis(-2000);
    EXPECT_EQ(local().getInt("CurrentSpendMoney"), 11000);
    EXPECT_TRUE(quests->SpendMoneyClass.odulAlBtn->entity().activeSelf());
    const int before = d().Currency;
    // The first claim pays 5000; the repeat and the unknown name pay nothing and do not raise the
    // count of finished quests.
    quests->OdulAl("SpendMoney");
    quests->OdulAl("SpendMoney");
    quests->OdulAl("Unknown");
    EXPECT_EQ(d().Currency, before + 5000);
    EXPECT_EQ(local().getInt("yapilmisGorevSayisi"), 1);
}

TEST_F(MainMenu, QuestResetDrawsFourDistinctKindsAndTheGrandPrizeIsTakenOnce) {
    auto* quests = hub_->missionsMenu.get();
    quests->GorevleriResetle();
    int active = 0;
    // Each comparison adds 0 or 1. A kind drawn twice would share one key and bring the sum below
    // four.
    for (const auto& k : MissionsMenu::Kinds)
        active += local().getInt("Hedef" + std::string(k.name)) > 0;
    EXPECT_EQ(active, 4);
    for (auto& ball : quests->buyukOdulBalls)
        EXPECT_EQ(ball->sprite, quests->red);
    // Four finished quests open the grand prize; the second collection must not add another chest.
    local().setInt("yapilmisGorevSayisi", 4);
    quests->collectBuyukOdul();
    quests->collectBuyukOdul();
    EXPECT_EQ(d().cv[1].chestSayisi, 1);
}

TEST_F(MainMenu, AnAdvertCompletionThatArrivesTwicePaysOnce) {
    auto* ads = game_->world().find<AdsManagerMenu>();
    ASSERT_TRUE(ads);
    const int before = d().Currency;
    // The reward number is chosen first and OdulVer pays it. The second OdulVer has no new choice
    // before it, so it pays nothing.
    ads->VerilecekOdulNoDegistir(0);
    ads->OdulVer();
    ads->OdulVer();
    EXPECT_EQ(d().Currency, before + 4000);
    EXPECT_EQ(local().getInt("goldReklam"), 1);
    // With the counter at 3, reward 3 gives a chest of index 1 and sets the counter back to 0.
    local().setInt("goldReklam", 3);
    ads->VerilecekOdulNoDegistir(3);
    ads->OdulVer();
    EXPECT_EQ(d().cv[1].chestSayisi, 1);
    EXPECT_EQ(local().getInt("goldReklam"), 0);
}

TEST_F(MainMenu, PlateCostsHundredGemsAndRefusesEmptyText) {
    auto* plate = game_->world().find<MenuPlakaManager>();
    ASSERT_TRUE(plate);
    // One gem below the price, so a valid text is refused for the gems alone.
    game_->gateway().GemDegis(99 - d().CurrencyGem);
    plate->plakaGirmeInput->setText("AB 123");
    plate->ChangePlate();
    EXPECT_TRUE(panelShowsItem(1));
    game_->gateway().GemDegis(1);
    // The gems now suffice, so only the blank text can cause the refusal, and nothing is charged.
    plate->plakaGirmeInput->setText("   ");
    plate->ChangePlate();
    EXPECT_EQ(d().CurrencyGem, 100);
    // The control character and the outer spaces are dropped while the inner space stays. The hex
    // escape ends at that space, so the digits after it are plain text.
    plate->plakaGirmeInput->setText(" AB\x01 123 ");
    plate->ChangePlate();
    EXPECT_EQ(d().CurrencyGem, 0);
    EXPECT_EQ(d().UserPlate, "AB 123");
    // Fourteen letters are cut to ten.
    EXPECT_EQ(MenuPlakaManager::CleanPlate("ABCDEFGHIJKLMN"), "ABCDEFGHIJ");
}

} // namespace
} // namespace vl::test
