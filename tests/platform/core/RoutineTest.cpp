/*
 * Drives coroutine routines through whole scene frames and checks when each kind of wait resumes,
 * what ends a routine early and what restarting one costs. Host's routines leave their trace in a
 * log or a counter, and the RoutineTest fixture steps the scene. A test starts a routine, runs
 * some frames and compares the trace. Starting already runs the routine to its first wait, so
 * entries can appear before the first frame.
 */
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include "CountingAllocator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tp;

namespace {

class Host : public Component {
public:
    std::vector<std::string> log;
    int updates = 0;
    void update() override { ++updates; }

    Routine waitScaled(double s) {
        co_await waitSeconds(s);
        log.push_back("scaled");
    }
    Routine waitReal(double s) {
        co_await waitRealSeconds(s);
        log.push_back("real");
    }
    Routine steps() {
        log.push_back("1");
        co_await nextFrame();
        log.push_back("2");
        co_await nextFrame();
        log.push_back("3");
    }
    // Logs the update count at the moment it resumes, which shows whether that frame's update()
    // had already run.
    Routine seeFrameEnd() {
        co_await endOfFrame();
        log.push_back("end:" + std::to_string(updates));
    }
    // The name is taken by value so that the routine's own frame holds it across the wait.
    Routine child(std::string name) {
        log.push_back(name + ":in");
        co_await nextFrame();
        log.push_back(name + ":out");
    }
    Routine parent() {
        co_await child("c1");
        co_await child("c2");
        log.push_back("parent:done");
    }
    int ticks = 0;
    Routine tickAfter(double s) {
        co_await waitSeconds(s);
        ++ticks;
    }
    Routine tickTwice() {
        co_await tickAfter(0.0);
        co_await tickAfter(0.0);
    }
    // Has no end of its own, so it shows whether something else ends it.
    Routine physics() {
        for (;;) {
            co_await nextPhysicsStep();
            log.push_back("step");
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Scene scene;
    // Must stay below scene: members are initialised in order of declaration, and the host is
    // created in that scene.
    Host& host = scene.createObject("host").addComponent<Host>();
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) scene.runFrame(dt);
    }
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWaitThenOnceAFrame) {
    host.startRoutine(host.steps());
    EXPECT_EQ(host.log, (std::vector<std::string>{"1"}));
    frames(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"1", "2"}));
    frames(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(scene.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    host.startRoutine(host.waitScaled(0.5));
    host.startRoutine(host.waitReal(0.5));
    Time::setTimeScale(0.0f);
    // 60 frames of 1/60 s make one unscaled second, well past the 0.5 s real wait, while scaled
    // time stands still.
    frames(60);
    EXPECT_EQ(host.log, (std::vector<std::string>{"real"}));
    EXPECT_EQ(scene.physicsStepCount(), 0u) << "physics is frozen too";
    Time::setTimeScale(1.0f);
    // The scaled wait needs 30 frames; 29 give about 0.483 s, and the two after them leave room
    // for rounding.
    frames(29);
    EXPECT_EQ(host.log.size(), 1u);
    frames(2);
    EXPECT_EQ(host.log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, StoppedByHandleRunsNoMoreSteps) {
    RoutineHandle h = host.startRoutine(host.steps());
    EXPECT_TRUE(host.isRoutineRunning(h));
    host.stopRoutine(h);
    EXPECT_FALSE(h) << "stopRoutine clears the handle";
    frames(3);
    EXPECT_EQ(host.log, (std::vector<std::string>{"1"}));
}

TEST_F(RoutineTest, StaleHandleDoesNotStopARoutineInTheReusedSlot) {
    RoutineHandle old = host.startRoutine(host.steps());
    frames(3); // finished; its slot is free
    RoutineHandle fresh = host.startRoutine(host.waitScaled(0.1));
    // The same slot is what makes the test count: the old handle points at the new routine's place
    // and still must not stop it.
    EXPECT_EQ(fresh.slot, old.slot);
    host.stopRoutine(old);
    frames(10);
    EXPECT_EQ(host.log.back(), "scaled");
}

TEST_F(RoutineTest, DeactivationKillsRoutinesAndTheyStayDead) {
    host.startRoutine(host.steps());
    // Left alive, this wait would end within one frame of about 0.017 s, so a missing "real"
    // proves the routine was killed and not just late.
    host.startRoutine(host.waitReal(0.01));
    host.gameObject().setActive(false);
    EXPECT_EQ(scene.routines().runningCount(), 0u);
    host.gameObject().setActive(true);
    frames(5);
    EXPECT_EQ(host.log, (std::vector<std::string>{"1"}));
    EXPECT_FALSE(host.startRoutine(Routine{})) << "an empty routine gives no handle";
}

TEST_F(RoutineTest, RoutinesDieWithADestroyedObject) {
    host.startRoutine(host.physics());
    scene.destroy(host.gameObject());
    frames(5);
    EXPECT_EQ(scene.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, EndOfFrameWaitSeesTheFramesUpdates) {
    host.startRoutine(host.seeFrameEnd());
    frames(1);
    EXPECT_EQ(host.log, (std::vector<std::string>{"end:1"}));
}

TEST_F(RoutineTest, AwaitedChildRoutinesRunInOrderAndStopWithTheParent) {
    host.startRoutine(host.parent());
    frames(2);
    // Starting logs c1:in. The first frame ends c1 and enters c2 at once, and the second ends c2
    // and lets the parent finish.
    EXPECT_EQ(host.log, (std::vector<std::string>{"c1:in", "c1:out", "c2:in", "c2:out", "parent:done"}));

    host.log.clear();
    RoutineHandle h = host.startRoutine(host.parent());
    host.stopRoutine(h); // stops the child it is waiting on as well
    frames(3);
    EXPECT_EQ(host.log, (std::vector<std::string>{"c1:in"}));
}

TEST_F(RoutineTest, PhysicsStepWaitsFollowTheFixedSteps) {
    host.startRoutine(host.physics());
    frames(6); // 0.1 s at 60 Hz: five steps of 0.02 s
    EXPECT_EQ(host.log.size(), 5u);
}

// A routine restarted on every hit (the combo timer, say) must not cost a heap block each time.
TEST_F(RoutineTest, RestartingRoutinesAllocatesNothingOnceWarm) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer every routine frame is its own heap block";
#endif
    RoutineHandle h;
    auto restartBoth = [&] {
        // On the first round the handle is still empty, and stopping it must do nothing.
        host.stopRoutine(h);
        // The timer is replaced each frame and never gets its 3 s. The test runs 211 frames, about
        // 3.5 s, so an early timer that was not really stopped would fire and spoil the tick
        // count.
        h = host.startRoutine(host.tickAfter(3.0));
        host.startRoutine(host.tickTwice());
    };
    // Ten rounds first, so that storage which grows on first use is in place before allocations
    // are counted.
    for (int i = 0; i < 10; ++i) {
        restartBoth();
        frames(1);
    }
    const long before = bench::allocationCount();
    for (int i = 0; i < 200; ++i) {
        restartBoth();
        frames(1);
    }
    EXPECT_EQ(bench::allocationCount() - before, 0);
    // Gives the last tickTwice a second frame, one for each of its two waits.
    frames(1);
    EXPECT_EQ(host.ticks, 2 * 210); // both children of every tickTwice ran; no stopped timer fired
}

} // namespace
