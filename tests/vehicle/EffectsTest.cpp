// The car's sounds, skidmarks, damage, particles and lights: the rules on their own, and the
// default sedan driven on the flat test ground (real physics) read back as state.
#include "VehicleFixture.h"

#include "engine/physics/Contact.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/content/FlatTestScene.h"
#include "game/vehicle/audio/Qelv_Audio.h"
#include "game/vehicle/damage/Qelv_Damage.h"
#include "game/vehicle/damage/Qelv_DetachablePart.h"
#include "game/vehicle/damage/Qelv_Particles.h"
#include "game/vehicle/lights/Qelv_Light.h"
#include "game/vehicle/lights/Qelv_Lights.h"
#include "game/vehicle/manager/Qelv_SceneManager.h"
#include "game/vehicle/others/Qelv_Exhaust.h"
#include "game/vehicle/others/Qelv_Exhausts.h"
#include "game/vehicle/others/Qelv_OtherAddons.h"
#include "game/vehicle/skidmarks/Qelv_Skidmarks.h"
#include "game/vehicle/skidmarks/Qelv_SkidmarksManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace vehicle_test;
using vl::Vec3;

namespace {
// Checks the car's effects in two ways: some tests call a single rule directly, such as a layer's
// volume or the laying of a skid section, and others drive or hit the sedan and read back volumes,
// vertices, particles and lamp intensities. Drive settles the car and turns background work off,
// so that dents show after one tick. Hits are mostly made by hand with hit() and passed straight
// to a component's OnCollision, without a physical crash. Many results appear only on a later
// frame, so a tick often stands between cause and check.
struct Drive {
    TestWorld t;
    Qelv_CarController* car = nullptr;
    std::shared_ptr<Qelv_Inputs> inputs = std::make_shared<Qelv_Inputs>();
    Drive() {
        car = FlatTestScene::Load(t.world);
        car->Inputs()->OverrideInputs(inputs);
        t.frames(60); // settled, and the start-up probe (one second) has answered
        // Dents and repairs apply on the spot (the background paths have their own test).
        if (auto* manager = t.world.find<Qelv_SceneManager>()) manager->mutlithreadingSupported = false;
    }
    Qelv_Audio& audio() { return *car->Audio(); }
    Qelv_Damage& damage() { return *car->Damage(); }
    // Makes a contact with a single point. The point is given in the car's own space and turned
    // into world space, while the impulse and relative velocity lie along world z, so the numbers
    // passed in are also their lengths.
    vl::Contact hit(Vec3 localPoint, float impulse, float speed = 10) {
        vl::Contact c;
        c.points.push_back({car->transform().transformPoint(localPoint), Vec3::up()});
        c.impulse = {0, 0, impulse};
        c.relativeVelocity = {0, 0, speed};
        return c;
    }
    vl::MeshSlot& body() { return *car->entity().findDescendant("Body")->get<vl::MeshSlot>(); }
};

// Returns the longest distance between vertices of the same index; vertices beyond the shorter
// list are ignored, and an empty list gives 0.
float maxMove(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    float m = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        m = std::max(m, (a[i] - b[i]).length());
    return m;
}
} // namespace

TEST(EffectsAudio, EngineLayerVolumeAcrossItsBand) {
    Qelv_Audio::EngineSound layer;
    layer.minRPM = 2000, layer.maxRPM = 6000, layer.minVolume = 0.1f, layer.maxVolume = 0.9f;
    // Between 2000 and 6000 rpm the volume climbs from 0.1 to 0.9, so 4000 gives 0.5. Past the
    // band it fades to zero over another 4000 rpm, so 8000 gives half of 0.9, and below the band
    // it stays at the minimum.
    const struct {
        float rpm, volume;
    } table[] = {{1000, 0.1f},  {2000, 0.1f}, {4000, 0.5f}, {6000, 0.9f},
                 {8000, 0.45f}, {10000, 0},   {14000, 0}};
    for (const auto& row : table)
        EXPECT_NEAR(layer.Volume(row.rpm), row.volume, 1e-5f) << row.rpm;
    // A band of no width is a step, never NaN.
    layer.minRPM = layer.maxRPM = 3000;
    for (float rpm : {0.0f, 2999.0f, 3000.0f, 3001.0f})
        EXPECT_TRUE(std::isfinite(layer.Volume(rpm))) << rpm;
    EXPECT_FLOAT_EQ(layer.Volume(3000), 0.9f);
    EXPECT_FLOAT_EQ(layer.Volume(3001), 0);
}

TEST(Effects, EngineWindReverseAndGearSoundsFollowAScriptedDrive) {
    Drive d;
    auto& a = d.audio();
    ASSERT_TRUE(a.engineSounds);
    *d.inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
    int gearSources = 0;
    const int startGear = d.car->currentGear;
    for (int i = 0; i < 500; ++i) {
        d.t.tick();
        // Counts ticks on which the source exists, not shifts, as one clip can last many ticks.
        // The check below only asks for more than zero.
        if (d.car->entity().findDescendant("Gear AudioSource")) ++gearSources;
    }
    ASSERT_GT(d.car->currentGear, startGear);
    EXPECT_GT(gearSources, 0) << "a shift plays a gear clip";
    const float fuel = d.car->fuelInput_V;
    // The rpm the sounds were set from (read in the frame, before the readouts' refresh).
    const float rpm = (a.engineSounds->front().audioSourceOn->pitch() - 0.85f) / 0.8f * d.car->maxEngineRPM;
    // Pitch rises from 0.85 at 0 rpm to 1.65 at the maximum, so the line above turns it back into
    // rpm: a pitch of 1.25 is half the maximum. The 300 rpm margin allows for the engine moving on
    // between the two readings.
    EXPECT_NEAR(rpm, d.car->engineRPM, 300);
    ASSERT_GT(rpm, 1000);
    for (auto& layer : *a.engineSounds) {
        auto* on = layer.audioSourceOn.get();
        auto* off = layer.audioSourceOff.get();
        ASSERT_TRUE(on && off);
        EXPECT_TRUE(on->isPlaying());
        EXPECT_NEAR(on->pitch(), vl::math::lerp(0.85f, 1.65f, rpm / d.car->maxEngineRPM), 1e-4f);
        // The layer's volume is split between the two sources by throttle: at a fuel input of 0.75
        // the on source gets three quarters and the off source the rest, so together they keep the
        // layer's volume.
        EXPECT_NEAR(on->volume(), layer.Volume(rpm) * fuel, 2e-3f);
        EXPECT_NEAR(off->volume(), layer.Volume(rpm) * (1 - fuel), 2e-3f);
    }
    auto* wind = a.windSound.audioSource.get();
    ASSERT_NE(wind, nullptr);
    // Wind grows with speed up to 200 km/h: at 100 km/h this is 0.5 * 0.1 * 0.2 = 0.01, and it
    // can't pass 0.02.
    EXPECT_NEAR(wind->volume(), std::min(std::fabs(d.car->speed) / 200, 1.0f) * 0.1f * 0.2f, 1e-4f);
    EXPECT_GT(wind->volume(), 0);
    ASSERT_NE(a.reverseSound.audioSource.get(), nullptr);
    EXPECT_FLOAT_EQ(a.reverseSound.audioSource->volume(), 0) << "driving forward";

    // Braking hard from speed squeals.
    *d.inputs = Qelv_Inputs(0, 1, 0, 0, 0, 0, 0, 0);
    d.t.frames(3);
    ASSERT_NE(a.brakeSound.audioSource.get(), nullptr);
    EXPECT_GT(a.brakeSound.audioSource->volume(), 0);
}

TEST(EffectsAudio, CrashVolumeFollowsTheImpulseAndContactsWithoutPointsArePlayedAtTheCar) {
    Drive d;
    auto& a = d.audio();
    const float max = a.crashSound.maxVolume;
    // As a share of the maximum, the volume is the impulse divided by 20000 and capped at 1, so
    // 60000 is no louder than 20000.
    const struct { float impulse, volume; } table[] = {{10000, 0.5f}, {20000, 1}, {60000, 1}};
    for (const auto& row : table) {
        auto c = d.hit({0, 0.8f, 2.3f}, row.impulse);
        a.OnCollision(c);
        auto* s = d.car->entity().findDescendant("Crash AudioSource")->get<vl::Sound>();
        EXPECT_NEAR(s->volume(), row.volume * max, 1e-5f);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR((s->transform().position() - c.points[0].point).length(), 0, 1e-4f);
        d.t.frames(200); // the one-shot destroys itself after its clip
        // The lookup is by name, so the old source has to be gone before the next row; otherwise
        // that row could read the previous crash's volume.
        EXPECT_EQ(d.car->entity().findDescendant("Crash AudioSource"), nullptr);
    }
    // With no contact points there is no place given for the sound, so OnCollision must not read
    // points[0], yet a source has to appear all the same.
    vl::Contact empty;
    empty.impulse = {0, 0, 5000};
    a.OnCollision(empty);
    EXPECT_NE(d.car->entity().findDescendant("Crash AudioSource"), nullptr);
}

TEST(EffectsAudio, DisabledEngineSoundsStaySilentAndDisablingTheAudioSilencesLaterSources) {
    Drive d;
    auto& a = d.audio();
    a.DisableEngineSounds();
    d.t.frames(5);
    EXPECT_FALSE(a.engineSounds);
    EXPECT_EQ(d.car->entity().findDescendant("Engine Sound On AudioSource 0"), nullptr);
    EXPECT_NE(a.windSound.audioSource.get(), nullptr) << "other sounds keep playing";
    // A source made after the start (a wheel deflating) is silenced with the rest.
    d.car->AllWheelColliders().front()->Deflate();
    d.t.frames(2);
    auto* flat = a.wheelFlatSound.audioSource.get();
    ASSERT_NE(flat, nullptr);
    a.setEnabled(false);
    EXPECT_FALSE(flat->entity().activeSelf());
    a.setEnabled(true);
    EXPECT_TRUE(flat->entity().activeSelf());
}

// --- skidmarks ---

namespace {
struct Marks {
    TestWorld t;
    Qelv_Skidmarks* marks = nullptr;
    Marks(int maxMarks = 1024) {
        auto& e = t.world.createEntity("Marks");
        e.add<vl::Renderer>();
        marks = &e.add<Qelv_Skidmarks>();
        marks->maxMarks = maxMarks;
        // maxMarks changes only after the component has been added, so the ring is sized here to
        // match; slots are addressed by index modulo maxMarks and need that many entries.
        marks->skidmarks.assign(static_cast<std::size_t>(maxMarks), {});
    }
    // Pass -1 to start a strip, or the index from the last call to join the new section to that
    // one.
    int lay(int last, float z) { return marks->AddSkidMark({0, 0, z}, Vec3::up(), 0.8f, 0.3f, last); }
    // The mesh is brought up to date during a frame, so each call first ticks the world and moves
    // time on by one step.
    const vl::Mesh& mesh() {
        t.tick();
        return *marks->mesh;
    }
    // Each quad has four vertices. Corners 0 and 2 are the two ends of the same edge along the
    // strip, so a quad whose ends coincide is not counted.
    int drawnQuads() {
        int n = 0;
        const auto& v = mesh().vertices();
        for (std::size_t i = 0; i + 3 < v.size(); i += 4)
            if ((v[i] - v[i + 2]).length() > 1e-4f) ++n;
        return n;
    }
};
} // namespace

TEST(EffectsSkidmarks, SectionsJoinIntoAStripAndBadReportsAddNothing) {
    Marks m;
    EXPECT_EQ(m.marks->AddSkidMark({0, 0, 1}, Vec3::up(), -0.1f, 0.3f, -1), -1) << "negative intensity";
    EXPECT_EQ(m.marks->AddSkidMark(Vec3::zero(), Vec3::up(), 1, 0.3f, -1), -1) << "zero position";
    EXPECT_EQ(m.marks->AddSkidMark({0, 0, 1}, Vec3::zero(), 1, 0.3f, -1), -1) << "zero normal";
    int last = m.lay(-1, 1);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(m.lay(last, 1.2f), 0) << "closer than the spacing: the previous index";
    for (int i = 1; i <= 5; ++i)
        last = m.lay(last, 1 + static_cast<float>(i));
    EXPECT_EQ(last, 5);
    const auto& mesh = m.mesh();
    // Six sections give five quads, as the first section has nothing to join to: 5 * 4 vertices
    // and 5 * 6 triangle indices.
    EXPECT_EQ(mesh.vertexCount(), 20u);
    EXPECT_EQ(mesh.triangles().size(), 30u);
    EXPECT_EQ(mesh.colors()[0].a, 0.8f);
    EXPECT_NEAR(mesh.vertices()[0].y, 0.02f, 1e-6f) << "lifted by the ground offset";
    EXPECT_NEAR((mesh.vertices()[0] - mesh.vertices()[1]).length(), 0.3f, 1e-5f) << "the tyre's width";
    EXPECT_EQ(m.drawnQuads(), 4) << "the first quad of a strip has no length";
}

TEST(EffectsSkidmarks, TeleportsAndTheRingsWrapDoNotJoinStrips) {
    Marks m(8);
    int last = m.lay(-1, 1);
    last = m.lay(last, 2);
    last = m.lay(last, 3);
    last = m.lay(last, 30); // 27 m away: not joined
    EXPECT_EQ(m.drawnQuads(), 1);
    // An old strip's index whose slot has been reused starts a new strip instead.
    const int old = m.lay(-1, 100);
    // old is section 4. The ten that follow are sections 5 to 14, and section 12 takes slot 12 % 8
    // = 4, so the index in old no longer leads to its own data.
    int other = -1;
    for (int i = 0; i < 10; ++i)
        other = m.lay(other, 200 + static_cast<float>(i));
    const int fresh = m.lay(old, 101);
    EXPECT_EQ(m.marks->skidmarks[static_cast<std::size_t>(fresh % 8)].lastIndex, -1);
    const auto& s = m.marks->skidmarks;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].lastIndex != -1) {
            EXPECT_GT(s[i].pos.z, 150) << "slot " << i << " joined the stale strip";
        }
    // Cleaning empties the mesh; an index from before starts afresh.
    m.marks->Clean();
    EXPECT_EQ(m.mesh().vertexCount(), 0u);
    // fresh lies at 101, so a section at 102 would be near enough to join; only the cleaning keeps
    // them apart.
    EXPECT_EQ(m.marks->skidmarks[static_cast<std::size_t>(m.lay(fresh, 102) % 8)].lastIndex, -1);
}

TEST(EffectsSkidmarks, EachWheelKeepsItsOwnGround) {
    TestWorld t;
    auto* manager = Qelv_SkidmarksManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_GE(manager->skidmarks.size(), 2u);
    int groundA = 0, groundB = 0, lastA = -1, lastB = -1;
    // groundB still says 0 while the mark is for ground 1, so the call lays nothing and only
    // records the new ground. That is why the loop's first call for this wheel gets index 0.
    EXPECT_EQ(manager->AddSkidMark({0, 0, 1}, Vec3::up(), 1, 0.3f, lastB, 1, &groundB), -1) << "new ground";
    for (int i = 0; i < 4; ++i) {
        const float z = 1 + static_cast<float>(i);
        lastA = manager->AddSkidMark({0, 0, z}, Vec3::up(), 1, 0.3f, lastA, 0, &groundA);
        lastB = manager->AddSkidMark({3, 0, z}, Vec3::up(), 1, 0.3f, lastB, 1, &groundB);
    }
    EXPECT_EQ(lastA, 3);
    EXPECT_EQ(lastB, 3);
    EXPECT_EQ(manager->skidmarksIndexes[1], 3);
    t.tick();
    EXPECT_EQ(manager->skidmarks[0]->mesh->vertexCount(), 12u);
    EXPECT_EQ(manager->skidmarks[1]->mesh->vertexCount(), 12u);
    EXPECT_EQ(manager->AddSkidMark({0, 0, 1}, Vec3::up(), 1, 0.3f, -1, 9, nullptr), -1);
    EXPECT_EQ(manager->AddSkidMark({0, 0, 1}, Vec3::up(), 1, 0.3f, -1, 9, nullptr), -1) << "no such ground";
}

TEST(Effects, ASlidingCarLaysSkidStripsOnTheBackgroundPathToo) {
    for (bool background : {false, true}) {
        Drive d;
        d.t.world.find<Qelv_SceneManager>()->mutlithreadingSupported = background;
        *d.inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
        d.t.frames(150);
        *d.inputs = Qelv_Inputs(0, 0, 1, 1, 0, 0, 0, 0); // handbrake turn
        d.t.frames(60);
        auto* manager = Qelv_SkidmarksManager::Instance();
        auto& marks = *manager->skidmarks[0];
        // A background build finishes on a worker; the main thread applies it a frame later.
        for (int i = 0; i < 500 && (marks.asyncDrawing || marks.updated); ++i) {
            // The worker runs in real time and the world only when ticked, so both are needed: the
            // sleep lets the build finish, and the tick lets its result be applied. The bound of
            // 500 rounds keeps a stuck build from hanging the test.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            d.t.tick();
        }
        EXPECT_GT(marks.numMarks, 10) << background;
        EXPECT_GT(marks.mesh->triangles().size(), 30u) << background;
        EXPECT_TRUE(marks.mesh->consistent()) << marks.mesh->problem();
    }
}

// --- damage ---

TEST(EffectsDamage, TheImpulseThresholdAndTheCap) {
    // 3749 must do nothing and 3750 must dent, so the threshold itself counts as a hit; 100000
    // checks that a huge impulse still stays within maximumDamage.
    const struct {
        float impulse;
        bool dents;
    } table[] = {{3749, false}, {3750, true}, {100000, true}};
    for (const auto& row : table) {
        Drive d;
        auto& dmg = d.damage();
        const auto before = d.body().mesh()->vertices();
        dmg.OnCollision(d.hit({0.7f, 0.9f, 2.2f}, row.impulse));
        EXPECT_EQ(dmg.deformingNow, row.dents) << row.impulse;
        d.t.tick();
        const float moved = maxMove(before, d.body().mesh()->vertices());
        if (row.dents) {
            EXPECT_GT(moved, 0.001f) << row.impulse;
            EXPECT_LE(moved, dmg.maximumDamage + 1e-4f);
        } else {
            EXPECT_EQ(moved, 0) << row.impulse;
        }
    }
}

TEST(EffectsDamage, ARotatedMeshDentsTowardTheCarAndNeverPastTheLimit) {
    Drive d;
    auto& dmg = d.damage();
    // The cabin mesh turned half round under the root: a hit at the front still pushes back.
    auto* cabin = d.car->entity().findDescendant("Models")->childNamed("Cabin");
    cabin->transform().setLocalRotation(vl::Quat::euler(0, 180, 0));
    const Vec3 at = d.car->transform().transformPoint({0.6f, 1.5f, 1.3f});
    auto& slot = *cabin->get<vl::MeshSlot>();
    const auto before = slot.mesh()->vertices();
    // Hard hits on one spot would add up, so this checks that the limit holds for the total
    // movement from the original shape and not for each hit alone.
    for (int i = 0; i < 20; ++i) {
        dmg.OnCollision(d.hit({0.6f, 1.5f, 1.3f}, 75000));
        d.t.tick();
    }
    const auto& after = slot.mesh()->vertices();
    EXPECT_LE(maxMove(before, after), dmg.maximumDamage + 1e-4f);
    // The vertex nearest the hit moved toward the car's centre in the world.
    std::size_t nearest = 0;
    // The search uses the undented positions, turned into world space because the hit point is in
    // world space and the mesh has been turned round.
    for (std::size_t i = 0; i < before.size(); ++i)
        if ((cabin->transform().transformPoint(before[i]) - at).length() <
            (cabin->transform().transformPoint(before[nearest]) - at).length())
            nearest = i;
    const Vec3 w0 = cabin->transform().transformPoint(before[nearest]);
    const Vec3 w1 = cabin->transform().transformPoint(after[nearest]);
    // Both points use the transform as it is now, so any motion of the car cancels out. A push
    // worked out in the mesh's own axes without its half turn would move the vertex outward and
    // fail here.
    EXPECT_LT((w1 - d.car->transform().position()).length(), (w0 - d.car->transform().position()).length());
}

TEST(Effects, ACrashDentsThrowsSparksDamagesAWheelAndARepairRestoresEverything) {
    Drive d;
    auto& dmg = d.damage();
    auto* particles = d.car->Particles();
    ASSERT_EQ(particles->contactSparkeList.size(), 5u);
    const auto original = d.body().mesh()->vertices();
    auto* wheel = d.car->FrontAxle()->leftWheelCollider.get();
    const Vec3 wheelAt = wheel->transform().localPosition();
    // Drive into a wall ahead at speed.
    auto& wall = d.t.world.createEntity("Wall");
    wall.transform().setPosition(d.car->transform().position() + Vec3{0, 1, 40});
    wall.add<vl::BoxShape>(Vec3{20, 2, 1});
    *d.inputs = Qelv_Inputs(1, 0, 0, 0, 0, 0, 0, 0);
    // Stops at the first dent or after 1000 ticks (20 s), so a car that never reaches the wall
    // fails the assertion below instead of looping for ever.
    for (int i = 0; i < 1000 && !dmg.deformed; ++i)
        d.t.tick();
    ASSERT_TRUE(dmg.deformed) << "the car reached the fence";
    EXPECT_GT(maxMove(original, d.body().mesh()->vertices()), 0.01f);
    // Hard hits at the front-left wheel push it past half the limit: it comes off as a loose copy.
    for (int i = 0; i < 10 && wheel->WheelCollider()->enabled(); ++i)
        dmg.OnCollision(d.hit(wheel->LocalPositionInRoot() + Vec3{-0.3f, 0, 0}, 75000));
    d.t.tick();
    EXPECT_FALSE(wheel->WheelCollider()->enabled());
    bool copy = false;
    // The wheel itself stays on the car with its collider off; the loose one is a separate rigid
    // body, recognised by its name.
    for (auto* b : d.t.world.findAll<vl::RigidBody>())
        copy = copy || b->entity().name().find("(Detached)") != std::string::npos;
    EXPECT_TRUE(copy);
    dmg.repairNow = true;
    d.t.tick();
    // Exactly 0, so a repair must write the original vertices back rather than end merely close to
    // them.
    EXPECT_EQ(maxMove(original, d.body().mesh()->vertices()), 0);
    EXPECT_TRUE(dmg.repaired);
    EXPECT_TRUE(wheel->WheelCollider()->enabled());
    EXPECT_EQ(wheel->transform().localPosition(), wheelAt);
}

TEST(EffectsDamage, ARecordSavesAndReloadsAndABadOneIsRefused) {
    Drive d;
    auto& dmg = d.damage();
    dmg.OnCollision(d.hit({0.7f, 0.9f, 2.2f}, 30000));
    d.t.tick();
    const auto dented = d.body().mesh()->vertices();
    dmg.Save();
    EXPECT_TRUE(d.t.logged("Damage Saved For "));
    dmg.repairNow = true;
    d.t.tick();
    ASSERT_GT(maxMove(dented, d.body().mesh()->vertices()), 0.001f);
    dmg.Load();
    EXPECT_TRUE(d.t.logged("Damage data loaded on vehicle named: "));
    EXPECT_EQ(maxMove(dented, d.body().mesh()->vertices()), 0);

    // The first text doesn't parse; the second does, but its mesh lists are empty and don't fit
    // the car. Both must be refused before a vertex is written.
    for (const char* bad : {"{not json", R"({"originalMeshData": [], "damagedMeshData": []})"}) {
        d.t.world.settings().setString(dmg.saveName + "_DamageData", bad);
        // The log is cleared so that a message from an earlier pass can't satisfy the check.
        d.t.world.log().clearCaptured();
        dmg.Load();
        EXPECT_TRUE(d.t.logged("Damage data couldn't found on the vehicle named: ")) << bad;
        EXPECT_EQ(maxMove(dented, d.body().mesh()->vertices()), 0) << "nothing changed";
    }
    dmg.Delete();
    d.t.world.log().clearCaptured();
    dmg.Load();
    EXPECT_TRUE(d.t.logged("Damage data couldn't found on the vehicle named: "));
}

TEST(EffectsDamage, ADetachablePartLoosensFallsOffAndIsRepaired) {
    Drive d;
    auto& hood = d.t.world.createEntity("Hood", &d.car->entity());
    hood.transform().setLocalPosition({0, 1, 1.8f});
    hood.add<vl::RigidBody>().setMass(10);
    // The joint is set up before the part is added, because the part locks it at once and has to
    // remember Limited as the state to return to when it loosens.
    auto& joint = hood.add<vl::SixAxisJoint>();
    joint.setConnectedBody(d.car->Rigid());
    joint.setMotion(vl::SixAxisJoint::AngularX, vl::JointMotion::Limited);
    auto& part = hood.add<Qelv_DetachablePart>();
    EXPECT_EQ(joint.motion(vl::SixAxisJoint::AngularX), vl::JointMotion::Locked) << "locked at start";
    part.OnCollision(10); // strength 50: loose
    EXPECT_EQ(part.strength, 50);
    EXPECT_EQ(joint.motion(vl::SixAxisJoint::AngularX), vl::JointMotion::Limited);
    EXPECT_FALSE(part.broken);
    part.OnCollision(10); // 0: off
    EXPECT_TRUE(part.broken);
    EXPECT_EQ(hood.parent(), nullptr);
    EXPECT_EQ(joint.motion(vl::SixAxisJoint::X), vl::JointMotion::Free);
    // 240 ticks are 4.8 s and the next 20 make 5.2 s, so the two checks sit on either side of the
    // 5 s mark.
    d.t.frames(240);
    EXPECT_TRUE(hood.activeSelf());
    d.t.frames(20);
    EXPECT_FALSE(hood.activeSelf()) << "hidden 5 s later";
    // Called while the hood is inactive and has no parent, so the part must keep its own record of
    // where it belonged.
    part.OnRepair();
    EXPECT_TRUE(hood.activeSelf());
    EXPECT_EQ(hood.parent(), &d.car->entity());
    EXPECT_EQ(part.strength, 100);
    EXPECT_FALSE(part.broken);
    EXPECT_EQ(joint.motion(vl::SixAxisJoint::AngularX), vl::JointMotion::Locked);

    auto& loose = d.t.world.createEntity("Door", &d.car->entity());
    auto& noJoint = loose.add<Qelv_DetachablePart>();
    EXPECT_FALSE(noJoint.enabled());
    EXPECT_TRUE(d.t.logged("Configurable Joint not found for Door!"));
}

// The spark copies' handles come back empty after the first frame; open fault, see the report.
TEST(EffectsParticles, SparksNeedSpeedAndScratchesFollowTheContact) {
    Drive d;
    auto& p = *d.car->Particles();
    auto playing = [](auto& list) {
        int n = 0;
        for (auto& r : list)
            n += r.get() && r->isPlaying() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(p.contactSparkeList.size(), 5u);
    ASSERT_NE(p.contactSparkeList[0].get(), nullptr);
    ASSERT_TRUE(p.contactSparkeList[0]->entity().isAlive());
    ASSERT_EQ(p.scratchSparkeList.size(), 5u);
    // 4.9 is just under the speed limit for sparks and 5 is exactly on it, so only the second hit
    // may start a system.
    p.OnCollision(d.hit({0, 0.5f, 2.3f}, 5000, 4.9f));
    EXPECT_EQ(playing(p.contactSparkeList), 0);
    p.OnCollision(d.hit({0, 0.5f, 2.3f}, 5000, 5));
    EXPECT_EQ(playing(p.contactSparkeList), 1)
        << p.isActiveAndEnabled() << " " << p.contactSparkeList[0]->emissionEnabled << " "
        << p.contactSparkeList[0]->entity().activeInHierarchy();
    EXPECT_FLOAT_EQ(p.contactSparkeList[0]->rateMultiplier, 10);
    auto c = d.hit({0.9f, 0.5f, 0}, 100, 3);
    p.OnCollisionStay(c);
    EXPECT_EQ(playing(p.scratchSparkeList), 1);
    EXPECT_FLOAT_EQ(p.scratchSparkeList[0]->rateMultiplier, 3);
    c.relativeVelocity = {0, 0, 1};
    p.OnCollisionStay(c);
    EXPECT_FALSE(p.scratchSparkeList[0]->emissionEnabled);
    p.OnCollisionExit(c);
    EXPECT_FALSE(p.scratchSparkeList[0]->isEmitting());
    vl::Contact none;
    none.relativeVelocity = {0, 0, 20};
    p.OnCollision(none); // no points: nothing, no crash
    d.damage().OnCollision(none);
}

// --- lights ---

TEST(EffectsLights, EveryLampFollowsItsSwitch) {
    Drive d;
    auto* m = d.car->Lights();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->lights.size(), 9u);
    // Reads the first lamp of a kind. No real intensity is -1, so a car without such a lamp fails
    // the checks instead of passing as dark.
    auto lit = [&](Qelv_Light::LightType kind) {
        for (auto& r : m->lights)
            if (r->lightType == kind) return r->LightSource()->intensity;
        return -1.0f;
    };
    using T = Qelv_Light::LightType;
    EXPECT_EQ(lit(T::Headlight_LowBeam), 0);
    m->lowBeamHeadlights = true;
    d.t.frames(5);
    EXPECT_NEAR(lit(T::Headlight_LowBeam), 2, 1e-3f);
    EXPECT_NEAR(lit(T::Brakelight), 0.3f, 1e-3f) << "no tail lamps: brake lamps show as tail lamps";
    auto* head = m->Headlights().front();
    EXPECT_TRUE(head->emissiveMaterial && head->emissiveMaterial->isKeywordEnabled("_EMISSION"));
    EXPECT_GT(head->emissiveMaterial->getColor("_EmissionColor").r, 1);
    *d.inputs = Qelv_Inputs(0, 1, 0, 0, 0, 0, 0, 0);
    d.t.frames(5);
    EXPECT_NEAR(lit(T::Brakelight), 1, 1e-3f);
    *d.inputs = Qelv_Inputs();
    m->lowBeamHeadlights = false;
    d.t.frames(5);
    EXPECT_NEAR(lit(T::Headlight_LowBeam), 0, 1e-3f);
    // The headlight colour kept through the lamps (the garage's tuning).
    head->SetLightColor({0.2f, 0.4f, 1, 1});
    EXPECT_EQ(head->GetLightColor().b, 1);
    d.t.frames(5);
    // Read again after five ticks, because the lamps are updated as frames pass and that must not
    // write the old colour back.
    EXPECT_EQ(head->GetLightColor().g, 0.4f);
}

TEST(EffectsLights, IndicatorsBlinkAtTheirRateAndTheClockResets) {
    Drive d;
    auto* m = d.car->Lights();
    auto* left = m->Indicatorlights().front();
    ASSERT_EQ(left->lightType, Qelv_Light::LightType::IndicatorLeftLight);
    m->indicatorsLeft = true;
    std::vector<bool> on;
    // 100 ticks cover two seconds. Samples 10, 35, 60 and 85 fall near 0.2, 0.7, 1.2 and 1.7 s,
    // well away from the switches at each half second.
    for (int i = 0; i < 100; ++i) {
        d.t.tick();
        on.push_back(left->LightSource()->intensity > 0.5f);
    }
    // Lit for the first half of every second.
    EXPECT_TRUE(on[10]);
    EXPECT_FALSE(on[35]);
    EXPECT_TRUE(on[60]);
    EXPECT_FALSE(on[85]);
    EXPECT_LT(m->Indicatorlights().back()->LightSource()->intensity, 0.01f) << "right stays dark";
    m->indicatorsLeft = false;
    d.t.tick();
    // With the timer at 0, the next use starts with a full lit half instead of partway through a
    // blink.
    EXPECT_EQ(m->indicatorTimer, 0);
}

TEST(EffectsLights, HighBeamWithLowBeamOnlyBreakingAndRepair) {
    Drive d;
    auto* m = d.car->Lights();
    auto& e = d.t.world.createEntity("HighBeam", m->lights.front()->entity().parent());
    e.add<vl::Light>().intensity = 0;
    auto& high = e.add<Qelv_Light>();
    high.lightType = Qelv_Light::LightType::Headlight_HighBeam;
    m->RegisterLight(&high); // registered again now that its kind is set
    d.t.tick();
    ASSERT_TRUE(m->highBeamLightFound);
    m->highBeamWithLowBeamOnly = true;
    m->highBeamHeadlights = true;
    d.t.frames(5);
    // The high beam switch is on but the low beam is off, so with this option set the lamp stays
    // dark until both are on.
    EXPECT_EQ(high.LightSource()->intensity, 0);
    m->lowBeamHeadlights = true;
    d.t.frames(5);
    EXPECT_NEAR(high.LightSource()->intensity, 1, 1e-3f);
    high.OnCollision(3.3f);
    // An impulse of 3.3 takes 66 off a strength of 100, and the lamp already counts as broken at
    // 34, well before 0.
    EXPECT_NEAR(high.strength, 34, 1e-3f);
    EXPECT_TRUE(high.broken);
    d.t.frames(5);
    EXPECT_NEAR(high.LightSource()->intensity, 0, 1e-3f) << "a broken lamp goes dark";
    high.OnRepair();
    EXPECT_EQ(high.strength, 100);
    EXPECT_FALSE(high.broken);
}

TEST(EffectsExhausts, TheListFollowsPipesAddedAndRemovedBelowTheCar) {
    Drive d;
    auto* holder = d.car->OtherAddonsManager();
    ASSERT_NE(holder, nullptr);
    auto* exhausts = holder->Exhausts();
    ASSERT_NE(exhausts, nullptr);
    ASSERT_EQ(exhausts->Exhaust().size(), 1u);
    auto* first = exhausts->Exhaust().front();
    d.t.frames(3);
    EXPECT_EQ(exhausts->Exhaust().size(), 1u);
    auto& pipe = d.t.world.createEntity("Second Exhaust", &exhausts->entity());
    pipe.setActive(false);
    auto& second = pipe.add<Qelv_Exhaust>();
    // No tick lies between adding and asking, so the list must be brought up to date by the call
    // itself or by the adding of the pipe.
    ASSERT_EQ(exhausts->Exhaust().size(), 2u) << "a pipe added later is found, inactive included";
    EXPECT_EQ(exhausts->Exhaust().front(), first);
    EXPECT_EQ(exhausts->Exhaust().back(), &second);
    d.t.world.destroy(pipe);
    d.t.frames(2);
    ASSERT_EQ(exhausts->Exhaust().size(), 1u);
    EXPECT_EQ(exhausts->Exhaust().front(), first);
}

TEST(EffectsLights, EveryLampOfEveryCarFollowsTheMainCamera) {
    Drive d;
    auto* other = FlatTestScene::SpawnCar(d.t.world, FlatTestScene::StartPosition() + Vec3{10, 0, 0});
    ASSERT_NE(other, nullptr);
    d.t.frames(60);
    auto* camera = vl::Camera::main(d.t.world);
    ASSERT_NE(camera, nullptr);
    for (auto* car : {d.car, other})
        for (auto& r : car->Lights()->lights)
            EXPECT_EQ(r->mainCam.get(), camera);
    // The camera goes; another takes its place: every lamp finds the new one within a second.
    d.t.world.destroy(camera->entity());
    auto& eye = d.t.world.createEntity("Second Camera");
    eye.setTag("MainCamera");
    auto& next = eye.add<vl::Camera>();
    d.t.frames(60);
    for (auto* car : {d.car, other})
        for (auto& r : car->Lights()->lights)
            EXPECT_EQ(r->mainCam.get(), &next);
    // A camera switched off is not kept.
    next.setEnabled(false);
    // The camera's entity is still alive here, so the lamps must test whether the camera is
    // enabled, not only whether their handle is valid.
    d.t.frames(60);
    for (auto* car : {d.car, other})
        for (auto& r : car->Lights()->lights)
            EXPECT_EQ(r->mainCam.get(), nullptr);
}
