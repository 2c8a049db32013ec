// The hazards' own rules on their real prefabs, in a park corner with physics, animation and
// the sound service: the worm's odds and rest, the bird's single start, the droppings' fall.
#include "PedestrianFixture.h"

#include "hazards/birdController.h"
#include "hazards/enemyWorm.h"
#include "hazards/meteorCollider.h"
#include "hazards/poopCollider.h"
#include "park/world/HazardPrefabs.h"
#include "park/world/WarningMarker.h"

#include <glm/geometric.hpp>

namespace tp::test {
namespace {

using Hazards = PedestrianFixture;

// Waking is a matter of chance, so the first part counts over many tries and resets the worm after
// each success; the second part follows a single waking through marker, worm and rest.
TEST_F(Hazards, AWormWakesOnAboutHalfTheEntriesAndThenRestsTenSeconds) {
    enemyWorm& worm = makeWorm(scene, nullptr, "Worm", {{{0, 0, 0}, 0.0f}, false});
    worm.gameObject().setActive(true);
    run(0.1f);
    int woke = 0;
    constexpr int kTries = 400;
    for (int i = 0; i < kTries; ++i) {
        worm.enableWorm();
        if (!worm.alive) continue;
        ++woke;
        EXPECT_TRUE(worm.cooldown);
        EXPECT_FALSE(worm.trigger->enabled());
        EXPECT_TRUE(worm.warning->activeSelf());
        worm.gameObject().setActive(false); // a run reset in the middle of it
        worm.gameObject().setActive(true);
        ASSERT_FALSE(worm.alive) << "ready again when switched on again";
        ASSERT_FALSE(worm.cooldown);
        ASSERT_TRUE(worm.trigger->enabled());
        ASSERT_FALSE(worm.warning->activeSelf());
    }
    // That is between 160 and 240 of 400. At even odds the standard deviation is 10, so a fair
    // worm very seldom misses these limits.
    EXPECT_GT(woke, kTries * 2 / 5);
    EXPECT_LT(woke, kTries * 3 / 5);

    while (!worm.alive) worm.enableWorm();
    run(kWarningShowSeconds + 0.1f);
    EXPECT_TRUE(worm.worm->activeSelf()) << "out at the marker's end";
    EXPECT_EQ(soundsNamed("worm"), 1);
    run(kWormStraightSeconds);
    EXPECT_FALSE(worm.worm->activeSelf()) << "back down";
    EXPECT_EQ(soundsNamed("worm_suck"), 1);
    // One entry without effect could be chance; at even odds, twenty in a row would happen about
    // once in a million.
    for (int i = 0; i < 20; ++i) worm.enableWorm();
    EXPECT_FALSE(worm.warning->activeSelf()) << "resting: no entry wakes it";
    // Brackets the rest: it still holds 9.8 s after the worm was seen to be down and is over 0.3 s
    // later.
    run(9.8f);
    EXPECT_TRUE(worm.cooldown);
    run(0.3f);
    EXPECT_FALSE(worm.cooldown);
    EXPECT_FALSE(worm.alive);
    EXPECT_TRUE(worm.trigger->enabled());
}

TEST_F(Hazards, AnArcWormOpensItsExitCraterThenItsEntryCrater) {
    enemyWorm& worm = makeWorm(scene, nullptr, "WormBoog", {{{0, 0, 0}, 0.0f}, true});
    worm.gameObject().setActive(true);
    run(0.1f);
    // Called directly, past the odds in enableWorm. The checks then fall at 0.4, 1.7 and 2.7 s:
    // krater 1 alone, krater 2 alone, neither.
    worm.spawnWorm();
    run(0.4f);
    EXPECT_TRUE(worm.kraters[1]->activeSelf());
    EXPECT_FALSE(worm.kraters[2]->activeSelf());
    run(1.3f);
    EXPECT_FALSE(worm.kraters[1]->activeSelf());
    EXPECT_TRUE(worm.kraters[2]->activeSelf());
    run(1.0f);
    EXPECT_FALSE(worm.kraters[2]->activeSelf());
    EXPECT_FALSE(worm.worm->activeSelf());
    EXPECT_EQ(soundsNamed("worm_spawn"), 1);
    EXPECT_EQ(soundsNamed("worm_suck"), 1);
}

TEST_F(Hazards, ABirdSentOutStartsItsFlyOverOnce) {
    SceneObject& drops = scene.createObject("Droppings");
    birdController& bird = makeBird(scene, nullptr, "Vogel", {nullptr, &drops});
    bird.gameObject().transform().setPosition({0, 14, 0});
    // As the spawner does: switched on and reset in the same breath, before its first frame.
    bird.gameObject().setActive(true);
    bird.resetBird();
    run(0.5f);
    EXPECT_EQ(soundsNamed("vogel_spawn"), 1);
    // Normalized time multiplied by the flight's length gives the seconds flown; a second start
    // part-way would leave it behind the 0.5 s that were run.
    EXPECT_NEAR(bird.anim->normalizedTime() * kBirdFlightSeconds, 0.5f, 0.05f);
    // Set by hand so that the end of the flight has a flag to clear.
    ggc->vogel_active = true;
    run(kBirdFlightSeconds);
    EXPECT_FALSE(bird.gameObject().activeSelf());
    EXPECT_FALSE(ggc->vogel_active);
}

// Each of the bird's droppings falls from 14 m onto what lies under its release point.
TEST_F(Hazards, DroppingsFallFastNoseFirstAndSplashOnlyOnTheGround) {
    // name is null where nothing is placed. stays means the dropping ends as a splat on the
    // ground; otherwise it is gone after its hit. Another dropping is no ground, so it must be
    // passed on the way down.
    const struct {
        const char* below;
        const char* name;
        const char* tag;
        bool stays;
    } cases[] = {{"the ground", nullptr, nullptr, true},
                 {"a bench", "bench", "enemySmall", false},
                 {"another dropping", "vogelpoep", "Untagged", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        SceneObject& drops = scene.createObject("Droppings");
        birdController& bird = makeBird(scene, nullptr, "Vogel", {nullptr, &drops});
        bird.gameObject().transform().setPosition({0, 14, 0});
        SceneObject* thing = nullptr;
        if (c.name) {
            thing = &scene.createObject(c.name);
            thing->setTag(c.tag);
            // At 5 m the thing lies between the bird at 14 m and the ground, right in the line of
            // fall.
            thing->transform().setPosition({0, 5, 0});
            thing->addComponent<BoxCollider>().setSize({2, 0.3f, 2});
            if (std::string(c.name) == "vogelpoep") thing->setLayer(poopCollider::kLayer);
        }
        bird.gameObject().setActive(true);
        bird.resetBird();
        run(0.05f);
        bird.firePoep(0);
        SceneObject& p = *bird.poep[0];
        auto& poo = *p.getComponent<poopCollider>();
        run(0.3f);
        const glm::vec3 v = poo.rb->velocity();
        EXPECT_NEAR(v.y, -2.5f * 9.81f * 0.3f, 0.8f) << "2.5 times gravity";
        EXPECT_GT(glm::dot(p.transform().forward(), glm::normalize(v)), 0.99f) << "faces its fall";
        // Falling 14 m at 2.5 * 9.81, about 24.5 m/s², takes close to 1.1 s, so the 1.8 s run in
        // all are enough to land.
        run(1.5f);
        EXPECT_EQ(p.activeSelf(), c.stays);
        EXPECT_EQ(poo.splashed, c.stays);
        if (c.stays) {
            EXPECT_LT(p.transform().position().y, 1.0f);
            EXPECT_EQ(p.tag(), "Untagged") << "a splat knocks nobody over";
        }
        // One more second gives a lying splat the chance to splash again, which the count would
        // show.
        run(1.0f);
        EXPECT_EQ(soundsNamed("vogel_splat"), c.stays ? 1 : 0) << "one splash";
        bird.hideObject();
        EXPECT_EQ(p.activeSelf(), c.stays) << "a splat outlives its bird";
        if (thing) scene.destroy(*thing);
        scene.destroy(bird.gameObject());
        scene.destroy(drops);
        // The next case counts vogel_splat again, so this one's sounds must be gone first.
        run(3.5f); // the sounds' objects go
    }
}

TEST_F(Hazards, AMeteorZoneFiresOnlyAtARunnerFacingItAndRests) {
    // Static, so it outlasts this test; the last line sets it back to null.
    playerController::player = player;
    meteorCollider& zone = makeMeteorZone(scene, nullptr, "Meteoriet", {{{0, 0, 10}, 0.0f}});
    zone.gameObject().setActive(true);
    SceneObject& body = scene.createObject("Body");
    body.setTag("Playerbody");
    body.addComponent<BoxCollider>().setSize(glm::vec3(0.8f));
    body.addComponent<Rigidbody>().setKinematic(true);
    // Takes the body back to z 0 before moving it to z 5, so that each call is a new entry and not
    // a stay. The player stays at the origin and only turns; at yaw 0 it faces the meteor at z 10.
    auto enter = [&](float yaw) {
        placePlayer({0, 0, 0}, yaw);
        body.transform().setPosition({0, 1, 0});
        run(0.1f);
        body.transform().setPosition({0, 1, 5});
        run(0.1f);
    };
    run(0.1f);
    enter(180.0f); // facing away
    EXPECT_FALSE(zone.cooldown);
    EXPECT_FALSE(zone.bal->activeSelf());
    enter(60.0f); // within 90 degrees
    EXPECT_TRUE(zone.cooldown);
    EXPECT_TRUE(zone.Warning->activeSelf());
    EXPECT_TRUE(zone.bal->activeSelf());
    run(kMeteorFallSeconds);
    EXPECT_TRUE(zone.krater->activeSelf());
    EXPECT_FLOAT_EQ(CameraShake::magnitude, 1.5f);
    // The fall has already been run, so only the remainder is left, plus a small margin.
    run(kMeteorSeconds - kMeteorFallSeconds + 0.1f);
    EXPECT_FALSE(zone.bal->activeSelf());
    EXPECT_FALSE(zone.krater->activeSelf());
    // Faces the meteor squarely, so only the rest can hold it back.
    enter(0.0f);
    EXPECT_FALSE(zone.bal->activeSelf()) << "resting";
    run(15.0f);
    EXPECT_FALSE(zone.cooldown);
    playerController::player = nullptr;
}

} // namespace
} // namespace tp::test
