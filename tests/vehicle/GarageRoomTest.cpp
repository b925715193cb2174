// Two players' worlds in one room over the in-process transport: the looks of one player's
// sedan and its sticker placements reach the other player's copy of it.
#include "engine/net/LocalNetwork.h"
#include "engine/net/NetSystem.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/content/SedanTemplate.h"
#include "game/template/Drav_GameplayManager.h"
#include "game/vehicle/customization/Qelv_Customizer.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Decal.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Engine.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Neon.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Paint.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Siren.h"
#include "game/vehicle/upgrades/Qelv_VehicleUpgrade_Spoiler.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_DecalManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_NeonManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_PaintManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SirenManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_SpoilerManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_UpgradeManager.h"
#include "game/vehicle/upgrades/managers/Qelv_VehicleUpgrade_WheelManager.h"
#include "game/vehicle/vehicle/Qelv_CarController.h"
#include "game/vehicle/vehicle/Qelv_Engine.h"
#include "tests/support/GameRoom.h"

#include <gtest/gtest.h>

namespace {

using namespace vl;

// One player with a world of their own. The constructor adds the scenes and the sedan template
// first, then loads the menu and connects to the shared network, so whatever the network asks this
// world to load or create is already known to it. The Race callback keeps the address of this
// object, so a Player must stay where it was built.
struct Player : test::RoomPlayer {
    Player(net::LocalNetwork& network, const std::string& nick) : RoomPlayer(nick) {
        world->scenes().add("Menu", [](Scene&) {});
        // Added second, so its scene index is 1, the number the test passes to loadScene.
        world->scenes().add("Race", [this](Scene&) {
            auto& e = world->createEntity("Drav_GameplayManager");
            // Both players run this same code, so the manager's entity carries view id 1 in each
            // world.
            net::NetObject::attachSceneView(e, 1);
            race = &e.add<Drav_GameplayManager>();
        });
        SedanTemplate::Register(*world);
        world->scenes().loadNow(0);
        connectTo(network);
        client().setNickname(nick);
    }
    // Returns null while the world has no car, so a test can poll it until the other player's car
    // arrives. Bob creates none himself, so the car found in his world is Alice's copy.
    Qelv_Customizer* sedan() {
        auto* root = world->find<Qelv_CarController>();
        return root ? root->Customizer() : nullptr;
    }
    // Stays null until the Race scene has been built, which makes it a sign that the load got that
    // far.
    Drav_GameplayManager* race = nullptr;
};

struct Room : test::GameRoom {
    // Gives up and returns false once the frame budget is spent. A condition that is never true
    // therefore serves to run a fixed number of frames.
    bool until(const std::function<bool()>& cond, int frames = 500) { return GameRoom::until(cond, frames); }
    bool enter(Player& p) {
        p.client().connect();
        if (!until([&] { return p.client().isConnectedAndReady(); })) return false;
        p.client().joinOrCreateRoom("R", {});
        return until([&] { return p.client().inRoom() && p.world->scenes().activeName() == "Race"; });
    }
};

// The values differ from the stock ones and, for the spoiler, from Bob's, so a match on his side
// can only come from Alice. Keys left out keep their defaults.
const char* kLoadout = R"({"paint":{"r":0.1,"g":0.2,"b":0.9,"a":1},"spoiler":1,"siren":0,"wheel":1,
  "engineLevel":3,"decalIndexFront":2,"neonIndex":2})";

TEST(Garage, TheOwnersLooksAndStickersReachTheOtherPlayersCopy) {
    Room room;
    Player a(room.network, "alice"), b(room.network, "bob");
    room.players = {&a, &b};
    // Alice's keys are in the store before her car is created, so its first load finds them.
    a.world->settings().setInt("SedanOwned", 1);
    a.world->settings().setString("Sedan", kLoadout);
    a.world->settings().setString("Sedan_StickerPos_0", "0.1|0.2|0.3");
    // A quaternion as x|y|z|w: 0.7071068 in both z and w is a quarter turn about z. The 0 that
    // ends both keys is the number of the sticker holder checked at the end.
    a.world->settings().setString("Sedan_StickerSingleRot_0", "0|0|0.7071068|0.7071068");
    // Bob's own store holds another loadout for the same car model: his copy of Alice's car
    // must never read it.
    b.world->settings().setInt("SedanOwned", 1);
    b.world->settings().setString("Sedan", R"({"spoiler":0})");

    a.client().connect();
    ASSERT_TRUE(room.until([&] { return a.client().isConnectedAndReady(); }));
    a.client().joinOrCreateRoom("R", {});
    ASSERT_TRUE(room.until([&] { return a.client().inRoom(); }));
    ASSERT_TRUE(a.client().loadScene({1, ""}));
    // The manager pointer is set inside the scene callback, so the test also waits until no load
    // is pending before it creates the car.
    ASSERT_TRUE(room.until([&] { return a.race != nullptr && !a.client().sceneLoadPending(); }));
    auto view = a.client().instantiate("Player Cars/Sedan", {0, 1, 0}, {}, {});
    ASSERT_TRUE(view);
    a.race->localCarViewId = view->id();
    // Runs ten frames with Alice alone, so her car is set up before Bob joins and he gets it as a
    // latecomer.
    room.until([] { return false; }, 10);

    // Bob joins the running race: the car arrives, then its looks by stream and its stickers by
    // the buffered call.
    b.client().connect();
    ASSERT_TRUE(room.until([&] { return b.client().isConnectedAndReady(); }));
    b.client().joinRoom("R");
    ASSERT_TRUE(room.until([&] { return b.sedan() != nullptr; }));
    Qelv_Customizer* copy = b.sedan();
    // A stock loadout holds −1 and Bob's own store 0, so 1 proves that the stream has arrived.
    ASSERT_TRUE(room.until([&] { return copy->GetLoadout()->spoiler == 1; }));
    EXPECT_TRUE(copy->IsRemoteCopy());
    room.until([] { return false; }, 20); // inside the 2 s window

    EXPECT_TRUE(copy->SpoilerManager()->spoilers[1]->entity().activeSelf());
    EXPECT_FALSE(copy->SpoilerManager()->spoilers[0]->entity().activeSelf());
    EXPECT_TRUE(copy->SirenManager()->sirens[0]->entity().activeSelf());
    EXPECT_EQ(copy->UpgradeManager()->EngineLevel(), 3);
    // Each engine level adds 4 percent to the car's own torque: level 3 gives 300 * 1.12 = 336.
    EXPECT_NEAR(copy->CarController()->Engine()->maximumTorqueAsNM, 300 * 1.12f, 1e-3);
    auto* neon = copy->NeonManager();
    EXPECT_EQ(neon->Neon()->NeonRenderer()->material, neon->neons[2]);
    EXPECT_EQ(copy->WheelManager()->wheelIndex, 1);
    auto* fl = Qelv_VehicleUpgrade_DecalManager::FindChildByName(copy->CarController()->entity(), "Wheel_FL");
    ASSERT_TRUE(fl);
    EXPECT_EQ(fl->get<MeshSlot>()->sharedMesh()->name(), "Wheel Wide");
    auto* decals = copy->DecalManager();
    EXPECT_EQ(decals->decalFront->DecalRenderer()->material, decals->decals[2]);
    auto* painter = copy->PaintManager()->paints[0].get();
    // Checked before element 0 is read: the list stays empty on a car that was never painted.
    ASSERT_FALSE(painter->instanceMaterials.empty());
    EXPECT_FLOAT_EQ(painter->instanceMaterials[0]->color().b, 0.9f);

    // The sticker placement came from Alice's keys, not Bob's.
    auto* holder = decals->stickerTutucular[0].get();
    EXPECT_TRUE(holder->activeSelf());
    // The position belongs to the holder and the rotation to its first child. The 0.2 is the
    // second number of Alice's position text.
    EXPECT_FLOAT_EQ(holder->transform().localPosition().y, 0.2f);
    EXPECT_FLOAT_EQ(holder->transform().children()[0]->localRotation().z, 0.7071068f);
    EXPECT_FALSE(b.world->settings().has("Sedan_StickerPos_0")) << "a copy writes no keys";
    EXPECT_EQ(b.world->settings().getString("Sedan"), R"({"spoiler":0})") << "a copy saves nothing";
}

} // namespace
