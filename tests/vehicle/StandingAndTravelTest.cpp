// The default sedan on the real physics at and near rest: it stands still parked, holds on its
// brakes on a slope, rests at mid-travel, lands a drop without the tyres reaching into the
// ground, and stays inside the fenced test ground. Bodies never sleep here, so that what holds
// the car is its tyres.
#include "VehicleFixture.h"

#include "engine/physics/Physics.h"
#include "game/content/FlatTestScene.h"
#include "game/content/SlopeTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vehicle_test;

namespace {
struct Standing {
    TestWorld t;
    Qelv_CarController* car = nullptr;
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();

    Standing() {
        vl::physics::install(t.world);
        vl::physics::settings(t.world).sleepLinearThreshold = 0;
        vl::physics::settings(t.world).sleepAngularThreshold = 0;
    }
    void take(Qelv_CarController* c) {
        car = c;
        car->Inputs()->OverrideInputs(inputs);
    }
    vl::Vec3 position() { return car->transform().position(); }
    // How far the car moves in `seconds` after `settle` seconds.
    float moved(float seconds, float settle = 3) {
        t.frames(static_cast<int>(settle * 50));
        const vl::Vec3 start = position();
        t.frames(static_cast<int>(seconds * 50));
        return vl::distance(start, position());
    }
};
} // namespace

TEST(Standing, ParkedCarWithoutBrakeStandsStillOnFlatGround) {
    Standing s;
    s.take(FlatTestScene::Load(s.t.world));
    EXPECT_LT(s.moved(60), 0.01f);
}

TEST(Standing, BrakedCarHoldsOnSlopes) {
    struct Case {
        float grade;
        float yaw; // 0 faces up the slope
        float brake, handbrake;
    } cases[] = {{0.1f, 0, 1, 0}, {0.1f, 0, 0, 1},   {0.2f, 0, 1, 0},
                 {0.2f, 0, 0, 1}, {0.2f, 180, 1, 0}, {0.2f, 180, 0, 1}};
    for (const auto& c : cases) {
        Standing s;
        s.take(SlopeTestScene::Load(s.t.world, c.grade, c.yaw));
        // Held at a standstill, the brake would select reverse and drive backwards.
        s.car->Inputs()->autoReverse = false;
        *s.inputs = Qelv_Inputs(0, c.brake, 0, c.handbrake, 0, 0, 0, 0);
        EXPECT_LT(s.moved(60), 0.01f) << "grade " << c.grade << " yaw " << c.yaw << " brake " << c.brake
                                      << " handbrake " << c.handbrake;
    }
}

TEST(Standing, ReleasedHandbrakeLetsTheCarRollDownEvenAfterItSlept) {
    TestWorld t; // sleeping as in the game
    auto* car = SlopeTestScene::Load(t.world, 0.1f);
    auto inputs = std::make_shared<Qelv_Inputs>(0, 0, 0, 1, 0, 0, 0, 0);
    car->Inputs()->OverrideInputs(inputs);
    t.frames(5 * 50);
    const vl::Vec3 parked = car->transform().position();
    inputs->handbrakeInput = 0;
    t.frames(3 * 50);
    EXPECT_GT(vl::distance(parked, car->transform().position()), 1) << "rolled away";
    EXPECT_LT(car->transform().position().z, parked.z) << "down the slope";
}

TEST(Travel, CarRestsNearMidTravel) {
    Standing s;
    s.take(FlatTestScene::Load(s.t.world));
    s.t.frames(150);
    for (auto* w : s.car->AllWheelColliders()) {
        const vl::Wheel& wheel = *w->WheelCollider();
        const float bump = wheel.suspensionExtension();
        const float droop = wheel.suspensionDistance() - bump;
        EXPECT_GT(bump, 0.08f) << w->entity().parent()->name() << " " << w->name();
        EXPECT_GT(droop, 0.08f) << w->entity().parent()->name() << " " << w->name();
    }
}

TEST(Travel, HalfMetreDropDoesNotPutTheTyresIntoTheGround) {
    Standing s;
    s.take(FlatTestScene::Load(s.t.world));
    s.t.frames(150);
    auto* body = s.car->Rigid();
    body->setPosition(body->position() + vl::Vec3{0, 0.5f, 0});
    body->setVelocity(vl::Vec3::zero());
    float deepest = 0, leastTravel = 1;
    for (int i = 0; i < 3 * 50; ++i) {
        s.t.tick();
        for (auto* w : s.car->AllWheelColliders()) {
            deepest = std::max(deepest, w->WheelCollider()->groundPenetration());
            if (w->isGrounded) leastTravel = std::min(leastTravel, w->WheelCollider()->suspensionExtension());
        }
    }
    EXPECT_EQ(deepest, 0) << "no tyre reached past full compression";
    EXPECT_LT(leastTravel, 0.04f) << "the landing did reach the bump stop";
    EXPECT_LT(body->velocity().length(), 0.2f) << "settled again";
}

TEST(Fence, CarDrivingOffTheEdgeStopsAtTheFence) {
    Standing s;
    s.take(FlatTestScene::Load(s.t.world));
    auto* car = FlatTestScene::SpawnCar(s.t.world, {FlatTestScene::halfSize - 30, 0.05f, 0}, 90);
    car->Rigid()->setVelocity({25, 0, 0});
    s.t.frames(5 * 50);
    const vl::Vec3 p = car->transform().position();
    EXPECT_LT(p.x, FlatTestScene::halfSize);
    EXPECT_GT(p.y, -1) << "not fallen off";
}
