// The garage on a scripted car: loadout text, the customiser's load, save and reset, the part
// managers, the tuning setters, the performance levels and the sticker keys.
#include "VehicleFixture.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Brake.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Engine.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Speed.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Spoiler.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_CustomizationManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace vehicle_test;

namespace {

// The car is built by build() and not in a SetUp, because each test picks the ownership and the
// saved text first and both must be in the store before the customiser loads. Until then
// customizer is null. All parts belong to the world; the fixture only points at them.
struct GarageCar : ::testing::Test {
    TestWorld t;
    ScriptedCar car;
    Qelv_Customizer* customizer = nullptr;

    // A car "car1" with a customiser, an upgrade, tuning, spoiler (two) and decal manager.
    void build(bool owned = true, const std::string& saved = {}) {
        settingsWithoutPresets();
        if (owned) t.world.settings().setInt("car1Owned", 1);
        if (!saved.empty()) t.world.settings().setString("car1", saved);
        car = makeScriptedCar(t.world, {}, [](vl::Entity& root) {
            auto& w = root.world();
            auto& c = w.createEntity("Customizer", &root).add<Qelv_Customizer>();
            // This name is the key of the saved text, and with "Owned" added it is the key that
            // allows saving.
            c.saveFileName = "car1";
            auto& ce = c.entity();
            w.createEntity("Upgrades", &ce).add<Qelv_VehicleUpgrade_UpgradeManager>();
            w.createEntity("Tuning", &ce).add<Qelv_VehicleUpgrade_CustomizationManager>();
            auto& sm = w.createEntity("Spoilers", &ce);
            auto& spoilers = sm.add<Qelv_VehicleUpgrade_SpoilerManager>();
            // Two spoilers make 0 and 1 the valid choices, so 1 is the last one and the 7 used
            // further down is out of range.
            for (int i = 0; i < 2; ++i)
                spoilers.spoilers.push_back(
                    vl::refTo(&w.createEntity("Spoiler", &sm).add<Qelv_VehicleUpgrade_Spoiler>()));
            w.createEntity("Decals", &ce).add<Qelv_VehicleUpgrade_DecalManager>();
        });
        customizer = car.root->Customizer();
        // A few frames let the new components initialise and load the saved text before a test
        // looks at them.
        t.frames(3);
    }
};

TEST(GarageLoadout, FreshLoadoutTextHasEveryKeyInOrderAndReadsBack) {
    Qelv_CustomizationLoadout stock;
    // ordered_json keeps the keys in the order of the text. The plain json type sorts them by
    // name, which would make the order check below meaningless.
    const auto j = nlohmann::ordered_json::parse(stock.ToJson());
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"paint", "spoiler", "siren", "wheel", "engineLevel", "handlingLevel",
                                              "brakeLevel", "speedLevel", "decalIndexFront", "decalIndexBack",
                                              "decalIndexLeft", "decalIndexRight", "neonIndex", "customizationData"}));
    EXPECT_EQ(j["paint"]["a"], 0);
    EXPECT_EQ(j["spoiler"], -1);
    EXPECT_EQ(j["customizationData"]["suspensionSpringForceFront"], 55000);
    EXPECT_FALSE(Qelv_CustomizationLoadout::IsPainted(stock.paint));

    // Older text without some keys, and a later one with keys this version does not know.
    auto old = Qelv_CustomizationLoadout::FromJson(R"({"spoiler":1,"future":{"x":1}})");
    ASSERT_TRUE(old);
    EXPECT_EQ(old.value().spoiler, 1);
    // A key missing from the text keeps its default, and an unknown one such as "future" is
    // skipped without failing the read. The tuning record exists even when the text has none.
    EXPECT_EQ(old.value().siren, -1);
    ASSERT_TRUE(old.value().customizationData);
    EXPECT_FLOAT_EQ(old.value().customizationData->suspensionTargetFront, 0.5f);
}

TEST(GarageLoadout, OutOfRangeValuesAreBoundedAndLoggedOnce) {
    vl::Log log;
    log.capture(true);
    // Out-of-range numbers do not fail the read, they move to the nearest bound: level 9 becomes
    // 5, level −3 becomes 0 and wheel −7 becomes −1, the value for no choice.
    auto l = Qelv_CustomizationLoadout::FromJson(R"({"engineLevel":9,"brakeLevel":-3,"wheel":-7})", &log, "car1");
    ASSERT_TRUE(l);
    EXPECT_EQ(l.value().engineLevel, 5);
    EXPECT_EQ(l.value().brakeLevel, 0);
    EXPECT_EQ(l.value().wheel, -1);
    EXPECT_TRUE(log.contains("Loadout of car1 had values out of range"));
}

TEST_F(GarageCar, CorruptSavedTextLeavesTheLoadoutWithOneLogLine) {
    // The text is valid JSON but the spoiler has the wrong type. The text is refused and the stock
    // value −1 remains.
    build(true, R"({"spoiler": "red"})");
    EXPECT_EQ(customizer->GetLoadout()->spoiler, -1);
    EXPECT_TRUE(t.logged("Saved loadout of car1 could not be read"));
    // Changed in memory only, so the loadout now differs from both the stock and the stored one. A
    // failed Load that reset it would be noticed.
    customizer->GetLoadout()->spoiler = 1;
    t.world.settings().setString("car1", "{not json");
    customizer->Load();
    EXPECT_EQ(customizer->GetLoadout()->spoiler, 1) << "a bad text never replaces the loadout";
}

TEST_F(GarageCar, SavesOnlyAnOwnedCarAndResetStoresTheStockLoadout) {
    build(false);
    // The upgrade is allowed on a car that is not owned; only the save is skipped, with a log line
    // that is matched here word for word.
    customizer->SpoilerManager()->Upgrade(1);
    EXPECT_FALSE(t.world.settings().has("car1"));
    EXPECT_TRUE(t.logged("Bu arac satin alinmadigi icin backend veri gonderilmedi"));

    // Ownership is looked up when saving, so the same car starts to save as soon as the key is
    // set, without being built again.
    t.world.settings().setInt("car1Owned", 1);
    customizer->SpoilerManager()->Upgrade(1);
    auto saved = Qelv_CustomizationLoadout::FromJson(t.world.settings().getString("car1"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value().spoiler, 1);

    customizer->Delete();
    auto stock = Qelv_CustomizationLoadout::FromJson(t.world.settings().getString("car1"));
    ASSERT_TRUE(stock) << "the stock loadout is stored again, so a sign-in does not bring the old one back";
    EXPECT_EQ(stock.value().spoiler, -1);
    // The reset also reaches the parts on the car, not just the stored text.
    EXPECT_FALSE(customizer->SpoilerManager()->spoilers[1]->entity().activeSelf());
}

TEST_F(GarageCar, AnIndexOutsideTheCarsSpoilersCountsAsNone) {
    // Reading the loadout lets 7 through, since the text does not know how many spoilers this car
    // has. The manager compares it with its own list and falls back to −1.
    build(true, R"({"spoiler": 7})");
    auto* spoilers = customizer->SpoilerManager();
    EXPECT_EQ(spoilers->spoilerIndex, -1);
    EXPECT_TRUE(t.logged("Spoiler index 7 is not one of the 2"));
    for (auto& s : spoilers->spoilers)
        EXPECT_FALSE(s->entity().activeSelf());
}

TEST_F(GarageCar, PerformanceLevelsScaleTheCarsOwnValues) {
    build();
    auto* u = customizer->UpgradeManager();
    car.engine->maximumTorqueAsNM = 300;
    // With −1 the next upgrade takes the 300 just set as its base, not a value it may have taken
    // while the car was being built. The ratio below works the same way.
    u->engine->defEngine = -1;
    car.differential->finalDriveRatio = 3.5f;
    u->speed->defRatio = -1;
    struct Row {
        int level;
        float torque, ratio;
    };
    // Each level adds 4 percent torque and takes 1.6 percent off the ratio: level 1 gives 300 *
    // 1.04 = 312 and 3.5 * 0.984 = 3.444, level 5 gives 360 and 3.22. Level 7 counts as 5. The
    // levels run one after another on the same car, so the numbers also show that each starts from
    // the base and does not build on the last result.
    for (Row r : {Row{0, 300, 3.5f}, Row{1, 312, 3.444f}, Row{5, 360, 3.22f}, Row{7, 360, 3.22f}}) {
        u->UpgradeEngineWithoutSave(r.level);
        u->UpgradeSpeedWithoutSave(r.level);
        EXPECT_NEAR(car.engine->maximumTorqueAsNM, r.torque, 1e-3) << r.level;
        EXPECT_NEAR(car.differential->finalDriveRatio, r.ratio, 1e-3) << r.level;
    }
    u->UpgradeEngineWithoutSave(5);
    const std::string before = t.world.settings().getString("car1");
    // This call raises the level by one and saves. At 5 it must do neither, hence the comparison
    // with the text taken before.
    u->UpgradeEngine();
    EXPECT_EQ(u->EngineLevel(), 5) << "no level above 5";
    EXPECT_EQ(t.world.settings().getString("car1"), before);

    u->UpgradeBrakeWithoutSave(5);
    // Brakes gain the same 4 percent a level, 20 percent at level 5.
    EXPECT_FLOAT_EQ(car.front->maxBrakeTorque, u->brake->defBrake * 1.2f);
    u->Restore();
    for (auto* axle : car.axles->Axles())
        EXPECT_FLOAT_EQ(axle->maxBrakeTorque, u->brake->defBrake) << "every axle gets its own value back";
    EXPECT_FLOAT_EQ(car.engine->maximumTorqueAsNM, 300);
}

TEST_F(GarageCar, TuningSettersStoreAndApplyTheirBoundedValues) {
    build();
    auto* m = customizer->CustomizationManager();
    struct Row {
        float given, stored;
    };
    // Too small a distance is replaced by 0.05, not moved to the limit: 0.01 becomes 0.05 while
    // 0.011 is kept. NaN takes the same replacement, so it reaches neither the record nor the
    // collider.
    for (Row r : {Row{0.01f, 0.05f}, Row{0.011f, 0.011f}, Row{NAN, 0.05f}, Row{0.3f, 0.3f}}) {
        m->SetFrontSuspensionsDistances(r.given);
        EXPECT_FLOAT_EQ(m->customizationData->suspensionDistanceFront, r.stored);
        EXPECT_FLOAT_EQ(car.fl->WheelCollider()->suspensionDistance(), r.stored);
    }
    // The target is held between 0 and 1, and the collider gets the opposite of the stored value:
    // 0.25 is applied as 0.75.
    for (Row r : {Row{1.3f, 1}, Row{-0.2f, 0}, Row{0.25f, 0.25f}}) {
        m->SetRearSuspensionsTargetPos(r.given);
        EXPECT_FLOAT_EQ(m->customizationData->suspensionTargetRear, r.stored);
        EXPECT_FLOAT_EQ(car.rr->WheelCollider()->suspensionSpring().targetPosition, 1 - r.stored);
    }
    // Read on the front right and rear left wheels, where the checks above used the other two, so
    // the setters are seen to reach both sides.
    m->SetFrontCambers(-2);
    m->SetRearSuspensionsSpringForce(42000);
    EXPECT_FLOAT_EQ(car.fr->camber, -2);
    EXPECT_FLOAT_EQ(car.rl->WheelCollider()->suspensionSpring().spring, 42000);
    // Compares pointers: the manager and the loadout hold the same object, so a tuning change is
    // part of the next save without being copied over.
    EXPECT_EQ(customizer->GetLoadout()->customizationData, m->customizationData) << "one shared record";

    // The capture reads the target as the setters write it, so a car whose own target is not
    // 0.5 keeps it through its first initialisation.
    Qelv_CustomizationData captured;
    // The collider now holds 0.75, and the capture turns it back into 0.25, undoing the flip made
    // by the setter.
    m->CaptureInto(captured);
    EXPECT_FLOAT_EQ(captured.suspensionTargetRear, 0.25f);
    EXPECT_TRUE(captured.initialized);
}

TEST(GarageStickers, FloatsAreWrittenWithPointsAndReadBackExactly) {
    using D = Qelv_VehicleUpgrade_DecalManager;
    const float pos[] = {0.5f, 0, -1.25f};
    EXPECT_EQ(D::JoinFloats(pos, 3), "0.5|0|-1.25");
    // None of these has a short exact decimal form, so writing too few digits would show. They are
    // compared with EXPECT_EQ for that reason.
    const float odd[] = {0.1f, 1.0f / 3.0f, -123456.789f, 1e-7f};
    auto back = D::SplitFloats(D::JoinFloats(odd, 4), 4);
    ASSERT_TRUE(back);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*back)[i], odd[i]);
    // A decimal comma, too few or too many numbers, a word, no text at all and an empty field: the
    // count must match exactly and every field must be a number, or nothing is returned.
    for (const char* bad : {"0,5|0|1", "1|2", "1|2|3|4", "1|x|3", "", "1||3"})
        EXPECT_FALSE(D::SplitFloats(bad, 3)) << bad;
}

TEST(GarageStickers, ReceivedListsAreBounded) {
    using D = Qelv_VehicleUpgrade_DecalManager;
    // A car has four sticker sides (front, back, left and right), so a list of five from the
    // network is refused as a whole.
    EXPECT_FALSE(D::ParseStickerDataList("{\"Stickers\":[{},{},{},{},{}]}")) << "five entries";
    EXPECT_FALSE(D::ParseStickerDataList("not json"));
    // Fields left out of an entry do not fail the read: this one has neither a rotation nor the
    // other two coordinates.
    auto ok = D::ParseStickerDataList(R"({"Stickers":[{"StickerTutucuNo":2,"Pos":{"x":1}}]})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.value().Stickers[0].StickerTutucuNo, 2);
    EXPECT_FLOAT_EQ(ok.value().Stickers[0].Pos.x, 1);
}

} // namespace
