// The countdown timers on a scripted clock, across restarts (a new world on the same store).
#include "engine/core/World.h"
#include "engine/store/SqliteSettings.h"
#include "game/root/TimeMethods.h"
#include "game/root/TimerButton.h"
#include "game/root/TimerButtonManager.h"
#include "game/root/TimerButtonScript.h"

#include "CloudTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vl::test {
namespace {

// The clock and the settings file come from outside, so a second TimerWorld on the same pair
// stands for a restart: memory is fresh, the stored starts remain. The constructor moves t into
// time, so its body must read the member.
struct TimerWorld {
    TimerWorld(std::shared_ptr<ManualTimeSource> t, const std::string& file) : time(std::move(t)) {
        WorldOptions o = WorldOptions::scripted(time);
        o.settingsFile = file;
        world = std::make_unique<World>(std::move(o));
        world->log().capture(true);
        world->scenes().add("Menu", [](Scene&) {});
        world->scenes().loadNow("Menu");
    }
    // Counts the button's expiry event in expiries. The handler holds this, so the TimerWorld must
    // stay in place while its world lives.
    TimerButtonScript& button(TimerButtonIDs id) {
        World::Scope scope(*world);
        Entity& e = world->createEntity("Button");
        auto& label = e.add<ui::Label>();
        auto& b = e.add<TimerButtonScript>();
        b.buttonID = id;
        b.buttonText = refTo(&label);
        b.SureBitinceOlacaklar.subscribe([this] { ++expiries; });
        return b;
    }
    // The clock moves before the tick, so each tick sees the new time. The sum of 0.1 steps is
    // inexact: ten of them stay just under 1, so run(1) takes eleven steps, or 1.1 seconds. Checks
    // near a limit need more slack than one step.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.1) {
            time->advance(0.1);
            world->tick(0.1f);
        }
    }
    TimerButtonManager& manager() { return TimerButtonManager::instance(*world); }
    std::shared_ptr<ManualTimeSource> time;
    std::unique_ptr<World> world;
    int expiries = 0;
};

constexpr std::int64_t Hour = 3600LL * DateTime::ticksPerSecond;

TEST(Timers, FirstRunIsExpiredAndAnnouncesOnceAcrossLoadsAndRestarts) {
    TempDir dir;
    auto time = std::make_shared<ManualTimeSource>();
    time->setLocalOffsetTicks(3 * Hour);
    {
        TimerWorld w(time, dir.file("s.db"));
        auto& b = w.button(TimerButtonIDs::DailyReward);
        w.run(1);
        EXPECT_EQ(w.expiries, 1);
        EXPECT_EQ(b.buttonText->text, "Open");
        EXPECT_FALSE(b.initialized);
        // A reload and a new button in the same world must not raise the event again, so the count
        // stays at 1.
        w.world->scenes().loadNow("Menu");
        w.button(TimerButtonIDs::DailyReward);
        w.run(1);
        EXPECT_EQ(w.expiries, 1);
    }
    TimerWorld again(time, dir.file("s.db"));
    auto& b = again.button(TimerButtonIDs::DailyReward);
    again.run(1);
    EXPECT_EQ(again.expiries, 0); // the same run was announced before the restart
    // A click on the run-out timer starts the next run, which counts down and expires once.
    b.RewardButtonClicked();
    EXPECT_TRUE(b.initialized);
    EXPECT_EQ(b.buttonText->text, "24:00:00");
    World::Scope scope(*again.world);
    // A positive amount moves the start back: 24 h less 30 s has now passed, which leaves 30 s.
    // Running 29 s stays short of the end and 2 s more crosses it.
    TimerButton::AddTime(TimerButtonIDs::DailyReward, TimeSpan{24 * Hour - 30 * DateTime::ticksPerSecond});
    EXPECT_EQ(again.manager().GetRemainingTime(TimerButtonIDs::DailyReward), "00:00:30");
    again.run(29);
    EXPECT_EQ(again.expiries, 0);
    again.run(2);
    EXPECT_EQ(again.expiries, 1);
    EXPECT_EQ(again.manager().GetRemainingSeconds(TimerButtonIDs::DailyReward), 0);
}

TEST(Timers, RemainingTimeClicksAndStoredForm) {
    TempDir dir;
    auto time = std::make_shared<ManualTimeSource>();
    TimerWorld w(time, dir.file("s.db"));
    World::Scope scope(*w.world);
    auto& m = w.manager();
    std::vector<std::pair<TimerButtonIDs, bool>> clicks;
    m.AddClickListener([&](TimerButtonIDs id, bool expired) { clicks.emplace_back(id, expired); });
    m.ResetTimer(TimerButtonIDs::QuestReset);
    EXPECT_FALSE(m.TimeExpired(TimerButtonIDs::QuestReset));
    TimerButton::AddTime(TimerButtonIDs::QuestReset, TimeSpan{-12 * Hour}); // started 12 h ahead
    // The start lies 12 h ahead, so 24 h + 12 h remain; the hours do not wrap at 24.
    EXPECT_EQ(m.GetRemainingTime(TimerButtonIDs::QuestReset), "36:00:00");
    const auto start = m.GetSavedTime(TimerButtonIDs::QuestReset);
    // A click on a running timer tells the listener expired is false and leaves the stored start
    // alone.
    m.ButtonClicked(TimerButtonIDs::QuestReset);
    EXPECT_EQ(m.GetSavedTime(TimerButtonIDs::QuestReset), start);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(clicks[0].second);

    // The stored start is the packed local time: UTC ticks with the top bit set.
    const std::string stored = w.world->settings().getString("QuestReset");
    ASSERT_FALSE(stored.empty());
    // Read as a signed 64-bit number, a value with its top bit set is negative.
    EXPECT_EQ(stored[0], '-');
    EXPECT_EQ(TimeMethods::Unpack(stored, 0)->ticks, start.ticks);
    EXPECT_FALSE(TimeMethods::Unpack("12x", 0));
    w.world->settings().setString("QuestReset", "garbage");
    // Unreadable text falls back to the present. Nothing advances the scripted clock between the
    // two calls, so the ticks match exactly.
    EXPECT_EQ(TimeMethods::LoadTime("QuestReset").ticks, TimeMethods::Now().ticks);
}

TEST(Timers, AZeroLengthCountsAsExpiredAndMissingSettingsOnlyWarn) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "assets");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // World is built. It lists QuestReset alone, which leaves DailyReward for the missing case.
    std::ofstream(dir.file("assets/DailyRewardsDataRuntime.json"))
        << R"({"allTimerButtons":[{"buttonID":"QuestReset","hours":0,"minutes":0,"seconds":0,"availableAtStart":false}]})";
    auto time = std::make_shared<ManualTimeSource>();
    WorldOptions o = WorldOptions::scripted(time);
    o.assetsRoot = dir.path() / "assets";
    World world(std::move(o));
    world.log().capture(true);
    World::Scope scope(world);
    auto& m = TimerButtonManager::instance(world);
    EXPECT_TRUE(m.TimeExpired(TimerButtonIDs::QuestReset));
    EXPECT_EQ(m.GetRemainingTime(TimerButtonIDs::QuestReset), "00:00:00");
    EXPECT_FALSE(m.Initialize(TimerButtonIDs::DailyReward));
    EXPECT_TRUE(world.log().contains(
        "DailyReward not found. Go to Window->Vantrel->Daily Rewards and setup a button with "
        "DailyReward ID"));
}

} // namespace
} // namespace vl::test
