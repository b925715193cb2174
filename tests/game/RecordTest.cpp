// The player record, the gateway's saves and their durable queue, the download's key checks and
// the profile interface, on the embedded backend.
#include "GameClient.h"
#include "engine/cloud/CloudProtocol.h"
#include "game/baglanti/CloudRecordKeys.h"
#include "game/baglanti/PendingCloudWrites.h"
#include "game/template/Drav_API.h"
#include "game/template/Drav_MainMenuManager.h"
#include "game/template/Drav_Settings.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vl::test {
namespace {

// Checks how a save travels: the gateway changes the record or a local key, and the write reaches
// the executor under the user's path. The tests compare both ends, the state in memory and the
// last submitted value. Snapshots are also fed in by hand to check the way back from the cloud,
// without a download. The last test needs no game and works on the durable queue alone.
class Record : public ::testing::Test {
protected:
    Record() : host_(BackendKind::Embedded, dir_.file("backend")) {
        game_ = std::make_unique<GameClient>(host_, dir_.file("client"), true);
        EXPECT_TRUE(game_->signInAsGuest("Tester"));
        // Waits until the writes of the sign-in are acknowledged, so that tests which count
        // submissions do not see late ones.
        EXPECT_TRUE(game_->until([&] { return queue().size() == 0; }));
        // Kept apart from the record because one test clears the record's id and needs it back,
        // and because lastWrite builds its paths from it.
        uid_ = game_->record().userId;
    }
    PendingCloudWrites& queue() { return *game_->world().services().get<PendingCloudWrites>(); }
    // The value written last to a path below users/<uid>/, as the executor saw it.
    std::optional<nlohmann::json> lastWrite(const std::string& rel) {
        // Stays empty when no write matched, so a test can tell a missing write from a null value.
        // Later matches replace earlier ones, since the submissions are read in order.
        std::optional<nlohmann::json> out;
        for (const auto& r : game_->executor().submitted())
            if (r.op == cloud_op::set && r.body.value("path", "") == "users/" + uid_ + "/" + rel)
                out = r.body.value("value", nlohmann::json());
        return out;
    }
    Qorn_Backend& g() { return game_->gateway(); }
    PlayerInfos::PlayerInfosData& d() { return game_->record().OrtakVeriler; }
    LocalSettings& local() { return game_->world().settings(); }

    TempDir dir_;
    BackendHost host_;
    std::unique_ptr<GameClient> game_;
    std::string uid_;
};

TEST_F(Record, SavesChangeTheRecordOrLocalKeyThenWriteTheirPath) {
    int coinEvents = 0;
    World::Scope scope(game_->world());
    // The subscription lasts as long as this object, so it must be kept in a variable; a discarded
    // result would end it at once.
    auto sub = Drav_API::add_OnPlayerCoinsChanged([&] { ++coinEvents; });
    d().Currency = 300;
    // 300 - 500 gives -200: the gateway does not stop at zero, so a caller has to check the
    // balance before spending.
    g().GoldDegis(-500);
    EXPECT_EQ(d().Currency, -200);
    EXPECT_EQ(lastWrite("QuillmarkOrtak/Genel/Currency"), dbValueToJson(DbValue(-200)));
    EXPECT_EQ(coinEvents, 1);
    // A change of zero still raises the event, so listeners must not take it as proof of a new
    // balance.
    g().GoldDegis(0);
    EXPECT_EQ(coinEvents, 2);

    // Flag is a field of the record, so it is written below Genel, leaves no local key and raises
    // no coin event.
    g().IntVerisiniKaydet("Flag", 5);
    EXPECT_EQ(d().Flag, 5);
    EXPECT_FALSE(local().has("Flag"));
    EXPECT_EQ(coinEvents, 2);
    EXPECT_EQ(lastWrite("QuillmarkOrtak/Genel/Flag"), dbValueToJson(DbValue(5)));

    // A key that is not a record field goes to the local settings and below the game's own node
    // instead.
    g().IntVerisiniKaydet("PlayerVehicle", 3);
    EXPECT_EQ(local().getInt("PlayerVehicle"), 3);
    EXPECT_EQ(lastWrite("Vorlane/PlayerVehicle"), dbValueToJson(DbValue(3)));

    // The car name is put before the sticker key, so "Front" on Kesh becomes "Kesh_Front" both
    // locally and in the path.
    g().StickerVerisiniKaydetWithCarNo("Front", "{\"s\":1}", "Kesh");
    EXPECT_EQ(local().getString("Kesh_Front"), "{\"s\":1}");
    EXPECT_TRUE(lastWrite("QuillmarkOrtak/Car/Kesh/Kesh_Front"));

    // The caller passes a change, but the path receives the new total: with 2 cards before, a
    // change of 3 writes 5. Index 8 belongs to KeshCard.
    const int before = d().kv[8].kartSayisi;
    g().KartVerisiniDegistir(8, 3);
    EXPECT_EQ(d().kv[8].kartSayisi, before + 3);
    EXPECT_EQ(lastWrite("QuillmarkOrtak/Card/KeshCard"), dbValueToJson(DbValue(before + 3)));
    g().ChestVerisiniDegistir(2, 2);
    EXPECT_EQ(lastWrite("QuillmarkOrtak/Chest/LegendChest"), dbValueToJson(DbValue(2)));

    g().ArabaVerisiniKaydet("Lumen", 1);
    EXPECT_EQ(local().getInt("LumenOwned"), 1);
    EXPECT_EQ(lastWrite("QuillmarkOrtak/Car/Lumen/LumenOwned"), dbValueToJson(DbValue(1)));
    // 0.5 is exact in both float and double, so the comparison needs no tolerance.
    g().SetFloatOtherScripts("Sensitivity", 0.5f);
    EXPECT_EQ(lastWrite("Vorlane/Sensitivity"), dbValueToJson(DbValue(0.5)));
}

TEST_F(Record, SpentCoinsReachTheQuestsOnlyInTheMainMenu) {
    World::Scope scope(game_->world());
    game_->world().scenes().loadNow("Main Menu");
    auto* hub = Drav_MainMenuManager::Instance();
    ASSERT_TRUE(hub && hub->missionsMenu && hub->currencyText);
    // Only the -500 counts towards the quest; the zero and the gain of 100 do not. The balance
    // shown is 2000 - 500 + 100 = 1600.
    local().setInt("HedefSpendMoney", 10000);
    g().GoldDegis(-500);
    g().GoldDegis(0);
    g().GoldDegis(100);
    EXPECT_EQ(local().getInt("CurrentSpendMoney"), 500);
    EXPECT_EQ(hub->currencyText->text, "1600");
}

TEST_F(Record, BadPathSegmentsAndDeltasAreRefusedWithoutWriting) {
    World::Scope scope(game_->world());
    // Baseline for the checks below: every refused save must leave the number of submissions as it
    // is.
    const auto writesBefore = game_->executor().submitted().size();
    struct Case {
        std::function<void()> save;
        const char* what;
    };
    // Covers empty keys, the characters slash, dot and hash, which may not appear in a path
    // segment, and indexes on either side of the valid range. The label only names the case for
    // the reader.
    const Case cases[] = {
        {[&] { g().IntVerisiniKaydet("", 1); }, "empty key"},
        {[&] { g().StringVerisiniKaydet("a/b", "x"); }, "slash"},
        {[&] { g().IntVerisiniKaydet("a.b", 1); }, "dot"},
        {[&] { g().ArabaCustomizeVerisiniKaydet("x#y", "{}"); }, "hash"},
        {[&] { g().StickerVerisiniKaydetWithCarNo("", "v", "Kesh"); }, "empty sticker key"},
        {[&] { g().KartVerisiniDegistir(14, 1); }, "card index"},
        {[&] { g().ChestVerisiniDegistir(-1, 1); }, "chest index"},
    };
    for (const auto& c : cases)
        c.save();
    EXPECT_EQ(game_->executor().submitted().size(), writesBefore);
    EXPECT_TRUE(game_->world().log().contains("hata"));

    // The game's node may be neither empty nor the name of the shared node, where game keys would
    // mix with the account's data. The usual name is put back for the steps after it.
    g().GameName = "";
    g().IntVerisiniKaydet("Tutorial", 1);
    g().GameName = "QuillmarkOrtak";
    g().IntVerisiniKaydet("Tutorial", 1);
    EXPECT_EQ(game_->executor().submitted().size(), writesBefore);
    g().GameName = "Vorlane";

    // Without a user id there is no path to write to, so the coin change submits nothing.
    game_->record().userId.clear();
    int events = 0;
    auto sub = Drav_API::add_OnPlayerCoinsChanged([&] { ++events; });
    g().GoldDegis(10);
    EXPECT_EQ(events, 0); // not started: no coins-changed event
    EXPECT_EQ(game_->executor().submitted().size(), writesBefore);
    game_->record().userId = uid_;

    // The sum would be 2,147,484,000, which is 353 above the largest 32-bit int.
    d().Currency = 2'147'483'000;
    g().GoldDegis(1000);
    EXPECT_EQ(d().Currency, 2'147'483'647); // clamped, never wrapped
}

TEST_F(Record, ProcessSnapshotAppliesOnlyWhatTheGameKeepsThere) {
    using Node = CloudRecordKeys::Node;
    World::Scope scope(game_->world());
    // A value that differs from the 0 sent below, so an overwrite by the cloud would show.
    local().setInt("QualityLevel", 2);
    auto map = [](std::vector<std::pair<std::string, DbValue>> kids) {
        DbValue v;
        for (auto& [k, x] : kids)
            v.setChild(k, x);
        return v;
    };
    // A map where plain text belongs, to go with the other wrong types in the snapshot.
    DbValue nested = map({{"x", 1}});
    // Mixes good values with ones that do not fit: text for Flag, a bool for the gems, a map for
    // the plate and an unknown key. Cup is 2 to the power 31, one more than an int holds, so it
    // must stay 0 and not wrap to a negative number.
    g().ProcessSnapshot(DbSnapshot("Genel", map({{"Currency", 1500},
                                                 {"PlayerName", "Zed#123"},
                                                 {"Cup", std::int64_t{1} << 31},
                                                 {"Flag", "three"},
                                                 {"Extra", 4},
                                                 {"CurrencyGem", true},
                                                 {"UserPlate", nested}})),
                        Node::Genel);
    EXPECT_EQ(d().Currency, 1500);
    EXPECT_EQ(d().PlayerName, "Zed#123");
    EXPECT_EQ(d().Cup, 0);
    // Record fields are not copied to the local settings, and unknown keys of this node are
    // dropped, not stored there.
    EXPECT_FALSE(local().has("Currency"));
    EXPECT_FALSE(local().has("Extra"));

    // KeshCard is matched by name to slot 8. A card name without a slot is ignored.
    g().ProcessSnapshot(DbSnapshot("Card", map({{"KeshCard", 7}, {"NewCarCard", 3}})), Node::Card);
    EXPECT_EQ(d().kv[8].kartSayisi, 7);
    EXPECT_FALSE(local().has("NewCarCard"));
    // A double with a whole value is accepted as a count.
    g().ProcessSnapshot(DbSnapshot("Chest", map({{"EliteChest", 2.0}})), Node::Chest);
    EXPECT_EQ(d().cv[1].chestSayisi, 2);

    // Local keys take the type of the value that arrives: Tutorial is stored as a float for 0.5
    // and as an int for 3 in the later snapshot.
    g().ProcessSnapshot(DbSnapshot("Vorlane", map({{"Tutorial", 0.5},
                                                   {"ilerleme3", 1},
                                                   {"QualityLevel", 0},
                                                   {"initialized", 1},
                                                   {"PlayerVehicle", 99},
                                                   {"Friend1", "Kim"}})),
                        Node::Game);
    EXPECT_FLOAT_EQ(local().getFloat("Tutorial"), 0.5f);
    EXPECT_EQ(local().getInt("ilerleme3"), 1);
    // Quality belongs to the device, so the local 2 survives the 0 from the cloud.
    EXPECT_EQ(local().getInt("QualityLevel"), 2);
    EXPECT_EQ(local().getInt("initialized", -1), 0); // set by the start-up, not by the cloud
    // Car 99 does not exist and is dropped; 13, the last car, is accepted below.
    EXPECT_FALSE(local().has("PlayerVehicle"));
    EXPECT_EQ(local().getString("Friend1"), "Kim");
    g().ProcessSnapshot(DbSnapshot("Vorlane", map({{"Tutorial", 3}, {"PlayerVehicle", 13}})), Node::Game);
    EXPECT_EQ(local().getInt("Tutorial"), 3);
    EXPECT_EQ(local().getInt("PlayerVehicle"), 13);

    // Of the keys below a car's node, the two that carry the car's name are stored; "rebinds" must
    // not reach the local settings from here.
    g().ProcessSnapshot(DbSnapshot("Kesh", map({{"KeshOwned", 1}, {"Kesh_Front", "{}"}, {"rebinds", "x"}})),
                        Node::Car);
    EXPECT_EQ(local().getInt("KeshOwned"), 1);
    EXPECT_EQ(local().getString("Kesh_Front"), "{}");
    EXPECT_FALSE(local().has("rebinds"));
}

TEST_F(Record, ClearingTheRecordClearsTheAccountTheFlagAndTheCrew) {
    auto& r = game_->record();
    d().Flag = 4;
    d().CrewName = "Wolves";
    d().crewLogoNo = 2;
    d().crewPoints = 30;
    d().kv[3].kartSayisi = 5;
    r.PlayerInfosVerileriniTemizle();
    EXPECT_TRUE(r.userId.empty());
    EXPECT_EQ(d().Flag, 0);
    EXPECT_EQ(d().CrewName, "");
    // Logo and frame go back to -1, not to 0 as the points do.
    EXPECT_EQ(d().crewLogoNo, -1);
    EXPECT_EQ(d().crewFrameNo, -1);
    EXPECT_EQ(d().crewPoints, 0);
    EXPECT_EQ(d().kv[3].kartSayisi, 0);
    // Only the counts are cleared. The slot names stay, because saves and snapshots find a card or
    // chest by its name.
    EXPECT_EQ(d().kv[3].carName, "BRZCard");
    EXPECT_EQ(d().cv[0].chestAdi, "BasitChest");
}

TEST_F(Record, ASecondHolderDestroysItselfAndTheFirstStays) {
    // Taken before the copy exists, to compare with the holder found afterwards.
    Qorn* first = &Qorn::Wyl(game_->world());
    World::Scope scope(game_->world());
    Entity& copy = game_->world().createEntity("Copy");
    copy.add<PlayerInfos>();
    auto& second = copy.add<Qorn>();
    EXPECT_TRUE(second.isDuplicate());
    // The copy is marked as a duplicate at once but removed during the frame. The reference to it
    // must not be used after this line.
    game_->frame();
    EXPECT_EQ(game_->world().findByName("Copy"), nullptr);
    EXPECT_EQ(Qorn::Wyl(), first);
    EXPECT_EQ(first->PI->userId, uid_);
}

TEST_F(Record, ProfileInterfaceDefaultsAndNames) {
    World::Scope scope(game_->world());
    // Empties the store so that the getters return their defaults: car 0 but scene 2.
    local().removeAll();
    EXPECT_EQ(Drav_API::GetVehicle(), 0);
    EXPECT_EQ(Drav_API::GetScene(), 2);
    EXPECT_EQ(Drav_API::GetGameType(), 0);
    EXPECT_FALSE(Drav_API::IsMultiplayer());
    EXPECT_EQ(Drav_API::GetDriftPoints(), 0);
    local().setInt("DriftPoints", 3);
    // 3 - 5 gives -2; drift points are not held at zero.
    Drav_API::AddDriftPoints(-5);
    EXPECT_EQ(Drav_API::GetDriftPoints(), -2);
    // Ownership depends on the key being present, not on its value, so any text counts. Writing 0
    // to such a key would not take the car away.
    local().setString("KeshOwned", "anything");
    EXPECT_TRUE(Drav_API::IsOwned(8));
    EXPECT_FALSE(Drav_API::IsOwned(99));
    EXPECT_EQ(Drav_API::GetUnlockedVehicles(), std::vector<std::string>{"KeshOwned"});
    Drav_API::UnlockCar(0);
    EXPECT_TRUE(Drav_API::IsOwned(0));
    // An index outside the list leaves the selection at car 0.
    Drav_API::SetVehicle(40);
    EXPECT_EQ(Drav_API::GetVehicle(), 0);
    Drav_API::SetVehicle(5);
    EXPECT_EQ(Drav_API::GetVehicle(), 5);

    int names = 0;
    {
        // Lives only in this block, so the second renaming finds no listener and the count stays
        // at 1.
        auto sub = Drav_API::add_OnPlayerNameChanged([&] { ++names; });
        Drav_API::SetPlayerName("Renamed#555");
        EXPECT_EQ(names, 1);
    }
    Drav_API::SetPlayerName("Again#556"); // the ended subscription is not called
    EXPECT_EQ(names, 1);
    EXPECT_EQ(Drav_API::GetPlayerName(), "Again#556");
    EXPECT_EQ(lastWrite("QuillmarkOrtak/Genel/PlayerName"), dbValueToJson(DbValue("Again#556")));

    auto settings = Drav_Settings::Instance();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->startCurrency, 10000);
    EXPECT_FLOAT_EQ(settings->defaultMusicVolume, 1);
}

TEST(PendingCloudWrites, KeepsTheLatestValuePerPathAcrossReopening) {
    TempDir dir;
    {
        // The inner block closes this queue before the same file is opened again, so the later
        // checks read what was stored on disk.
        auto q = PendingCloudWrites::open(dir.file("q.db"));
        ASSERT_TRUE(q);
        // Both adds use one path, so the second replaces the first and gets its own sequence
        // number. Four adds therefore leave three rows.
        auto first = (*q)->add("u1", "a/Currency", DbValue(10));
        auto second = (*q)->add("u1", "a/Currency", DbValue(20));
        (*q)->add("u1", "a/Name", DbValue("x"));
        (*q)->add("u2", "a/Cup", DbValue(1.5));
        ASSERT_TRUE(first && second);
        (*q)->acknowledge("u1", "a/Currency", *first); // an older value's ack leaves the newer
        // Still three: the acknowledgement carried the number of the value 10, while the row now
        // holds 20. Removing it would lose the newer value.
        EXPECT_EQ((*q)->size(), 3u);
    }
    auto q = PendingCloudWrites::open(dir.file("q.db"));
    ASSERT_TRUE(q);
    // Rows are kept per user, so the one of u2 is not returned here.
    auto rows = (*q)->pendingFor("u1");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].path, "a/Currency");
    EXPECT_EQ(rows[0].value, DbValue(20));
    EXPECT_EQ(rows[1].value, DbValue("x"));
    EXPECT_EQ((*q)->pendingFor("u2")[0].value, DbValue(1.5));
    (*q)->acknowledge("u1", "a/Currency", rows[0].seq);
    (*q)->dropFor("u2");
    // Of three rows, one was acknowledged with its current number and one dropped with u2, which
    // leaves the name of u1.
    EXPECT_EQ((*q)->size(), 1u);

    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is opened. A file that is no database gives an empty result, not a new queue.
    std::ofstream(dir.file("bad.db")) << "this is not a database, not at all, really";
    EXPECT_FALSE(PendingCloudWrites::open(dir.file("bad.db")));
}

} // namespace
} // namespace vl::test
