/*
 * Plays small clips through an Animator and checks the pose, the state names and the events that
 * come out. A test adds states, advances with run(), then reads x() for the pose and the element's
 * records for the events. The later tests bring in the stock UI clips and faulty input.
 */
#include "platform/animation/Animator.h"
#include "AnimationFixture.h"
#include "platform/animation/UiClips.h"

namespace tp::test {
namespace {

using V = glm::vec3;

// Moves the object along x. Equal ends give a constant pose, so x() then tells which state is
// writing it.
std::shared_ptr<AnimationClip> moveClip(const char* name, float from, float to, float length) {
    auto c = std::make_shared<AnimationClip>(name);
    c->position("", {{0.0f, V(from, 0, 0)}, {length, V(to, 0, 0)}});
    return c;
}

class AnimatorTest : public AnimationFixture {
  protected:
    // The order matters: the components are added to obj, which must exist first. This runs in the
    // constructor, so the objects are in the scene before SetUp adds the system.
    SceneObject& obj = scene.createObject("element");
    TestElement& element = obj.addComponent<TestElement>();
    Animator& animator = obj.addComponent<Animator>();
    float x() const { return obj.transform().localPosition().x; }
};

struct PassCase {
    float dt;
    int frames;
};

// Frames of every length, from fine steps to one that jumps several loops, fire each event once
// per pass: the loop clip (0.5 s, events at 0.1 and 0.4) runs 2.05 s, i.e. four passes of each.
TEST_F(AnimatorTest, LoopEventsFireOncePerPassWhateverTheFrameLength) {
    auto clip = moveClip("loop", 0, 1, 0.5f);
    clip->event(0.1f, "ping").event(0.4f, "pong");
    animator.addState({"spin", clip, 1.0f, true});
    // 205 x 0.01, 41 x 0.05, 5 x 0.41 and 2 x 1.025 all make 2.05 s. The fifth pass starts at 2.0,
    // so its events would come at 2.1 and 2.4, both too late to count.
    for (PassCase c : {PassCase{0.01f, 205}, {0.05f, 41}, {0.41f, 5}, {1.025f, 2}}) {
        SCOPED_TRACE(c.dt);
        element.calls.clear();
        // Restarts the clip, otherwise the 0.05 s left over from the case before would shift the
        // passes.
        animator.play("spin");
        run(c.dt, c.frames);
        EXPECT_EQ(element.calls["ping"], 4);
        EXPECT_EQ(element.calls["pong"], 4);
    }
}

TEST_F(AnimatorTest, OneShotEventsIncludingStartAndEndFireExactlyOnce) {
    auto clip = moveClip("once", 0, 1, 0.5f);
    clip->event(0.0f, "ping").event(0.25f, "pong").event(0.5f, "end");
    animator.addState({"go", clip});
    // The 3.0 s frame crosses the start, middle and end events in a single step; the fine steps
    // check that the ends do not fire again while the last pose is held.
    for (PassCase c : {PassCase{0.01f, 200}, {0.3f, 7}, {3.0f, 2}}) {
        SCOPED_TRACE(c.dt);
        element.calls.clear();
        animator.play("go");
        run(c.dt, c.frames);
        EXPECT_EQ(element.calls["ping"], 1);
        EXPECT_EQ(element.calls["pong"], 1);
        EXPECT_EQ(element.calls["end"], 1);
        EXPECT_FLOAT_EQ(x(), 1.0f); // holds the last pose
    }
}

TEST_F(AnimatorTest, EventArgumentsReachTheOperation) {
    auto clip = moveClip("args", 0, 1, 1.0f);
    clip->event(0.5f, "tick", {Value(2.5f)});
    animator.addState({"a", clip});
    // There is no play() call: the first state added starts by itself. 1.2 s runs past the end of
    // the 1.0 s clip, which does not loop, so one argument arrives.
    run(0.1f, 12);
    ASSERT_EQ(element.args.size(), 1u);
    EXPECT_FLOAT_EQ(element.args[0], 2.5f);
}

// An event that switches the object off or plays another state ends the old pass there: the
// later events of the same frame belong to a clip that no longer plays.
TEST_F(AnimatorTest, EventThatInterruptsStopsTheRestOfThePass) {
    auto clip = moveClip("chain", 0, 1, 1.0f);
    clip->event(0.2f, "boom").event(0.3f, "ping");
    animator.addState({"a", clip}).addState({"b", moveClip("b", 5, 5, 1.0f)});

    // The single 0.5 s frame covers both 0.2 and 0.3, so "ping" is already due when "boom" changes
    // the state.
    element.onBoom = [&] { animator.play("b"); };
    run(0.5f);
    EXPECT_EQ(element.calls["boom"], 1);
    EXPECT_EQ(element.calls["ping"], 0);
    EXPECT_EQ(animator.currentStateName(), "b");

    // The counts are not cleared, so a second "boom" brings its count to 2.
    animator.play("a");
    element.onBoom = [&] { obj.setActive(false); };
    run(0.5f);
    EXPECT_EQ(element.calls["boom"], 2);
    EXPECT_EQ(element.calls["ping"], 0);
}

TEST_F(AnimatorTest, PlayingAStateAgainRestartsItFromItsStart) {
    auto clip = moveClip("walk", 0, 1, 1.0f);
    clip->event(0.05f, "ping");
    animator.addState({"walk", clip});
    // Six frames take x to 0.6. After the replay one frame gives 0.1, not 0.7, and passes the
    // event at 0.05 a second time.
    run(0.1f, 6);
    EXPECT_NEAR(x(), 0.6f, 1e-4f);
    animator.play("walk");
    run(0.1f);
    EXPECT_NEAR(x(), 0.1f, 1e-4f);
    EXPECT_NEAR(animator.normalizedTime(), 0.1f, 1e-4f);
    EXPECT_EQ(element.calls["ping"], 2);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndEndsInTheTargetState) {
    animator.addState({"left", moveClip("left", 0, 0, 1.0f), 1.0f, true});
    animator.addState({"right", moveClip("right", 10, 10, 1.0f), 1.0f, true});
    run(0.1f);
    animator.crossFade("right", 0.4f);
    // 0.2 s into a 0.4 s fade, x lies between 0 and 10. The bounds are loose so that the test does
    // not depend on the blend curve. The source state stays the current one until the fade ends,
    // which the next three frames reach at 0.5 s.
    run(0.1f, 2);
    EXPECT_TRUE(animator.isInTransition());
    EXPECT_EQ(animator.currentStateName(), "left");
    EXPECT_EQ(animator.nextStateName(), "right");
    EXPECT_GT(x(), 1.0f);
    EXPECT_LT(x(), 9.0f);
    run(0.1f, 3);
    EXPECT_FALSE(animator.isInTransition());
    EXPECT_EQ(animator.currentStateName(), "right");
    EXPECT_FLOAT_EQ(x(), 10.0f);
}

TEST_F(AnimatorTest, ParametersDriveTransitions) {
    animator.addState({"idle", moveClip("idle", 0, 0, 1.0f), 1.0f, true});
    animator.addState({"charge", moveClip("charge", 3, 3, 0.5f)});
    animator.addState({"land", moveClip("land", 7, 7, 0.5f)});
    using M = AnimatorCondition::Mode;
    // The exit time of -1 does not hold this transition back: the bool alone starts it. The next
    // one has an exit time of 1.0 and needs its float condition as well.
    animator.addTransition({"idle", "charge", {{"Charge", M::IsTrue}}, -1.0f, 0.1f});
    animator.addTransition({"charge", "land", {{"height", M::Less, 0.5f}}, 1.0f, 0.0f});

    run(0.05f, 4);
    EXPECT_EQ(animator.currentStateName(), "idle");
    animator.setBool("Charge", true);
    // Set before "charge" is entered, so that its Less 0.5 condition fails from the start.
    animator.setFloat("height", 2.0f);
    run(0.05f, 4);
    EXPECT_EQ(animator.currentStateName(), "charge");
    EXPECT_FLOAT_EQ(x(), 3.0f);
    run(0.05f, 20); // past its exit time, but the float condition still fails
    EXPECT_EQ(animator.currentStateName(), "charge");
    animator.setFloat("height", 0.1f);
    run(0.05f, 2);
    EXPECT_EQ(animator.currentStateName(), "land");
}

TEST_F(AnimatorTest, SpeedParameterScalesTheStateAndDisablingFreezesIt) {
    // The parameter multiplies the speed, whatever its name suggests: 0.2 s at 2.0 gives 0.4,
    // where a length of 2 s would give 0.1. The frames spent disabled add nothing, and the one
    // after them adds 0.2.
    animator.addState({"timer", moveClip("timer", 0, 1, 1.0f), 1.0f, false, "duration"});
    animator.setFloat("duration", 2.0f);
    run(0.1f, 2);
    EXPECT_NEAR(x(), 0.4f, 1e-4f);
    animator.setEnabled(false);
    run(0.1f, 5);
    EXPECT_NEAR(x(), 0.4f, 1e-4f);
    animator.setEnabled(true);
    run(0.1f);
    EXPECT_NEAR(x(), 0.6f, 1e-4f);
}

TEST_F(AnimatorTest, UnscaledAnimatorsGoOnWhileTheGameIsPaused) {
    SceneObject& other = scene.createObject("pausePanel");
    auto& paused = other.addComponent<Animator>();
    paused.useUnscaledTime = true;
    paused.addState({"show", moveClip("show2", 0, 1, 1.0f)});
    animator.addState({"walk", moveClip("walk2", 0, 1, 1.0f)});
    // Time scale is global; TearDown puts it back to 1 for the tests that follow.
    Time::setTimeScale(0.0f);
    run(0.1f, 3);
    EXPECT_FLOAT_EQ(x(), 0.0f);
    EXPECT_NEAR(other.transform().localPosition().x, 0.3f, 1e-4f);
}

struct UiCase {
    const char* state;
    float alpha;
    float scale;
};

TEST_F(AnimatorTest, UiClipsLeaveTheElementInTheirEndAlphaAndScale) {
    UiClips::addStandardStates(animator);
    const UiCase cases[] = {{"show", 1, 1}, {"hide", 0, 0.6f},    {"showQuick", 1, 1}, {"hide", 0, 0.6f},
                            {"pop", 1, 1},  {"showOut", 0, 1.2f}, {"default", 1, 1}};
    // The cases share one element, so each starts from the pose the one before left. "default"
    // comes after "showOut" to show that it restores both an alpha of 0 and a scale of 1.2.
    for (const UiCase& c : cases) {
        SCOPED_TRACE(c.state);
        animator.play(c.state);
        run(0.05f, 40);
        EXPECT_FLOAT_EQ(element.alpha, c.alpha);
        EXPECT_FLOAT_EQ(obj.transform().localScale().x, c.scale);
        EXPECT_FLOAT_EQ(obj.transform().localScale().y, c.scale);
    }
    // Half-way through "show" the element is on its way in, not already there.
    animator.play("hide");
    run(0.05f, 10);
    animator.play("show");
    run(0.05f, 2);
    EXPECT_GT(element.alpha, 0.2f);
    EXPECT_LT(element.alpha, 1.0f);
}

// `logged` is a fragment of the expected line, `act` the call that provokes it.
struct BadCase {
    const char* name;
    std::function<void(Animator&)> act;
    const char* logged;
};

// Each fault is reported once, however often it happens, and the machine keeps running.
TEST_F(AnimatorTest, BadInputIsReportedOnceAndTheGameGoesOn) {
    auto ok = moveClip("okClip", 0, 1, 1.0f);
    auto ghost = std::make_shared<AnimationClip>("ghostClip");
    // Gives the clip a length although it has no tracks, so it can be played without any key to
    // sample.
    ghost->setLength(1.0f);
    auto noOp = moveClip("noOpClip", 0, 1, 0.2f);
    noOp->event(0.1f, "noSuchOperation").event(0.15f, "ping");
    animator.addState({"ok", ok}).addState({"ghost", ghost}).addState({"noOp", noOp, 1.0f, true});
    const BadCase cases[] = {
        {"missing state", [](Animator& a) { a.play("nowhere"); }, "no state 'nowhere'"},
        {"no keys", [](Animator& a) { a.play("ghost"); }, "clip 'ghostClip' on 'element' has no keys"},
        {"unknown operation", [](Animator& a) { a.play("noOp"); },
         "event 'noSuchOperation' of clip 'noOpClip' on 'element' reaches no operation"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        animator.play("ok");
        run(0.1f);
        const std::string before = animator.currentStateName();
        // Repeating the fault is what tests the single report: the looping clip is only 0.2 s long
        // and meets its bad event again in each round.
        for (int i = 0; i < 3; ++i) {
            c.act(animator);
            run(0.1f, 3);
        }
        EXPECT_EQ(logCount(c.logged), 1);
        // Only the unknown name must leave the state alone; the other two cases do switch to an
        // existing state.
        if (std::string(c.name) == "missing state") {
            EXPECT_EQ(animator.currentStateName(), before);
        }
    }
    // Each of the three 0.3 s rounds restarts the clip and passes 0.15 s, which gives at least
    // three calls.
    EXPECT_GT(element.calls["ping"], 2); // events after the bad one still fire
}

} // namespace
} // namespace tp::test
