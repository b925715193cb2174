// The vehicle scene manager on scripted cars: who becomes the player's car, the distance and
// air-time counters of the running challenge and the "Fly" mission, moving and stopping cars,
// and the terrain records; then the static interface that forwards to it.
#include "VehicleFixture.h"

#include "engine/nav/NavAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Terrain.h"
#include "game/root/MissionsGame.h"
#include "game/root/Wyl_PlayerManager.h"
#include "game/vehicle/ai/Qelv_AI.h"
#include "game/vehicle/event/Qelv_Events.h"
#include "game/vehicle/interface/Qelv.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/netplay/Qelv_NetworkView.h"
#include "game/yarisma/YarismaManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vehicle_test;
using S = YarismaManager::YarismaDurumu;

namespace {
// The cases the manager has to tell apart when a car arrives. A local car carries no network view
// at all, a remote one has a view that is not ours, and a bot is marked both in its player data
// and by an AI part.
enum class Kind { Local, Remote, Bot };

// A scene manager wired to a challenge controller and a mission counter, and cars that carry
// their challenge data.
struct Scene : TestWorld {
    // Plain pointers to components owned by the world in the base class; they are valid only as
    // long as this scene lives.
    Qelv_SceneManager* manager = nullptr;
    YarismaManager* race = nullptr;
    MissionsGame* missions = nullptr;
    int changed = 0;
    std::vector<Qelv_CarController*> changedTo;

    Scene() {
        settingsWithoutPresets();
        // The manager is fetched before any car is made. Cars announce themselves when they are
        // enabled, and one that arrives earlier would go unheard.
        manager = Qelv_SceneManager::Instance();
        auto& e = world.createEntity("Race");
        race = &e.add<YarismaManager>();
        missions = &e.add<MissionsGame>();
        manager->yarismaManager = vl::refTo(race);
        manager->mg = vl::refTo(missions);
        auto* hub = Qelv_Events::Hub();
        // Both handlers capture this, so a Scene has to stay where it was built; a copy or a move
        // would leave them writing to the old object.
        hub->OnVehicleChanged.subscribe([this] { ++changed; });
        hub->OnVehicleChangedToVehicle.subscribe([this](Qelv_CarController* v) { changedTo.push_back(v); });
    }
    ScriptedCar car(Kind kind = Kind::Local) {
        // The marks are added while the car is being put together, not afterwards. The manager
        // decides on arrival whether a car becomes the player's, so a bot marked later would
        // already have been taken.
        return makeScriptedCar(world, {}, [kind](vl::Entity& root) {
            root.add<Wyl_PlayerManager>().BuBotMu = kind == Kind::Bot;
            if (kind == Kind::Remote) root.add<Qelv_NetworkView>().IsMine = false;
            if (kind == Kind::Bot) {
                auto& ai = root.world().createEntity("AI", root.childNamed("Addons"));
                ai.add<Qelv_AI>();
            }
        });
    }
    // Returns a reference into the car's live component, so tests can reset counters through it as
    // well as read them.
    static Wyl_PlayerManager::DegiskenVeriler& data(const ScriptedCar& c) {
        return c.root->Wyl_PlayerManager->degiskenveriler;
    }
};

// Sets the contact state of all four wheels. The axles notice only in the next step, so callers
// must step the world before relying on it. The cast holds because these cars are built with
// scripted wheels.
void airborne(const ScriptedCar& c, bool inAir) {
    for (auto* w : {c.fl, c.fr, c.rl, c.rr}) {
        auto& p = *static_cast<vl::ScriptedWheel*>(w->WheelCollider());
        if (inAir)
            p.clearHit();
        else
            p.setGrounded(true);
    }
}
} // namespace

TEST(VehicleSceneManager, OnlyALocallyDrivenNonBotCarBecomesThePlayersAndTheChangeFiresOnTheNextStep) {
    Scene s;
    auto first = s.car();
    // The reference changes as soon as the car is enabled, while the event waits for the next
    // physics step. Code that listens to the event therefore hears of the change later than code
    // that reads the reference.
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), first.root);
    EXPECT_EQ(s.changed, 0) << "the change is announced in the physics step";
    s.tick();
    EXPECT_EQ(s.changed, 1);

    auto second = s.car();
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), second.root) << "a newer local car takes over";
    s.frames(3);
    EXPECT_EQ(s.changed, 2) << "once per change, not once per step";
    // The vector checks order and content together: each change is reported with the car that took
    // over, not the one it replaced.
    EXPECT_EQ(s.changedTo, (std::vector<Qelv_CarController*>{first.root, second.root}));

    // Another player's car and a bot join the list but never take the player's place.
    auto remote = s.car(Kind::Remote);
    auto bot = s.car(Kind::Bot);
    s.tick();
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), second.root);
    EXPECT_EQ(s.changed, 2);
    for (auto* v : {first.root, second.root, remote.root, bot.root})
        EXPECT_TRUE(s.manager->HasVehicle(v));
    // Being listed and being the player's car are separate things: all four cars are listed, but
    // only one is the player's.
    EXPECT_EQ(s.manager->allVehicles.size(), 4u);

    // Without the flag a new local car only joins the list.
    s.manager->registerLastVehicleAsPlayer = false;
    auto third = s.car();
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), second.root);
    EXPECT_TRUE(s.manager->HasVehicle(third.root));

    // Disabling removes from the list without clearing the player's car.
    second.root->entity().setActive(false);
    bot.root->entity().setActive(false);
    EXPECT_FALSE(s.manager->HasVehicle(second.root));
    EXPECT_FALSE(s.manager->HasVehicle(bot.root));
    // The reference still points at the disabled car, so users of it cannot assume that the
    // player's car is enabled or listed.
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), second.root);
}

TEST(VehicleSceneManager, RegisterAndDeRegisterSetControlEngineAndTheCameraTarget) {
    Scene s;
    // With automatic registration off, the car arrives without taking the player's place, and the
    // explicit calls below start from null.
    s.manager->registerLastVehicleAsPlayer = false;
    auto c = s.car();
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), nullptr);
    s.manager->RegisterPlayer(c.root, false, false);
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), c.root);
    EXPECT_FALSE(c.root->canControl);
    EXPECT_FALSE(c.engine->engineRunning);
    // Registering the car that is already the player's is not skipped: control and engine are set
    // again from the arguments.
    s.manager->RegisterPlayer(c.root, true, true);
    EXPECT_TRUE(c.root->canControl);
    EXPECT_TRUE(c.engine->engineRunning);
    s.manager->DeRegisterPlayer();
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), nullptr);
    // Giving up the player's car also takes its control away, so it cannot go on answering to the
    // player's input.
    EXPECT_FALSE(c.root->canControl);
    s.manager->DeRegisterPlayer(); // nothing registered: nothing to do
}

TEST(VehicleSceneManager, CountersFollowTheChallengeStateOfThePlayerOrOfTheRoomForABot) {
    // The last three columns say which counters should move. Distance and jump time depend on the
    // challenge state, a player's car reading its own and a bot the room's. The "Fly" mission
    // needs only air time outside the menu.
    struct Case {
        const char* what;
        Kind kind;
        bool menu;
        S own, general;
        bool distance, jump, fly;
    } cases[] = {
        {"top distance", Kind::Local, false, S::TopDistance, S::Yok, true, false, true},
        {"top jump time", Kind::Local, false, S::TopJumpTime, S::Yok, false, true, true},
        {"no challenge: still flies", Kind::Local, false, S::Yok, S::TopDistance, false, false, true},
        {"main menu: nothing moves", Kind::Local, true, S::TopDistance, S::TopDistance, false, false, false},
        {"bot reads the room's state", Kind::Bot, false, S::Yok, S::TopDistance, true, false, true},
        {"bot in the room's jump", Kind::Bot, false, S::TopDistance, S::TopJumpTime, false, true, true},
    };
    for (const auto& c : cases) {
        // A new scene for each row, so that no counter, timer or event count carries over from the
        // row before.
        Scene s;
        auto car = s.car(c.kind);
        s.manager->RegisterPlayer(car.root); // a bot only becomes the player's car when asked
        car.root->BurasiAnamenu = c.menu;
        s.race->yarismaDurumu = c.own;
        s.race->yarismaDurumuGENEL = c.general;
        // Puts the distance sample point at the car's present position, so the first 2 m move is
        // measured from there.
        s.manager->LastPosAracaEsitle();
        airborne(car, true);
        s.tick(); // the axles see the wheels leave the ground
        // The step above already ran with the car in the air and may have counted some time.
        // Clearing the timer, jump time and mission progress makes the twelve steps below start
        // from zero.
        s.manager->timer = 0;
        Scene::data(car).jumpTime = 0;
        s.missions->progress.clear();
        for (int i = 1; i <= 12; ++i) {
            // The car is placed, not driven: 2 m further along x in each of twelve steps, which
            // adds up to 24 m. The same steps give 12 x 0.02 = 0.24 s of air time.
            car.root->transform().setPosition({2.0f * static_cast<float>(i), 0, 0});
            s.tick();
        }
        EXPECT_NEAR(Scene::data(car).topDistance, c.distance ? 24 : 0, 1e-4) << c.what;
        EXPECT_NEAR(Scene::data(car).jumpTime, c.jump ? 12 * 0.02f : 0, 1e-5) << c.what;
        // Five 0.02 s steps sum to just under 0.1 s in single precision: a tick every sixth step.
        EXPECT_EQ(s.missions->progress["Fly"], c.fly ? 2 : 0) << c.what;
        // Twelve steps are exactly two ticks of six, and the timer restarts at zero on each tick,
        // so nothing is left over. In the menu it never left zero.
        EXPECT_EQ(s.manager->timer, 0) << c.what;
        EXPECT_EQ(s.changed, 1) << c.what << ": the change is announced in the menu too";
    }
}

TEST(VehicleSceneManager, AirTimeOfShortHopsAddsUpToOneFlyTick) {
    Scene s;
    auto car = s.car();
    airborne(car, false);
    s.frames(2);
    // One short jump and landing. The few frames in the air are too short to earn a tick alone,
    // and the longer time on the ground would expose a timer that resets on landing.
    auto hop = [&] {
        airborne(car, true);
        s.frames(3);
        airborne(car, false);
        s.frames(10);
    };
    hop();
    const float afterOne = s.manager->timer;
    EXPECT_GT(afterOne, 0.03f);
    EXPECT_LT(afterOne, 0.1f);
    EXPECT_EQ(s.missions->progress["Fly"], 0);
    s.frames(20);
    // Compared for exact equality: twenty more frames on the ground must neither add to the timer
    // nor drain it.
    EXPECT_EQ(s.manager->timer, afterOne) << "landing keeps the airborne time";
    hop();
    EXPECT_EQ(s.missions->progress["Fly"], 1) << "two hops make one tick";
    // The second hop carries the sum past 0.1 s, which pays out one tick and restarts the timer,
    // so it ends lower than it was after the first hop.
    EXPECT_LT(s.manager->timer, afterOne);
}

TEST(VehicleSceneManager, NothingIsCountedWithoutTheChallengeControllerOrTheMissionCounter) {
    // The two passes remove one partner each: first the challenge controller, then the mission
    // counter. Losing either one stops all the counting, even the distance, which has no use for
    // the mission counter.
    for (bool withRace : {false, true}) {
        Scene s;
        auto car = s.car();
        s.race->yarismaDurumu = S::TopDistance;
        if (withRace)
            s.manager->mg = {};
        else
            s.manager->yarismaManager = {};
        airborne(car, true);
        s.tick();
        // A 10 m move in the air during a distance challenge would add to the distance, and the
        // air time to the timer, if both partners were present.
        car.root->transform().setPosition({10, 0, 0});
        s.frames(10);
        EXPECT_EQ(Scene::data(car).topDistance, 0);
        EXPECT_EQ(s.manager->timer, 0);
    }
}

TEST(VehicleSceneManager, TransportOfThePlayersCarIsNotCountedAsDistance) {
    Scene s;
    auto car = s.car();
    auto other = s.car(Kind::Bot);
    s.race->yarismaDurumu = S::TopDistance;
    // Starts the measurement at the car's position; the 3 m move that follows then counts in full.
    s.manager->LastPosAracaEsitle();
    car.root->transform().setPosition({3, 0, 0});
    s.tick();
    EXPECT_NEAR(Scene::data(car).topDistance, 3, 1e-5);

    // Every way of moving the player's car starts the count again from where it lands.
    const vl::Vec3 far{400, 0, 400};
    // This overload names no car and moves the player's. If the sample point stayed behind, the
    // next step would count the jump as driving: 400 m on both axes is about 566 m.
    s.manager->Transport(far, vl::Quat::identity());
    s.tick();
    Qelv::Transport(car.root, -far, vl::Quat::identity());
    s.tick();
    // Keeping the velocity must not skip the reset of the sample point, so this variant is tested
    // too.
    Qelv::Transport(car.root, far, vl::Quat::identity(), false);
    s.tick();
    EXPECT_NEAR(Scene::data(car).topDistance, 3, 1e-5);
    // Ordinary movement counts again after the jumps: 4 m from the landing point on top of the
    // earlier 3 m gives 7.
    car.root->transform().setPosition(far + vl::Vec3{0, 0, 4});
    s.tick();
    EXPECT_NEAR(Scene::data(car).topDistance, 7, 1e-4);

    // Moving another car leaves the player's sample point where it was.
    s.manager->Transport(other.root, {-50, 0, 0}, vl::Quat::identity());
    EXPECT_EQ(s.manager->lastPosTopDistance, far + vl::Vec3(0, 0, 4));

    // The challenge start sets the sample point and clears the distance.
    Scene::data(car).topDistance = 9;
    car.root->transform().setPosition({1, 2, 3});
    s.manager->LastPosAracaEsitle();
    EXPECT_EQ(Scene::data(car).topDistance, 0);
    EXPECT_EQ(s.manager->lastPosTopDistance, vl::Vec3(1, 2, 3));
}

TEST(VehicleSceneManager, TransportAndStopResetMotionAndTorqueAndWarpOnlyABotsAgent) {
    Scene s;
    vl::nav::install(s.world);
    auto& ground = s.world.createEntity("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.add<vl::BoxShape>(vl::Vec3{80, 1, 80});
    // The navigation data is built after the ground exists; built earlier, it would have no
    // surface for the agent to stand on.
    vl::nav::rebuild(s.world.activeScene());
    auto player = s.car();
    auto bot = s.car(Kind::Bot);
    auto& agent = s.world.createEntity("Navigator", &bot.root->entity()).add<vl::NavAgent>();
    // The agent is linked to the bot's AI by hand, since transport has to reach it through the
    // car's add-ons.
    bot.root->OtherAddonsManager()->AI()->navigator = vl::refTo(&agent);
    // Gives the car something to lose: linear and angular velocity, and torque on all four wheels.
    // Without it the zero checks would pass on a car that had never moved.
    auto moving = [](ScriptedCar& c) {
        c.body->setVelocity({0, 0, 10});
        c.body->setAngularVelocity({0, 1, 0});
        for (auto* w : {c.fl, c.fr, c.rl, c.rr})
            w->motorTorque = 300;
    };
    auto stopped = [](ScriptedCar& c) {
        EXPECT_EQ(c.body->velocity(), vl::Vec3::zero());
        EXPECT_EQ(c.body->angularVelocity(), vl::Vec3::zero());
        for (auto* w : {c.fl, c.fr, c.rl, c.rr})
            EXPECT_EQ(w->motorTorque, 0);
    };
    const vl::Quat turned = vl::Quat::euler(0, 90, 0);

    moving(bot);
    s.manager->Transport(bot.root, {20, 0, 5}, turned);
    stopped(bot);
    EXPECT_EQ(bot.root->transform().position(), vl::Vec3(20, 0, 5));
    // The agent keeps a position of its own, so moving the car alone would leave it behind. The
    // half metre of tolerance leaves room for snapping to the navigation surface.
    EXPECT_NEAR(vl::distance(agent.position(), {20, 0, 5}), 0, 0.5f) << "the agent is warped along";

    // Keeping the velocity: only the pose changes.
    moving(player);
    // The last argument turns off the reset. Velocity and wheel torque both survive, and the stop
    // further down then has something to clear.
    s.manager->Transport(player.root, {0, 0, 30}, turned, false);
    EXPECT_EQ(player.body->velocity(), vl::Vec3(0, 0, 10));
    EXPECT_EQ(player.fl->motorTorque, 300);
    EXPECT_EQ(player.root->transform().position(), vl::Vec3(0, 0, 30));

    // Stopping does not move the car.
    s.manager->AraciDurdur();
    stopped(player);
    EXPECT_EQ(player.root->transform().position(), vl::Vec3(0, 0, 30));

    // No vehicle: nothing happens.
    s.manager->Transport(nullptr, {}, vl::Quat::identity());
    // With no player's car left, the calls that act on it must return quietly. The old car still
    // exists, and its unchanged position at the end shows that none of them reached it.
    s.manager->DeRegisterPlayer();
    s.manager->Transport({5, 5, 5}, vl::Quat::identity());
    s.manager->AraciDurdur();
    s.manager->LastPosAracaEsitle();
    s.manager->ChangeCamera();
    EXPECT_EQ(player.root->transform().position(), vl::Vec3(0, 0, 30));
}

TEST(VehicleSceneManager, ATerrainWithoutDataKeepsAnEmptyRecordSoTheIndicesStayAligned) {
    Scene s;
    // The collider gets the height data in both cases and only the terrain component may lack it.
    // The missing record thus depends on the terrain, not on a broken collider.
    auto makeTerrain = [&](const char* name, bool withData) -> vl::HeightfieldCollider* {
        auto data = std::make_shared<vl::TerrainMap>(2, 2, vl::Vec3{20, 1, 20});
        // The 2 x 2 map with 3 layers gives the record checks below known numbers: width 2 and 3
        // textures.
        data->setAlphamapResolution(2, 2, 3);
        auto& e = s.world.createEntity(name);
        e.add<vl::Terrain>(withData ? data : nullptr);
        return &e.add<vl::HeightfieldCollider>(data);
    };
    auto* a = makeTerrain("A", true);
    auto* hole = makeTerrain("Hole", false);
    auto* c = makeTerrain("C", true);
    s.frames(5); // the terrain routine waits two physics steps and a frame per missing one
    EXPECT_TRUE(s.manager->terrainsInitialized);
    ASSERT_EQ(s.manager->terrains.size(), 3u);
    // Both sizes are asserted first because the checks that follow index the two lists side by
    // side.
    ASSERT_EQ(s.manager->allTerrains.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.manager->terrains[i].terrain.get(), s.manager->allTerrains[i].get());
    EXPECT_EQ(s.manager->terrains[1].mTerrainData, nullptr);
    EXPECT_TRUE(s.manager->terrains[1].mSplatmapData.empty());
    EXPECT_EQ(s.manager->terrains[2].alphamapWidth, 2);
    EXPECT_EQ(s.manager->terrains[2].mNumTextures, 3);
    // The lookup goes from a collider to its record. If the empty entry were dropped, C would move
    // to index 1 and no longer match its terrain.
    EXPECT_EQ(s.manager->TerrainOf(a), &s.manager->terrains[0]);
    EXPECT_EQ(s.manager->TerrainOf(hole), nullptr) << "no ground data to read";
    EXPECT_EQ(s.manager->TerrainOf(c), &s.manager->terrains[2]);
    EXPECT_TRUE(s.logged("Terrain data of the Hole is missing! Check the terrain data..."));
}

TEST(VehicleSceneManager, NoTerrainLeavesTheRecordsUninitialised) {
    Scene s;
    s.frames(5);
    // The same five frames as the test above, enough for the routine to finish, so the flag stays
    // false because there is nothing to record and not for lack of time.
    EXPECT_FALSE(s.manager->terrainsInitialized);
    EXPECT_TRUE(s.manager->terrains.empty());
}

TEST(VehicleSceneManager, BehaviourIndexOutsideThePresetsChangesNothing) {
    Scene s;
    auto* settings = Qelv_Settings::Instance();
    // Two presets make 0 and 1 the valid indices. The values tried are one below the range, the
    // first one above it, and one far beyond.
    settings->behaviorTypes.resize(2);
    int raised = 0;
    Qelv_Events::Hub()->OnBehaviorChanged.subscribe([&] { ++raised; });
    for (int bad : {-1, 2, 100}) {
        EXPECT_FALSE(Qelv::SetBehavior(bad)) << bad;
        EXPECT_FALSE(settings->overrideBehavior);
    }
    EXPECT_EQ(raised, 0);
    // The valid call changes three things together: the override flag, the index and one event.
    // The rejected calls must leave all three alone.
    EXPECT_TRUE(Qelv::SetBehavior(1));
    EXPECT_TRUE(settings->overrideBehavior);
    EXPECT_EQ(settings->behaviorSelectedIndex, 1);
    EXPECT_EQ(raised, 1);
}

TEST(VehicleStaticInterface, PerVehiclePresetChangesOnlyThatCarAndNotTheGlobalSelection) {
    Scene s;
    auto* settings = Qelv_Settings::Instance();
    Qelv_Settings::BehaviorType p;
    p.ABS = false;
    // Preset 1 differs from the defaults only in ABS, so that single flag shows which car has
    // received it.
    settings->behaviorTypes = {Qelv_Settings::BehaviorType{}, p};
    auto a = s.car();
    auto b = s.car();
    s.tick();
    // Two presets end at index 1, so 2 is refused; a missing car is refused as well. ABS is still
    // on afterwards, so the failed call left nothing half applied.
    EXPECT_FALSE(Qelv::SetBehavior(a.root, 2));
    EXPECT_FALSE(Qelv::SetBehavior(nullptr, 1));
    EXPECT_TRUE(a.stability->ABS);
    EXPECT_TRUE(Qelv::SetBehavior(a.root, 1));
    s.tick(); // a preset is applied in the next physics step
    EXPECT_FALSE(a.stability->ABS);
    EXPECT_TRUE(b.stability->ABS);
    // The per-car form must not touch the shared settings, or other cars would pick up the preset
    // as well.
    EXPECT_FALSE(settings->overrideBehavior);
    EXPECT_EQ(settings->behaviorSelectedIndex, 0);
}

TEST(VehicleStaticInterface, SpawnSetsControlAndEngineAndTheSpawnedEventStillRegisters) {
    Scene s;
    // This car also supplies the template path that the spawns below reuse.
    auto first = s.car();
    // As the showroom spawns: the player's, not controllable, engine off.
    auto* shown = Qelv::SpawnZunq(first.path, {0, 0, 8}, vl::Quat::identity(), true, false, false);
    // The three flags at the end of the call are register, control and engine, in that order. The
    // result is asserted because a failed spawn returns null.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform().position(), vl::Vec3(0, 0, 8));
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), shown);
    EXPECT_FALSE(shown->canControl);
    EXPECT_FALSE(shown->Engine()->engineRunning);
    // Not asked to register: enabling still makes it the player's while the flag is on.
    auto* raced = Qelv::SpawnZunq(first.path, {0, 0, 16}, vl::Quat::identity(), false, true, true);
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), raced);
    EXPECT_TRUE(raced->canControl);
    EXPECT_TRUE(raced->Engine()->engineRunning);
    // With the flag off and no request to register, a spawned car only joins the list and the
    // previous player's car keeps its place.
    s.manager->registerLastVehicleAsPlayer = false;
    auto* extra = Qelv::SpawnZunq(first.path, {0, 0, 24}, vl::Quat::identity(), false, true, true);
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), raced);
    EXPECT_TRUE(s.manager->HasVehicle(extra));

    // Registration was requested, but an unknown path yields no car. The player's car must stay as
    // it was and not be replaced by null.
    EXPECT_EQ(Qelv::SpawnZunq("Test/NoSuchCar", {}, vl::Quat::identity(), true, true, true), nullptr);
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), raced);
}

TEST(VehicleStaticInterface, NullVehiclesAndMissingPartsDoNothing) {
    Scene s;
    // Automatic registration is off so that the reference is null from the start; the null calls
    // below then have no earlier car to hide behind.
    s.manager->registerLastVehicleAsPlayer = false;
    auto c = s.car();
    Qelv::RegisterPlayerVehicle(nullptr);
    Qelv::RegisterPlayerVehicle(nullptr, true);
    Qelv::RegisterPlayerVehicle(nullptr, true, true);
    // Checked after all three overloads, since each of them has to ignore a null car by itself.
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), nullptr);
    Qelv::SetControl(nullptr, true);
    Qelv::SetEngine(nullptr, true);
    Qelv::SetAutomaticGear(nullptr, true);
    Qelv::Transport(nullptr, {1, 1, 1}, vl::Quat::identity());
    Qelv::Transport(nullptr, {1, 1, 1}, vl::Quat::identity(), true);
    Qelv::Repair(nullptr);
    Qelv::Repair();       // no player's car
    Qelv::ChangeCamera(); // no camera

    Qelv::RegisterPlayerVehicle(c.root, false, false);
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), c.root);
    EXPECT_FALSE(c.root->canControl);
    EXPECT_FALSE(c.engine->engineRunning);
    Qelv::SetAutomaticGear(c.root, false);
    // The flag maps directly to the mode, false to manual and true to automatic. Both directions
    // are tried, so a call that does nothing cannot pass.
    EXPECT_EQ(c.gearbox->transmissionType, Qelv_Gearbox::TransmissionType::Manual);
    Qelv::SetAutomaticGear(c.root, true);
    EXPECT_EQ(c.gearbox->transmissionType, Qelv_Gearbox::TransmissionType::Automatic);
    Qelv::DeRegisterPlayerVehicle();
    EXPECT_EQ(s.manager->activePlayerVehicle.get(), nullptr);

    Qelv::SetMobileController(Qelv_Settings::MobileController::Joystick);
    EXPECT_EQ(Qelv_Settings::Instance()->mobileController, Qelv_Settings::MobileController::Joystick);
    EXPECT_TRUE(s.logged("Mobile Controller has been changed to Joystick"));
}

TEST(VehicleStaticInterface, ForwardersCreateTheSceneManagerWhenTheSceneHasNone) {
    TestWorld t;
    settingsWithoutPresets();
    auto c = makeScriptedCar(t.world); // no manager yet: nobody hears the car arrive
    // The plain search never creates anything, which makes it suitable for showing that no manager
    // exists yet. Instance() would have made one.
    EXPECT_EQ(t.world.find<Qelv_SceneManager>(), nullptr);
    // The forwarder goes through the creating access. The car was enabled before the manager
    // existed and was never announced to it, yet explicit registration still makes it the
    // player's.
    Qelv::RegisterPlayerVehicle(c.root);
    auto* manager = t.world.find<Qelv_SceneManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->activePlayerVehicle.get(), c.root);
}
