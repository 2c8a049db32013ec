// The seesaw with real physics: what a launch does to a seated child and to a ball, and that
// only a landing right after a jump pad launches anything.
#include "actors/ragDollController.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "props/StuntPrefabs.h"
#include "props/jumpPadController.h"
#include "props/wipController.h"

#include <gtest/gtest.h>

using namespace tp;

namespace {

// Stands in for the ball's bouncer: its `isMoving` and `startMoving`.
struct BallProbe : Component {
    bool isMoving = false;
    int starts = 0;
    // The seesaw is handed the probe as a plain component, so the names exposed here must match
    // the ones it looks up.
    void expose(FieldTable& t) override {
        t.field("isMoving", &isMoving);
        t.op("startMoving", [this] {
            ++starts;
            // Nothing sets this back, so after one launch the ball counts as moving for the rest
            // of the test.
            isMoving = true;
        });
    }
};

class SeesawTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::reset();
        Time::setTimeScale(1.0f);
        Log::setQuiet(true);
        // Jumps are remembered outside the pad object, so one from an earlier test could pass for
        // a fresh jump here.
        jumpPadController::forgetJumps();
        scene.addSystem(&physics);
        scene.addSystem(&animation);
        SceneObject& ground = scene.createObject("Ground");
        ground.setTag("Ground");
        // The box is 1 high, so its centre at -0.5 puts the top of the ground at height 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        pad = &makeJumpPad(scene, nullptr, StuntPose{{-8, 0, 0}, 90, 0}, 0);
    }
    void TearDown() override { Log::setQuiet(false); }

    // The seesaw faces +x (yaw 90): its child or ball flies up and east.
    wipController& seesaw(const char* rider) {
        ParkSeesaw def;
        def.pose = {{0, 0, 0}, 90.0f, 0};
        def.rider = rider;
        def.power = 500;
        def.powerVertical = 350;
        wipController& w = makeSeesaw(scene, nullptr, def, 0);
        run(0.1f);
        return w;
    }
    BallProbe& ballOn(wipController& w) {
        SceneObject& o = scene.createObject("Ball");
        // With a radius of 0.3 the ball starts 0.2 above the ground and needs the run below to
        // drop and settle.
        o.transform().setPosition({2.1f, 0.5f, 3.0f});
        o.addComponent<SphereCollider>().setRadius(0.3f);
        body = &o.addComponent<Rigidbody>();
        body->setMass(1.0f);
        auto& probe = o.addComponent<BallProbe>();
        w.bal = true;
        w.bal_obj = &probe;
        run(0.5f); // at rest on the ground
        return probe;
    }
    void run(float seconds) {
        // Rounds to the nearest whole frame: 0.02 s is 1.2 frames and runs one, 0.05 s runs three.
        const int n = int(seconds * 60.0f + 0.5f);
        for (int i = 0; i < n; ++i) scene.runFrame(1.0f / 60.0f);
    }

    Scene scene;
    // Built from the scene, so the scene has to be declared first.
    PhysicsWorld physics{scene};
    AnimationSystem animation;
    jumpPadController* pad = nullptr;
    Rigidbody* body = nullptr;
};

TEST_F(SeesawTest, ALandingRightAfterAJumpPadLaunchesTheSeatedChildUpAndForward) {
    wipController& w = seesaw("jongen");
    ASSERT_NE(w.kid, nullptr);
    run(0.2f);
    ASSERT_TRUE(w.kid_active) << "the child seats itself on its reset";
    pad->jump();
    // A jump 0.3 s old still counts as fresh; the next test shows that one 1.6 s old does not.
    run(0.3f);
    w.launchBall();
    EXPECT_FALSE(w.kid_active);
    EXPECT_FALSE(w.kid->alive);
    EXPECT_FALSE(w.col->enabled());
    EXPECT_EQ(w.anim->currentStateName(), "shoot");
    // The child's state changes within the call, but the speed of the body is read after a few
    // physics frames.
    run(0.1f);
    Rigidbody* hips = w.kid->ragdolls[0];
    EXPECT_GT(hips->velocity().y, 3.0f);
    EXPECT_GT(hips->velocity().x, 2.0f) << "forward along the seesaw";
    run(1.0f);
    EXPECT_TRUE(w.col->enabled()) << "re-armed after a second";
}

TEST_F(SeesawTest, WithoutAFreshJumpNothingHappens) {
    wipController& w = seesaw("jongen");
    run(0.2f);
    const struct {
        const char* what;
        float secondsSincePad; // negative: no pad yet
    } cases[] = {{"no pad jump at all", -1.0f}, {"the pad jump was 1.6 s ago", 1.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.secondsSincePad >= 0.0f) {
            pad->jump();
            run(c.secondsSincePad);
        }
        w.launchBall();
        EXPECT_TRUE(w.kid_active);
        EXPECT_TRUE(w.kid->alive);
        EXPECT_TRUE(w.col->enabled());
        EXPECT_NE(w.anim->currentStateName(), "shoot");
    }
}

TEST_F(SeesawTest, ABallIsLaunchedOnlyWhileItRests) {
    wipController& w = seesaw("none");
    EXPECT_EQ(w.kid, nullptr);
    BallProbe& ball = ballOn(w);
    pad->jump();
    run(0.2f);
    w.launchBall();
    EXPECT_EQ(ball.starts, 1);
    // Three frames are enough to see the push up, forward and into a spin before gravity takes
    // much of it away.
    run(0.05f);
    EXPECT_GT(body->velocity().y, 5.0f);
    EXPECT_GT(body->velocity().x, 3.0f);
    EXPECT_GT(glm::length(body->angularVelocity()), 1.0f);
    // Still moving at the next landing: only the animation and the re-arm.
    run(1.1f);
    ASSERT_TRUE(w.col->enabled());
    pad->jump();
    run(0.1f);
    const glm::vec3 before = body->velocity();
    w.launchBall();
    run(0.02f);
    EXPECT_EQ(ball.starts, 1);
    // Gravity alone can only lower the upward speed in this one frame, while a push would add
    // several units, so a margin of 0.5 tells them apart.
    EXPECT_LT(body->velocity().y, before.y + 0.5f) << "no second push";
    EXPECT_EQ(w.anim->currentStateName(), "shoot");
    EXPECT_FALSE(w.col->enabled());
}

TEST_F(SeesawTest, ReadyAgainWhenItBecomesActiveAgain) {
    wipController& w = seesaw("none");
    pad->jump();
    run(0.1f);
    w.launchBall();
    // Jumps again so that the pad's collider is off too when both objects are switched off.
    pad->jump();
    ASSERT_FALSE(w.col->enabled());
    ASSERT_FALSE(pad->col->enabled());
    w.gameObject().setActive(false);
    pad->gameObject().setActive(false);
    // Twice the re-arm time passes while both are inactive. No frame runs after they are switched
    // on, so becoming active must itself make them ready, without waiting for a timer.
    run(2.0f);
    w.gameObject().setActive(true);
    pad->gameObject().setActive(true);
    EXPECT_TRUE(w.col->enabled());
    EXPECT_TRUE(pad->col->enabled());
    EXPECT_FALSE(w.fields().get("rearming")->asBool() && *w.fields().get("rearming")->asBool());
}

} // namespace
