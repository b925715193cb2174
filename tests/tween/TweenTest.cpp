/*
 * Steps tweens and sequences through a test world with fixed frame times and checks the values
 * they write, the order of their callbacks and when they stop being alive. Callbacks made by
 * note() append to one log, so comparing the log checks both which of them ran and in what order.
 * Linear easing is set wherever a value is checked midway, which lets the expected number be
 * worked out from the elapsed time.
 */
#include "engine/tween/Tweening.h"
#include "tests/core/TestWorld.h"
#include "tests/math/Near.h"

#include <gtest/gtest.h>

namespace vl {
namespace {

// w has to stay the first member: tweens and box are initialised from it, in declaration order.
struct Tweening : ::testing::Test {
    test::TestWorld w;
    Tweens& tweens = Tweens::of(w.world);
    Entity& box = w.world.createEntity("Box");
    std::vector<std::string> log;
    // The returned callback keeps its own copy of the text but refers to the fixture's log through
    // this.
    std::function<void()> note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
};

TEST_F(Tweening, MoveWaitsItsDelayReadsItsStartThenEasesToTheGoal) {
    auto t = tween::moveTo(box.transform(), {10, 0, 0}, 1);
    t->setEase(Ease::Linear).setDelay(0.5f).onComplete(note("done"));
    // Four frames make 0.4 s, still inside the 0.5 s delay.
    w.frames(4, 0.1f);
    box.transform().setPosition({2, 0, 0}); // moved during the delay: the tween starts here
    // The time is now 0.6 s, so 0.1 s of the move has run: 2 + 0.1 * (10 - 2) = 2.8.
    w.frames(2, 0.1f);
    EXPECT_TRUE(test::near(box.transform().position(), {2.8f, 0, 0}, 1e-4f));
    w.frames(10, 0.1f);
    EXPECT_TRUE(test::near(box.transform().position(), {10, 0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(t->isComplete());
    // A finished tween leaves the running list even though the test still holds a handle to it.
    EXPECT_EQ(tweens.runningCount(), 0u);
}

TEST_F(Tweening, RunsOnTheScaledClockUnlessToldOtherwise) {
    auto scaled = tween::localMoveAxis(box.transform(), tween::Axis::Y, 1, 1);
    scaled->setEase(Ease::Linear);
    auto& other = w.world.createEntity("Panel");
    auto& group = other.add<ui::Group>();
    auto fade = tween::fade(group, 0, 1);
    fade->setEase(Ease::Linear).setUnscaled();
    w.world.clock().setTimeScale(0.5f);
    // Half a second of frames is 0.25 s on the scaled clock, so y reaches 0.25, while the unscaled
    // fade gets the full 0.5 s.
    w.frames(5, 0.1f);
    EXPECT_NEAR(box.transform().localPosition().y, 0.25f, 1e-4f);
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-4f);
}

TEST_F(Tweening, KillAndReplaceByTarget) {
    auto first = tween::scaleTo(box.transform(), 3, 1);
    first->onComplete(note("first"));
    w.tick(0.1f);
    EXPECT_TRUE(tweens.isTweening(&box.transform()));
    // The target is the transform, not the entity, and the result is the number of tweens killed.
    // Without the completion flag onComplete is not called.
    EXPECT_EQ(tweens.kill(&box.transform()), 1);
    EXPECT_FALSE(first->isAlive());
    EXPECT_TRUE(log.empty());

    auto a = tween::scaleTo(box.transform(), 2, 1);
    auto b = tween::scaleTo(box.transform(), 5, 1);
    b->replaceOthers();
    EXPECT_FALSE(a->isAlive());
    EXPECT_TRUE(b->isAlive());

    // killing with completion jumps to the end and reports it
    b->onComplete(note("b"));
    tweens.kill(&box.transform(), true);
    EXPECT_TRUE(test::near(box.transform().localScale(), {5, 5, 5}));
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(Tweening, DiesWithItsEntity) {
    auto t = tween::moveTo(box.transform(), {1, 1, 1}, 1);
    t->onComplete(note("never"));
    w.tick(0.1f);
    w.world.destroy(box);
    // Two more seconds would carry the tween past its end, so an empty log shows that the
    // completion was dropped and not just late.
    w.frames(20, 0.1f);
    EXPECT_FALSE(t->isAlive());
    EXPECT_TRUE(log.empty());
}

TEST_F(Tweening, SequenceRunsPartsAndCallbacksInTimelineOrder) {
    auto& panel = w.world.createEntity("Panel");
    auto& rect = panel.add<ui::Rect>();
    auto& group = panel.add<ui::Group>();
    group.setAlpha(0);
    auto seq = tween::sequence(w.world);
    auto fadeIn = tween::fade(group, 1, 0.5f);
    fadeIn->setEase(Ease::Linear).onComplete(note("faded"));
    auto slide = tween::anchorTo(rect, {0, 100}, 0.5f);
    slide->setEase(Ease::Linear).onComplete(note("slid"));
    auto grow = tween::scaleTo(panel.transform(), 2, 0.25f);
    grow->onComplete(note("grown"));
    seq->appendCallback(note("start"));
    seq->append(fadeIn).join(slide);
    seq->appendInterval(0.2f);
    seq->appendCallback(note("after-interval"));
    seq->append(grow);
    seq->insertCallback(0.25f, note("quarter"));
    seq->onComplete(note("sequence"));
    EXPECT_EQ(tweens.runningCount(), 1u); // parts are the sequence's now
    // The fade and the slide share 0.5 s, then come 0.2 s of interval and 0.25 s of growth. The
    // callback inserted at 0.25 s adds nothing.
    EXPECT_FLOAT_EQ(seq->duration(), 0.95f);

    w.tick(0.3f);
    EXPECT_NEAR(group.alpha(), 0.6f, 1e-4f);
    EXPECT_NEAR(rect.anchoredPosition().y, 60, 1e-3f);
    // The clock caps the length of a frame, so the cap is raised first to let the 2 s tick count
    // in full.
    w.world.clock().setMaximumDeltaTime(5);
    w.tick(2); // one long frame runs everything, in order
    // The fade and the slide end at the same moment and report in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "quarter", "faded", "slid", "after-interval", "grown",
                                             "sequence"}));
    EXPECT_TRUE(test::near(panel.transform().localScale(), {2, 2, 2}));
}

TEST_F(Tweening, SequencePauseKillAndLoops) {
    auto seq = tween::sequence(w.world);
    seq->appendCallback(note("tick"));
    seq->append(tween::localMoveAxis(box.transform(), tween::Axis::X, 1, 0.5f));
    seq->setLoops(3);
    seq->onComplete(note("done"));
    seq->pause();
    w.frames(5, 0.1f);
    EXPECT_TRUE(log.empty());
    seq->play();
    // Three loops of 0.5 s take 1.5 s, and the frames cover 1.6 s. The callback at the start runs
    // once per loop, onComplete once for the whole sequence.
    w.frames(16, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "tick", "done"}));

    log.clear();
    auto again = tween::sequence(w.world);
    again->append(tween::localMoveAxis(box.transform(), tween::Axis::X, 0, 0.5f));
    again->appendCallback(note("late"));
    w.tick(0.2f);
    // Killed at 0.2 s, before the callback at 0.5 s is due, so that callback must not run later.
    again->kill();
    w.frames(10, 0.1f);
    EXPECT_TRUE(log.empty());
}

TEST_F(Tweening, YoyoLoopsComeBack) {
    auto t = tween::localMoveAxis(box.transform(), tween::Axis::Z, 4, 1);
    t->setEase(Ease::Linear).setLoops(2, LoopKind::Yoyo);
    // At 1.5 s the second loop is halfway back from 4, which gives 2.
    w.frames(15, 0.1f);
    EXPECT_NEAR(box.transform().localPosition().z, 2, 1e-4f);
    w.frames(6, 0.1f);
    EXPECT_NEAR(box.transform().localPosition().z, 0, 1e-4f);
    EXPECT_TRUE(t->isComplete());
}

TEST_F(Tweening, ColourAndRotation) {
    auto& label = box.add<ui::Label>();
    label.color = Color::black();
    tween::colorTo(label, Color::white(), 1)->setEase(Ease::Linear);
    tween::rotateTo(box.transform(), Vec3{0, 90, 0}, 1)->setEase(Ease::Linear);
    w.frames(5, 0.1f);
    EXPECT_NEAR(label.color.r, 0.5f, 1e-4f);
    EXPECT_TRUE(test::sameRotation(box.transform().rotation(), Quat::euler(0, 45, 0), 1e-4f));
    float seen = -1;
    tween::value(w.world, 10, 20, 1, [&](float v) { seen = v; })->setEase(Ease::Linear);
    w.frames(3, 0.1f);
    // The value has run for 0.3 s of 1 s: 10 + 0.3 * 10 = 13.
    EXPECT_NEAR(seen, 13, 1e-3f);
}

} // namespace
} // namespace vl
