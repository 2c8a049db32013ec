/*
 * Follows pedestrians through the cycle of standing or walking, being knocked down, lying loose
 * and getting up again. The tests call stopAnimation for the knock-down and then run the scene up
 * to just before and just after kResetSeconds, which pins the moment of the reset from both sides.
 * Along the way they check the bones, the screams, the walking speed on a path or on the mesh, the
 * radio, and the objects tied to a person. Several spans are worked out from kClipSeconds, because
 * a sound can be counted only while its object lives.
 */
#include "PedestrianFixture.h"

#include "actors/DestructiblePrefabs.h"
#include "actors/enemyHumanController.h"
#include "actors/npcController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace tp::test {
namespace {

using Pedestrians = PedestrianFixture;

TEST_F(Pedestrians, SecondKnockDownNeitherScreamsNorMovesTheReset) {
    ragDollController& p = person(movement_Type::staan, {0, 0, 0}, character_Type::oma);
    run(0.2f);
    ASSERT_TRUE(p.alive);
    ASSERT_TRUE(bonesHeld(p));
    // Local position of the main bone while held, kept to prove later that the reset restores the
    // pose and not merely the state flags.
    const glm::vec3 rest = hips(p).transform().localPosition();

    p.stopAnimation("default");
    EXPECT_FALSE(p.alive);
    EXPECT_FALSE(p.anim->enabled());
    EXPECT_TRUE(bonesFree(p));
    EXPECT_EQ(sounds("character"), 1);
    EXPECT_EQ(soundsNamed("oma"), 1);
    run(PedestrianFixture::kClipSeconds + 0.5f);
    EXPECT_LT(hips(p).transform().position().y, 0.5f) << "the body fell";
    p.stopAnimation("default");
    EXPECT_EQ(soundsNamed("oma"), 0) << "the first scream is over, the second never came";

    run(ragDollController::kResetSeconds - PedestrianFixture::kClipSeconds - 0.5f - 0.2f);
    EXPECT_FALSE(p.alive);
    run(0.4f);
    EXPECT_TRUE(p.alive);
    EXPECT_TRUE(p.anim->enabled());
    EXPECT_TRUE(bonesHeld(p));
    EXPECT_LT(p.transform().localScale().x, 1.0f) << "no pop-in";
    run(2.0f);
    EXPECT_NEAR(p.transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_LT(glm::distance(hips(p).transform().localPosition(), rest), 0.05f) << "the bones were put back";
}

TEST_F(Pedestrians, SeesawLaunchScreamsTheLaunchAndAGoalRestartsTheReset) {
    ragDollController& kid = person(movement_Type::zitten_wip, {0, 0, 0}, character_Type::jongen);
    run(0.1f);
    kid.stopAnimation("wip");
    EXPECT_EQ(soundsNamed("jongen_lancering"), 1);
    EXPECT_EQ(soundsNamed("jongen"), 0);
    kid.startMoving(); // bounced by the player: for one second
    EXPECT_TRUE(kid.isMoving);
    run(0.9f);
    EXPECT_TRUE(kid.isMoving);
    run(0.2f);
    EXPECT_FALSE(kid.isMoving);
    // Brings the time since the launch to 8 seconds: 0.9 and 0.2 have already passed. The goal
    // then starts a full new wait, so the kid must still be down at 8 + kResetSeconds - 0.2.
    run(8.0f - 1.1f);
    // Bouncing starts again just before the goal, so the check below shows that scoring ends it
    // and not the one-second limit.
    kid.startMoving();
    kid.scorePlayer();
    EXPECT_FALSE(kid.isMoving);
    EXPECT_TRUE(kid.goal_scored);
    run(ragDollController::kResetSeconds - 0.2f);
    EXPECT_FALSE(kid.alive) << "up 20 s after the hit instead of after the goal";
    run(0.4f);
    EXPECT_TRUE(kid.alive);
    // The goal flag outlasts getting up and is cleared by the next knock-down.
    kid.stopAnimation("default");
    EXPECT_FALSE(kid.goal_scored);
}

// Tests walkers that follow a closed loop of points and have no WanderingAI. Each kind gets its
// own stretch of lawn, 30 units per enum value apart. Three resets are sampled per kind.
TEST_F(Pedestrians, PathWalkerComesBackAtAWholeRandomDistanceAndWalksAtItsSpeed) {
    const movement_Type kinds[] = {movement_Type::lopen, movement_Type::dronken};
    for (movement_Type kind : kinds) {
        SCOPED_TRACE(int(kind));
        PedestrianDef def;
        def.movement = kind;
        def.position = {float(int(kind)) * 30.0f - 20.0f, 0, 0};
        def.path = {
            {def.position.x, 0}, {def.position.x + 8, 4}, {def.position.x, 10}, {def.position.x - 8, 4}};
        def.speed = 2.5f;
        ragDollController& p = makePedestrian(scene, nullptr, def);
        run(0.1f);
        ASSERT_TRUE(p.path_anim);
        EXPECT_EQ(p.ai, nullptr);
        std::vector<float> starts;
        for (int reset = 0; reset < 3; ++reset) {
            const float before = p.dstTravelled;
            run(1.0f);
            EXPECT_NEAR(p.dstTravelled - before, 2.5f, 0.06f);
            // The travelled distance is the source of truth: the body has to stand exactly where
            // the path puts that distance.
            EXPECT_LT(glm::distance(p.transform().position(), p.pathCreator->pointAtDistance(p.dstTravelled)),
                      1e-3f);
            p.stopAnimation("default");
            EXPECT_FALSE(p.path_anim);
            run(ragDollController::kResetSeconds + 0.01f);
            ASSERT_TRUE(p.path_anim);
            ASSERT_TRUE(bonesHeld(p));
            // The run ends 0.01 seconds past the reset, in which the walker covers 2.5 * 0.01 =
            // 0.025 units. Taking that off gives the distance it restarted at, which must be a
            // whole number from 0 to 999.
            const float d = p.dstTravelled - 2.5f * 0.01f;
            starts.push_back(std::round(d));
            EXPECT_NEAR(d, std::round(d), 0.03f) << "a whole distance";
            EXPECT_GE(std::round(d), 0.0f);
            EXPECT_LT(std::round(d), 1000.0f);
        }
        // Two equal draws can happen by chance, so only three equal ones count as a failure.
        EXPECT_FALSE(starts[0] == starts[1] && starts[1] == starts[2]) << "the same distance every time";
    }
}

TEST_F(Pedestrians, DrunkWalkerOnTheMeshWalksAtItsOwnSpeed) {
    placePlayer({0, 0, -10});
    const struct {
        movement_Type kind;
        float speed;
    } cases[] = {{movement_Type::dronken, 1.5f}, {movement_Type::lopen, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        ragDollController& p = person(c.kind, {float(int(c.kind)) * 3.0f - 6.0f, 0, 0});
        // Both kinds start with 4.0. The first frame must lower the drunk to 1.5 and leave the
        // ordinary walker alone.
        p.ai_agent->setSpeed(4.0f); // before the first frame's set-up
        // At 4 units per second the walker covers about 10 units during this test, so destinations
        // must be allowed to lie farther away than that.
        p.ai->wanderRadius = 30.0f;
        run(0.05f);
        ASSERT_TRUE(p.ai && p.ai->enabled());
        EXPECT_FLOAT_EQ(p.ai_agent->speed(), c.speed);
        if (c.kind == movement_Type::dronken) {
            EXPECT_FLOAT_EQ(p.ai_agent->baseOffset(), -0.02f);
        }
        // the first destination came at once
        EXPECT_TRUE(p.ai_agent->hasPath());
        // Leaves time to get up to speed before measuring. The measurement is a straight line
        // between two points, so a turn makes it come out short; the tolerance allows for that.
        run(2.0f);
        const glm::vec3 from = p.transform().position();
        run(0.5f);
        const float walked = glm::distance(p.transform().position(), from) / 0.5f;
        EXPECT_NEAR(walked, c.speed, 0.35f);
    }
}

TEST_F(Pedestrians, MeshWalkerStandsUpAgainAtItsStart) {
    placePlayer({0, 0, -20});
    ragDollController& p = person(movement_Type::rennen, {4, 0, 4});
    run(3.0f);
    ASSERT_GT(glm::distance(p.transform().position(), p.startPos), 1.0f) << "never ran";
    p.stopAnimation("default");
    // The wandering and the agent both have to stop, or they would go on steering the root while
    // the loose bones lie elsewhere.
    EXPECT_FALSE(p.ai->enabled());
    EXPECT_FALSE(p.ai_agent->enabled());
    run(ragDollController::kResetSeconds + 0.05f);
    EXPECT_TRUE(p.alive);
    EXPECT_TRUE(p.ai_agent->isOnNavMesh());
    EXPECT_LT(glm::distance(p.transform().position(), p.startPos), 0.5f);
}

TEST_F(Pedestrians, AudioSettingDecidesThePedestriansOwnSoundAtEveryReset) {
    ragDollController& p = person(movement_Type::dansen, {0, 0, 0});
    auto& radio = p.gameObject().addComponent<AudioSource>();
    radio.clip = clips("radio", 1)[0];
    radio.loop = true;
    p.audio = &radio;
    SceneObject& o = scene.createObject("npcs");
    auto& npc = o.addComponent<npcController>();
    // The empty entry checks that resetNPC skips missing people. With a single colour in each
    // list, the random pick has a known result.
    npc.npcs = {&p, nullptr};
    npc.shirt_colors = {{1, 0, 0, 1}};
    npc.hair_color = {{0, 0, 1, 1}};
    run(0.1f);
    const struct {
        const char* setting;
        bool playing;
    } cases[] = {{"on", true}, {"off", false}, {"on", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ggc->current_audio_setting = c.setting;
        npc.resetNPC();
        EXPECT_EQ(radio.isPlaying(), c.playing);
    }
    EXPECT_EQ(p.shirt->getColor("_BaseColor"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(p.col_hair, glm::vec4(0, 0, 1, 1));
    p.stopAnimation("default");
    EXPECT_FALSE(radio.isPlaying());
    // The setting changes while the person is down, so the silence afterwards shows that it is
    // read again when they get up.
    ggc->current_audio_setting = "off";
    run(ragDollController::kResetSeconds + 0.05f);
    EXPECT_TRUE(p.alive);
    EXPECT_FALSE(radio.isPlaying());
}

TEST_F(Pedestrians, KnockDownTakesTiedObjectsAndPeopleAlong) {
    ragDollController& sitter = person(movement_Type::zitten, {0, 0, 0}, character_Type::opa);
    ragDollController& friendOf = person(movement_Type::praten, {2, 0, 0});
    enemyHumanController* bench = makeDestructible(scene, nullptr, "bench", {0, 0, -0.05f});
    // Sitter and bench refer to each other, so the knock-down must not bounce between them for
    // ever. The null entry has to be skipped.
    sitter.connections = {&bench->gameObject(), &friendOf.gameObject(), nullptr};
    bench->connections = {&sitter.gameObject()};
    // Static, so that the observer can use it without a capture. It keeps its contents between
    // runs and is therefore cleared first.
    static std::vector<std::string> events;
    events.clear();
    enemyHumanController::missionObserver = [](const std::string& e) { events.push_back(e); };
    run(0.1f);
    sitter.stopAnimation("default");
    EXPECT_FALSE(bench->active);
    EXPECT_FALSE(friendOf.alive);
    EXPECT_FLOAT_EQ(ggc->score, 125.0f); // the bench's points, through the player's rules
    EXPECT_EQ(events, std::vector<std::string>{"bench"}) << "the sitter was already down";

    // Breaking the bench knocks its upright sitter down and counts a person.
    run(ragDollController::kResetSeconds + 4.0f);
    ASSERT_TRUE(sitter.alive);
    ASSERT_TRUE(bench->active);
    events.clear();
    bench->destroyObject({0, 0.5f, 0.5f}, "Player");
    EXPECT_FALSE(sitter.alive);
    EXPECT_EQ(events, (std::vector<std::string>{"bench", "people"}));
    // The observer is static too and would go on receiving events from later tests.
    enemyHumanController::missionObserver = nullptr;
}

} // namespace
} // namespace tp::test
