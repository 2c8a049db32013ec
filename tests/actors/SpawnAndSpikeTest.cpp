/*
 * Checks a view-cone test and three kinds of park object: a police spawner that makes offers
 * through triggers, a spike mat tied to the wanted level, and a loose prop that ignores forces
 * until released. The object tests build a prefab at the origin, then walk a mover through it or
 * push its body, and read the result. Frames must run in between, since the results come from
 * triggers and physics; the view-cone test calls its check directly.
 */
#include "ActorsFixture.h"
#include "actors/DestructiblePrefabs.h"
#include "actors/ViewCone.h"
#include "actors/destroyObject.h"
#include "actors/enemySpawner.h"
#include "actors/enemyStatic.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace tp::test {
namespace {

using SpawnPoints = ActorsFixture;

TEST_F(SpawnPoints, ViewConeOf125AcceptsUpToAbout72Degrees) {
    struct Case {
        float degreesOff;
        bool seen;
    };
    SceneObject& looker = scene.createObject("Looker");
    for (Case c : {Case{0, true}, Case{45, true}, Case{72, true}, Case{73, false}, Case{120, false},
                   Case{180, false}}) {
        const float r = glm::radians(c.degreesOff);
        // Turns the angle into a point 10 units off in the ground plane: 0 gives (0, 0, 10), 180
        // gives (0, 0, -10). The rows at 72 and 73 pin the limit; a plain half-angle of 62.5 would
        // already reject 72.
        const glm::vec3 target = 10.0f * glm::vec3(std::sin(r), 0, std::cos(r)); // forward is +z
        EXPECT_EQ(IsLookingAtObject(looker.transform(), target, 125.0f), c.seen) << c.degreesOff;
    }
    // An angle past a full circle is capped: all but straight behind is seen.
    EXPECT_TRUE(IsLookingAtObject(looker.transform(), {1.7f, 0, -10}, 400.0f));
    EXPECT_FALSE(IsLookingAtObject(looker.transform(), {0, 0, -10}, 400.0f));
}

TEST_F(SpawnPoints, TriggerOffersOnlyWhileLookedAtThenRestsTenSeconds) {
    enemySpawner& spawner = makePoliceSpawner(scene, nullptr, {0, 0, 0});
    SceneObject& player = mover("Player", {0, 1, 20});
    ggc->game_character = &player;
    run(0.1f);
    ASSERT_EQ(spawner.triggers.size(), 2u);

    // Running backwards into the trigger, facing away from the spawner: no offer.
    player.transform().lookAt({0, 1, 40});
    walk(player, {0, 1, 7});
    EXPECT_EQ(spawner.offers, 0);
    // Leave first, so that the next walk to z = 7 enters the trigger afresh, this time facing the
    // spawner.
    walk(player, {0, 1, 20});

    player.transform().lookAt({0, 1, 0});
    walk(player, {0, 1, 7});
    EXPECT_EQ(spawner.offers, 1);
    for (SceneObject* t : spawner.triggers) EXPECT_FALSE(t->activeSelf());

    // Used: entering again during the rest does nothing.
    walk(player, {0, 1, 20});
    walk(player, {0, 1, 7});
    EXPECT_EQ(spawner.offers, 1);
    walk(player, {0, 1, 20});

    run(10.0f);
    for (SceneObject* t : spawner.triggers) EXPECT_TRUE(t->activeSelf());
    walk(player, {0, 1, 7});
    EXPECT_EQ(spawner.offers, 2);
}

using SpikeMats = ActorsFixture;

TEST_F(SpikeMats, ShownWhenTheTrailPassesAtItsWantedLevel) {
    enemyStatic& mat = makeSpikeMat(scene, nullptr, {0, 0, 0}, 0.0f, 3);
    SceneObject& trail = mover("playerTrail", {0, 0.5f, 10});
    run(0.1f);
    EXPECT_FALSE(mat.obj->activeSelf());
    EXPECT_EQ(collectSpikeMats(*ggc, mat.gameObject()), 1);
    // A second call adds nothing: a mat already in the list is not listed twice.
    EXPECT_EQ(collectSpikeMats(*ggc, mat.gameObject()), 0);
    EXPECT_EQ(ggc->spijkerMatten, std::vector<SceneObject*>{&mat.gameObject()});

    ggc->wanted_level = 2;
    walk(trail, {0, 0.5f, 0});
    EXPECT_FALSE(mat.obj->activeSelf());
    walk(trail, {0, 0.5f, 10});

    // The trail is back at z = 10 by now, so the raised level is tested by a new pass.
    ggc->wanted_level = 3;
    walk(trail, {0, 0.5f, 0});
    EXPECT_TRUE(mat.obj->activeSelf());
    mat.resetObject();
    EXPECT_FALSE(mat.obj->activeSelf());
}

using LooseProps = ActorsFixture;

TEST_F(LooseProps, KinematicUntilDestructionIsEnabledThenStaysWhereItLands) {
    destroyObject* crate = makeLooseProp(scene, nullptr, "crate", {0, 0, 0});
    ASSERT_NE(crate, nullptr);
    run(0.1f);
    EXPECT_TRUE(crate->rb->isKinematic());
    EXPECT_EQ(crate->gameObject().tag(), "destructibleObject");
    // The blast centre at x = -1 pushes towards +x, but a kinematic body ignores forces, so x
    // stays at 0.
    crate->rb->addExplosionForce(200.0f, {-1, 0, 0}, 200.0f, 1.0f);
    run(0.5f);
    EXPECT_NEAR(crate->transform().position().x, 0.0f, 1e-4f);
    crate->enableDestruction();
    crate->rb->addExplosionForce(200.0f, {-1, 0, 0}, 200.0f, 1.0f);
    run(2.0f);
    EXPECT_FALSE(crate->rb->isKinematic());
    EXPECT_GT(crate->transform().position().x, 0.2f);
}

} // namespace
} // namespace tp::test
