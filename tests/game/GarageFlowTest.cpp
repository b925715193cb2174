// The sedan's loadout through the whole game: set in the garage of a signed-in player, found
// again after the game is started again, and after the local store is wiped, from the cloud.
#include "GameClient.h"
#include "game/baglanti/PendingCloudWrites.h"
#include "game/content/SedanTemplate.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Spoiler.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_NeonManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vl::test {
namespace {

// Carries one loadout through three successive game clients that share an embedded backend and a
// client folder. The first client signs in and applies the upgrades, the second finds them again
// on the same folder, and the third starts after the local store is deleted. Each client must be
// gone before the next opens the folder, which the inner blocks of the test ensure.
class Garage : public ::testing::Test {
protected:
    Garage() : host_(BackendKind::Embedded, dir_.file("backend"), {}, {}, writeTestRules(dir_)) {}
    std::unique_ptr<GameClient> start() { return std::make_unique<GameClient>(host_, client_); }
    static std::size_t pending(GameClient& c) {
        return c.world().services().get<PendingCloudWrites>()->size();
    }
    // The sedan in the garage, initialised.
    static Qelv_Customizer& sedan(GameClient& c) {
        SedanTemplate::Register(c.world());
        auto* root = c.world().instantiate(SedanTemplate::path, {0, 1, 0}, Quat::identity());
        // The customizer is read only after three frames, so start-up work done during frames has
        // run by then.
        for (int i = 0; i < 3; ++i)
            c.frame();
        return *root->get<Qelv_CarController>()->Customizer();
    }
    static void expectTheChosenLoadout(Qelv_Customizer& car) {
        const auto* l = car.GetLoadout();
        EXPECT_EQ(l->spoiler, 1);
        EXPECT_EQ(l->neonIndex, 2);
        EXPECT_EQ(l->engineLevel, 1);
        EXPECT_TRUE(car.SpoilerManager()->spoilers[1]->entity().activeSelf());
        EXPECT_EQ(car.UpgradeManager()->EngineLevel(), 1);
    }

    // Declared first because host_ and client_ take their paths from it; members are built in this
    // order and destroyed in reverse.
    TempDir dir_;
    BackendHost host_;
    std::string client_ = dir_.file("client");
};

TEST_F(Garage, ALoadoutIsRestoredAfterARestartAndFromTheCloudAfterAWipe) {
    {
        auto game = start();
        ASSERT_TRUE(game->signInAsGuest("Gia"));
        game->gateway().ArabaVerisiniKaydet("Sedan", 1);
        auto& car = sedan(*game);
        car.SpoilerManager()->Upgrade(1);
        car.NeonManager()->Upgrade(car.NeonManager()->neons[2]);
        car.UpgradeManager()->UpgradeEngine();
        expectTheChosenLoadout(car);
        // Without this wait the wipe below could delete values that had not yet reached the
        // backend.
        ASSERT_TRUE(game->until([&] { return pending(*game) == 0; }));
    }
    {
        auto game = start();
        ASSERT_TRUE(game->waitVisible(game->gateway().welcomePanel));
        SCOPED_TRACE("started again");
        expectTheChosenLoadout(sedan(*game));
    }
    // Only the settings store goes; the rest of the folder stays, and the next start reaches the
    // welcome panel without a new sign-in.
    std::filesystem::remove(client_ + "/settings.db");
    auto game = start();
    ASSERT_TRUE(game->waitVisible(game->gateway().welcomePanel));
    // Checked before sedan() builds a car, so nothing the car stores itself can satisfy it.
    ASSERT_TRUE(game->world().settings().has("Sedan")) << "downloaded from Car/Sedan/Sedan";
    SCOPED_TRACE("store wiped");
    expectTheChosenLoadout(sedan(*game));
}

} // namespace
} // namespace vl::test
