// The policeman's chase, swing, sugar-rush pause and removal, on the real navigation mesh.
#include "PoliceFixture.h"

#include "platform/physics/Collider.h"
#include "platform/physics/SphereCollider.h"

namespace tp::test {
namespace {

using Chase = PoliceFixture;

struct SpeedCase {
    const char* name;
    float distance;
    bool knockedOut;
    float expected;
};

// The switch to the fast chase happens inside max_distance only, and not while the player is
// down; once made it lasts, also through a later placement.
TEST_F(Chase, SwitchesToTheFastChaseOnlyInsideMaxDistance) {
    const SpeedCase cases[] = {
        {"just inside", 39.9f, false, AIController::kChaseSpeed},
        {"just outside", 40.1f, false, 6.0f},
        {"player knocked out", 20.0f, true, 6.0f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        flags->isKnockedOut = c.knockedOut;
        target->transform().setPosition({c.distance, 0, 0});
        AIController& ai = officer({0, 0, 0});
        ASSERT_TRUE(ai.ai->isOnNavMesh());
        scene.runFrame(kStep);
        EXPECT_NEAR(ai.distance, c.distance, 1e-3f);
        EXPECT_FLOAT_EQ(ai.MoveSpeed, c.expected);
        EXPECT_FLOAT_EQ(ai.ai->speed(), c.expected);
        // Far away again, and placed anew: the speed he had stays.
        target->transform().setPosition({100, 0, 0});
        run(0.2f);
        place(ai, {0, 0, 0});
        run(0.2f);
        EXPECT_FLOAT_EQ(ai.MoveSpeed, c.expected);
        ai.gameObject().setActive(false);
    }
}

TEST_F(Chase, RunsTheMeshTowardsThePlayer) {
    target->transform().setPosition({0, 0, 30});
    AIController& ai = officer({0, 0, 0});
    run(2.0f);
    EXPECT_LT(ai.distance, 30.0f - 6.0f * 1.0f) << "he ran at least a second's worth at the chase speed";
    EXPECT_GT(ai.transform().forward().z, 0.9f) << "facing where he runs";
}

struct SwingCase {
    const char* name;
    bool knockedOut;
    float fade;
};

// Within strike_distance he swings again and again, each swing dangerous for 0.75 s, and the
// swing fades into "smack" slower when the player is down.
TEST_F(Chase, SwingsEveryThreeQuartersOfASecondWithinReach) {
    const SwingCase cases[] = {{"player up", false, 0.1f}, {"player knocked out", true, 0.2f}};
    for (const SwingCase& c : cases) {
        SCOPED_TRACE(c.name);
        flags->isKnockedOut = c.knockedOut;
        target->transform().setPosition({0, 0, 3});
        AIController& ai = officer({0, 0, 0});
        scene.runFrame(kStep);
        ASSERT_TRUE(ai.striking);
        EXPECT_EQ(ai.anim->nextStateName(), "smack");
        run(c.fade - 0.04f);
        EXPECT_TRUE(ai.anim->isInTransition()) << "still fading";
        run(0.08f);
        EXPECT_FALSE(ai.anim->isInTransition());
        EXPECT_EQ(ai.anim->currentStateName(), "smack");

        std::vector<double> starts;
        bool was = true;
        for (int i = 0; i < int(3.0f / kStep); ++i) {
            scene.runFrame(kStep);
            if (ai.striking && !was) starts.push_back(Time::time());
            was = ai.striking;
        }
        ASSERT_GE(starts.size(), 3u);
        // 0.75 s of swing, rounded up to whole physics steps, and the next step starts the next.
        for (size_t i = 1; i < starts.size(); ++i) {
            EXPECT_GE(starts[i] - starts[i - 1], 0.75);
            EXPECT_LE(starts[i] - starts[i - 1], 0.8 + 1e-4);
        }
        EXPECT_FLOAT_EQ(ai.MoveSpeed, 6.0f)
            << "never in the fast chase: always within reach or the player down";
        ai.gameObject().setActive(false);
    }
}

// After the run has ended (the player caught), a swing leaves him standing over the player.
TEST_F(Chase, SwingAfterTheRunEndedStandsStill) {
    target->transform().setPosition({0, 0, 3});
    AIController& ai = officer({0, 0, 0});
    scene.runFrame(kStep);
    ASSERT_TRUE(ai.striking);
    ggc->gameActive = false;
    run(2.0f);
    EXPECT_TRUE(ai.anim->getBool("gameOver"));
    EXPECT_TRUE(ai.pauseMovement);
    EXPECT_TRUE(ai.ai->isStopped());
    EXPECT_EQ(ai.anim->currentStateName(), "police_cheer");
}

TEST_F(Chase, NoSwingWhileThePlayerSmashes) {
    flags->smashing = true;
    target->transform().setPosition({0, 0, 3});
    AIController& ai = officer({0, 0, 0});
    run(1.0f);
    EXPECT_FALSE(ai.striking);
    EXPECT_NE(ai.anim->currentStateName(), "smack");
}

// The sugar rush stops him, rolls him, and turns him towards the player where he stands; a
// swing on at that moment does not end the pause. The rush's end sets him running again.
TEST_F(Chase, SugarRushPauseTurnsHimAndStopsTheChase) {
    target->transform().setPosition({0, 0, 3.5f});
    AIController& ai = officer({0, 0, 0});
    scene.runFrame(kStep);
    ASSERT_TRUE(ai.striking);
    ai.pauseAI();
    EXPECT_FALSE(ai.striking);
    EXPECT_TRUE(ai.anim->getBool("scared"));
    EXPECT_EQ(ai.anim->currentStateName(), "roll");
    const glm::vec3 stoppedAt = ai.transform().position();
    target->transform().setPosition(stoppedAt + glm::vec3(-12, 0, 0)); // off to his side
    run(1.5f);
    EXPECT_TRUE(ai.pauseMovement) << "the swing's end did not un-pause him";
    EXPECT_FALSE(ai.striking);
    EXPECT_LT(flat(ai.transform().position(), stoppedAt), 0.5f);
    EXPECT_LT(ai.transform().forward().x, -0.95f) << "turned to face the player";
    EXPECT_EQ(ai.anim->currentStateName(), "roll") << "still cowering";

    ai.resumeAI();
    EXPECT_FALSE(ai.anim->getBool("scared"));
    run(1.0f);
    EXPECT_LT(ai.distance, 12.0f - 5.0f) << "chasing again";
}

// Whatever knocks him down, and whatever comes after (a goal, the session's clean-up of far
// police), the session's count of police out falls by one at once, and he leaves 5 s later.
struct KnockCase {
    const char* name;
    void (*knock)(AIController&, PoliceFixture&);
};

TEST_F(Chase, CountedOffOnceAndRemovedFiveSecondsAfterAKnockDown) {
    const KnockCase cases[] = {
        {"knock-down", [](AIController& ai, PoliceFixture&) { ai.stopAnimation(); }},
        {"knocked twice",
         [](AIController& ai, PoliceFixture&) {
             ai.stopAnimation();
             ai.hurtPolice();
         }},
        {"goal after the knock-down",
         [](AIController& ai, PoliceFixture& f) {
             ai.stopAnimation();
             f.run(1.0f);
             ai.scorePlayer();
         }},
        {"goal while upright", [](AIController& ai, PoliceFixture&) { ai.scorePlayer(); }},
        {"far-police clean-up while he lies",
         [](AIController& ai, PoliceFixture& f) {
             ai.stopAnimation();
             f.run(1.0f);
             // what the session's spawn does with a far, unseen officer
             ai.gameObject().setActive(false);
             f.ggc->politie_active[size_t(ai.enemy_id)] = false;
             EXPECT_FALSE(ai.countOff());
         }},
        {"shock wave",
         [](AIController& ai, PoliceFixture& f) {
             SceneObject& wave = f.scene.createObject("shockWave");
             wave.setTag("shockWave");
             wave.transform().setPosition(ai.transform().position() + glm::vec3(0, 1, 0));
             auto& s = wave.addComponent<SphereCollider>();
             s.setRadius(3.0f);
             s.setTrigger(true);
             f.scene.runFrame(kStep);
             f.scene.runFrame(kStep);
             wave.setActive(false);
         }},
    };
    for (const KnockCase& c : cases) {
        SCOPED_TRACE(c.name);
        target->transform().setPosition({0, 0, 30});
        ggc->police_active = 1; // another officer is out as well
        ggc->score = 0;
        AIController& ai = officer({0, 0, 0});
        ASSERT_EQ(ggc->police_active, 2);
        run(0.3f);
        ASSERT_TRUE(ai.alive);
        const double at = Time::time();
        c.knock(ai, *this);
        EXPECT_EQ(ggc->police_active, 1);
        EXPECT_TRUE(ai.countedOff());
        if (!ai.gameObject().activeSelf()) continue; // taken off by the clean-up
        const float leftToLie = float(at + AIController::kRemovalSeconds - Time::time());
        run(leftToLie - 0.1f);
        EXPECT_TRUE(ai.gameObject().activeSelf());
        EXPECT_TRUE(ggc->politie_active[0]);
        run(0.2f);
        EXPECT_FALSE(ai.gameObject().activeSelf());
        EXPECT_FALSE(ggc->politie_active[0]);
        EXPECT_EQ(ggc->police_active, 1);
    }
}

// Down, he lies as a free ragdoll with his baton and body collider off, screaming once.
TEST_F(Chase, KnockDownTurnsHimIntoARagdoll) {
    target->transform().setPosition({0, 0, 30});
    AIController& ai = officer({0, 0, 0});
    run(0.5f);
    ai.hurtPolice();
    EXPECT_EQ(logged("kill police"), 1);
    EXPECT_FALSE(ai.alive);
    EXPECT_TRUE(ai.pauseMovement);
    EXPECT_FALSE(ai.anim->enabled());
    EXPECT_FALSE(ai.ai->enabled());
    EXPECT_FALSE(ai.stok->enabled());
    for (Rigidbody* b : ai.ragdolls) EXPECT_FALSE(b->isKinematic());
    const float hipsBefore = ai.ragdolls[0]->transform().position().y;
    run(2.0f);
    EXPECT_LT(ai.ragdolls[0]->transform().position().y, hipsBefore - 0.3f) << "the body fell";
    EXPECT_GT(ai.ragdolls[0]->transform().position().y, -0.1f) << "onto the lawn, not through it";

    // Placed again: upright, animated and chasing.
    run(3.5f);
    ASSERT_FALSE(ai.gameObject().activeSelf());
    place(ai, {5, 0, 0});
    EXPECT_TRUE(ai.alive);
    EXPECT_FALSE(ai.countedOff());
    EXPECT_TRUE(ai.anim->enabled());
    EXPECT_TRUE(ai.stok->enabled());
    for (Rigidbody* b : ai.ragdolls) EXPECT_TRUE(b->isKinematic());
    run(0.5f);
    EXPECT_LT(ai.distance, glm::distance(glm::vec3(5, 0, 0), glm::vec3(0, 0, 30)) - 1.0f);
}

// A shock wave knocks him down through his bones in any case, the main bone scoring 250; his
// body adds 250 only while he chases (the second score of a run of hits carries the combo).
TEST_F(Chase, ShockWaveScoresThroughHisBodyOnlyWhileHeChases) {
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "chasing");
        ggc->score = 0;
        ggc->combo = 0;
        target->transform().setPosition({0, 0, 30});
        AIController& ai = officer({0, 0, 0});
        run(0.2f);
        if (paused) ai.pauseAI();
        SceneObject& wave = scene.createObject("shockWave");
        wave.setTag("shockWave");
        wave.transform().setPosition(ai.transform().position() + glm::vec3(0, 1, 0));
        auto& s = wave.addComponent<SphereCollider>();
        s.setRadius(3.0f);
        s.setTrigger(true);
        run(0.1f);
        EXPECT_FLOAT_EQ(ggc->score, paused ? 250.0f : 250.0f + 275.0f);
        EXPECT_FALSE(ai.alive);
        wave.setActive(false);
        ai.gameObject().setActive(false);
    }
}

TEST_F(Chase, PoolOfFourStartsSwitchedOff) {
    makePolicePool(scene, nullptr, *ggc, &target->transform());
    ASSERT_EQ(ggc->politie.size(), 4u);
    ASSERT_EQ(ggc->politie_active.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SceneObject* o = ggc->politie[size_t(i)];
        EXPECT_FALSE(o->activeSelf());
        EXPECT_FALSE(ggc->politie_active[size_t(i)]);
        auto* ai = o->getComponent<AIController>();
        ASSERT_NE(ai, nullptr);
        EXPECT_EQ(ai->enemy_id, i);
        EXPECT_EQ(ai->Player, &target->transform());
        EXPECT_TRUE(o->compareTag("Politie"));
        EXPECT_TRUE(ai->stok->gameObject().compareTag("Stok"));
        EXPECT_EQ(ai->ragdolls[0]->gameObject().name(), "mixamorig_Hips");
    }
}

} // namespace
} // namespace tp::test
