// The wanted-level ladder, the spawner offers (police, drone, birds, the tutorial's police) and
// the hazard waves.
#include "WavesFixture.h"

#include <algorithm>

#include <glm/geometric.hpp>

using namespace tp;
using waves_test::WavesFixture;

namespace {

struct LadderCase {
    const char* name;
    std::vector<int> hits; // each scored at combo 0, after the previous ones
    int level;
    int maxPolice;
    const char* stars; // '*' for a star showing
    int sirens;
};

} // namespace

TEST_F(WavesFixture, LadderRaisesTheLevelAndEntersOnlyFromTheLevelBelow) {
    const LadderCase cases[] = {
        {"249 stays at level 0", {249}, 0, 1, ".....", 0},
        {"250 enters level 1", {250}, 1, 1, "*....", 1},
        {"a jump from 0 to 6000 skips level 1's and 2's entries", {6000}, 2, 2, ".....", 0},
        {"250 then 4750 enters level 2", {250, 4750}, 2, 2, "**...", 2},
        {"just below the level-3 score", {250, 4750, 6999}, 2, 2, "**...", 2},
        {"the level-3 score", {250, 4750, 7000}, 3, 3, "***..", 3},
        {"step by step to level 5", {250, 4750, 7000, 13000, 25000}, 5, 4, "*****", 5},
        {"level 6 and 7 add nothing", {250, 4750, 7000, 13000, 25000, 50000, 100000}, 7, 4, "*****", 5},
        {"skipping level 3 leaves its star dark", {250, 4750, 20000}, 4, 4, "**...", 2},
    };
    for (const LadderCase& c : cases) {
        SCOPED_TRACE(c.name);
        g->resetGame();
        g->gameActive = true;
        run(1.0f); // earlier sirens end
        for (int points : c.hits) hit(points);
        EXPECT_EQ(g->wanted_level, c.level);
        EXPECT_EQ(g->max_police, c.maxPolice);
        EXPECT_EQ(starStates(), c.stars);
        EXPECT_EQ(sirens(), c.sirens);
    }
}

TEST_F(WavesFixture, LadderWaitsForTheTutorialAndTheRunResetPutsItBack) {
    g->tutorial_completed = false;
    hit(6000);
    EXPECT_EQ(g->wanted_level, 0);
    EXPECT_EQ(sirens(), 0);

    g->tutorial_completed = true;
    g->resetGame();
    g->gameActive = true;
    hit(250);
    hit(4750);
    g->drone_active = true;
    g->Drone->setActive(true);
    g->resetGame();
    EXPECT_EQ(g->wanted_level, 0);
    EXPECT_EQ(g->max_police, 1);
    EXPECT_EQ(g->police_active, 0);
    EXPECT_FALSE(g->drone_active);
    EXPECT_FALSE(g->Drone->activeSelf());
    EXPECT_EQ(starStates(), ".....");
}

TEST_F(WavesFixture, EachLevelReleasesItsWaveOnceInPoolOrder) {
    hit(250);
    hit(4750); // level 2: swine, one every 0.2 s, each reset and idle
    EXPECT_EQ(activeCount(g->zwijnen), 1);
    run(0.5f);
    EXPECT_EQ(activeCount(g->zwijnen), 3);
    for (SceneObject* z : g->zwijnen) {
        EXPECT_EQ(resets(z), 1);
        EXPECT_EQ(z->getComponent<Animator>()->currentStateName(), "idle");
    }
    EXPECT_EQ(activeCount(g->mollen) + activeCount(g->wormen) + activeCount(g->beren), 0);

    hit(7000); // level 3: moles pop in under warning markers, worms at once
    EXPECT_EQ(activeCount(g->wormen), 2);
    EXPECT_EQ(activeCount(g->mollen), 1);
    EXPECT_EQ(g->mollen[0]->transform().localScale(), glm::vec3(0.0f));
    run(2.0f);
    EXPECT_EQ(activeCount(g->mollen), 3);
    EXPECT_EQ(g->mollen[2]->transform().localScale(), glm::vec3(1.0f));

    hit(13000); // level 4: worm arcs, traps, bears
    run(1.0f);
    EXPECT_EQ(activeCount(g->wormen_boog), 2);
    EXPECT_EQ(activeCount(g->berenVallen), 3);
    EXPECT_EQ(activeCount(g->beren), 2);
    EXPECT_EQ(resets(g->beren[1]), 1);
    EXPECT_EQ(activeCount(g->meteorieten), 0);

    hit(25000); // level 5: meteors
    EXPECT_EQ(activeCount(g->meteorieten), 2);

    hit(60000); // no second wave of anything
    run(1.0f);
    for (SceneObject* z : g->zwijnen) EXPECT_EQ(resets(z), 1);
}

TEST_F(WavesFixture, RunResetPutsEveryPoolBackAndStopsAWaveHalfWay) {
    hit(250);
    hit(4750);
    run(0.25f); // two of three swine out
    g->vogel_active = true;
    g->vogels[0]->setActive(true);
    g->politie[2]->setActive(true);
    g->politie_active[2] = true;
    g->pid = 1;
    g->resetEnemies();
    run(1.0f);
    EXPECT_EQ(activeCount(g->zwijnen), 0); // the rest of the wave does not come out later
    EXPECT_EQ(activeCount(g->politie), 0);
    EXPECT_EQ(activeCount(g->vogels), 0);
    EXPECT_FALSE(g->vogel_active);
    EXPECT_EQ(g->pid, 0);
    for (size_t i = 0; i < g->politie.size(); ++i) {
        EXPECT_FALSE(g->politie_active[i]);
        EXPECT_EQ(officer(g->politie[i]).enemy_id, int(i));
    }
    for (SceneObject* mat : g->spijkerMatten) EXPECT_EQ(resets(mat), 2); // set-up's reset and this one
}

TEST_F(WavesFixture, PoliceOutNeverExceedTheLevelsAllowanceAndTheDroneComesFrom3To5) {
    struct Case {
        int level, allowed;
        bool drone;
    };
    for (const Case c : {Case{1, 1, false}, Case{2, 2, false}, Case{3, 3, true}, Case{4, 4, true},
                         Case{5, 4, true}, Case{6, 4, false}, Case{7, 4, false}}) {
        SCOPED_TRACE(c.level);
        g->resetGame();
        g->wanted_level = c.level;
        g->max_police = std::min(c.level, 4);
        bool droneSeen = false;
        for (int i = 0; i < 40; ++i) {
            visit();
            EXPECT_LE(g->police_active, c.allowed);
            droneSeen = droneSeen || g->drone_active;
            g->disableDrone();
        }
        EXPECT_EQ(g->police_active, c.allowed);
        EXPECT_EQ(activeCount(g->politie), c.allowed);
        EXPECT_EQ(droneSeen, c.drone);
    }
}

// It switches itself off beyond 55 m of the player: it starts from a spawn point 15 to 40 m
// from him, at random among those, or from the nearest one when none lies there.
TEST_F(WavesFixture, TheDroneStartsFromASpawnPointWithinReachOfThePlayer) {
    character->transform().setPosition({100.0f, 0.0f, 100.0f});
    auto at = [&](float metres) { return &point("DroneSpawn", {100.0f + metres, 0.0f, 100.0f}); };
    Transform *tooNear = at(5.0f), *near = at(20.0f), *middle = at(-30.0f), *far = at(60.0f);
    struct Case {
        const char* what;
        std::vector<Transform*> points;
        std::vector<Transform*> starts;
    };
    for (const Case& c : {Case{"two within reach", {tooNear, near, far, middle}, {near, middle}},
                          Case{"none within reach", {far, tooNear}, {tooNear}}}) {
        SCOPED_TRACE(c.what);
        g->resetGame();
        g->wanted_level = 5;
        g->enemySpawnPoints = c.points;
        std::vector<Transform*> seen;
        for (int i = 0; i < 40; ++i) {
            visit();
            if (g->drone_active) seen.push_back(officer(g->Drone).placedAt);
            g->disableDrone();
        }
        ASSERT_FALSE(seen.empty());
        for (Transform* s : seen) EXPECT_NE(std::find(c.starts.begin(), c.starts.end(), s), c.starts.end());
        for (Transform* s : c.starts) EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end());
    }
}

TEST_F(WavesFixture, OfficerIsPlacedAtTheSpawnerAndSlotsRotateOverMaxPolice) {
    hit(250);
    hit(4750); // level 2, two slots
    g->spawnEnemy(spawner);
    EXPECT_TRUE(g->politie_active[0]);
    EXPECT_TRUE(g->politie[0]->activeSelf());
    EXPECT_EQ(officer(g->politie[0]).placedAt, spawner);
    EXPECT_EQ(g->pid, 1);
    // Within the cooldown nothing comes; the slot still moves on.
    g->spawnEnemy(spawner);
    EXPECT_EQ(g->police_active, 1);
    EXPECT_EQ(g->pid, 0);
    // The cooldown counts real time: it runs out during a pause.
    Time::setTimeScale(0.0f);
    run(gameController::kPoliceCooldownSeconds + 0.05f);
    Time::setTimeScale(1.0f);
    g->spawnEnemy(spawner); // slot 0 is out: nothing, on to slot 1
    EXPECT_EQ(g->police_active, 1);
    EXPECT_EQ(g->pid, 1);
    g->spawnEnemy(spawner);
    EXPECT_TRUE(g->politie_active[1]);
    EXPECT_EQ(g->police_active, 2);
    EXPECT_EQ(g->pid, 0);
    EXPECT_FALSE(g->politie_active[2]);
}

TEST_F(WavesFixture, GuardChanceOfOneStopsTheVisitWhenTheRollIsZeroOrOne) {
    hit(250);
    for (int wanted : {0, 1, 2, 9}) {
        SCOPED_TRACE(wanted);
        // A seed whose first roll in [0, 10) is the wanted one.
        uint64_t seed = 1;
        for (;; ++seed) {
            Random::seed(seed);
            if (Random::range(0, 10) == wanted) break;
        }
        g->resetEnemies();
        g->guard_chance = 1.0f;
        run(gameController::kPoliceCooldownSeconds + 0.05f);
        Random::seed(seed);
        g->spawnEnemy(spawner);
        const bool stopped = wanted <= 1;
        EXPECT_EQ(g->police_active, stopped ? 0 : 1);
        EXPECT_EQ(g->pid, 0); // one slot: a visit that went on wraps to 0 as well
    }
}

TEST_F(WavesFixture, FarOfficersOutOfViewAreTakenOffAtTheNextVisit) {
    hit(250);
    hit(4750);
    hit(7000); // level 3: three may be out
    character->transform().setPosition({0, 0, 0});
    character->transform().setEulerAngles({0, 0, 0});
    const glm::vec3 ahead = character->transform().forward();
    struct Case {
        const char* name;
        glm::vec3 at;
        bool alive;
        bool stays;
        int countAfter; // of the two officers out, after the next visit's clean-up
    };
    const Case cases[] = {
        {"16 behind", -16.0f * ahead, true, false, 1},
        {"16 in front", 16.0f * ahead, true, true, 2},
        {"14 behind", -14.0f * ahead, true, true, 2},
        {"16 to the side, out of the 115 degree view", 16.0f * character->transform().right(), true, false,
         1},
        // Knocked down, so already counted off when he fell: taken off without a second count.
        {"16 behind and down", -16.0f * ahead, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g->resetEnemies();
        run(gameController::kPoliceCooldownSeconds + 0.05f);
        visit();
        g->spawnEnemy(spawner); // a second officer, near the spawner ahead, who stays out
        ASSERT_EQ(g->police_active, 2);
        waves_test::Officer& cop = officer(g->politie[0]);
        cop.transform().setPosition(c.at);
        cop.distance = glm::length(c.at);
        cop.alive = c.alive;
        if (!c.alive) --g->police_active; // his own count-off as he fell
        g->spawnEnemy(spawner);           // within the cooldown: only the clean-up acts
        EXPECT_EQ(g->politie[0]->activeSelf(), c.stays);
        EXPECT_EQ(g->politie_active[0], c.stays);
        EXPECT_TRUE(g->politie_active[1]);
        EXPECT_EQ(g->police_active, c.countAfter);
    }
}

TEST_F(WavesFixture, BirdsComeOneAtATimeAndAgainAfterARunReset) {
    hit(250);
    hit(4750);
    hit(7000);
    hit(13000); // level 4: a bird one visit in two
    for (int i = 0; i < 20 && !g->vogel_active; ++i) visit();
    ASSERT_TRUE(g->vogel_active);
    SceneObject* bird = g->vogels[0];
    EXPECT_TRUE(bird->activeSelf());
    EXPECT_EQ(resets(bird), 1);
    const bool atASpawn = bird->transform().position() == g->vogel_spawns[0]->position() ||
                          bird->transform().position() == g->vogel_spawns[1]->position();
    EXPECT_TRUE(atASpawn);
    for (int i = 0; i < 20; ++i) visit();
    EXPECT_EQ(activeCount(g->vogels), 1); // while one flies no other comes
    EXPECT_EQ(g->vid, 1);

    // The run ends with the bird still flying; the next run has birds again.
    g->resetGame();
    g->gameActive = true;
    hit(250);
    hit(4750);
    hit(7000);
    hit(13000);
    for (int i = 0; i < 20 && !g->vogel_active; ++i) visit();
    EXPECT_TRUE(g->vogel_active);
    EXPECT_TRUE(g->vogels[1]->activeSelf());
}

TEST_F(WavesFixture, TutorialPoliceStepSpawnsIntoSlotZeroWithoutLadderDroneOrBird) {
    g->resetGame();
    g->tutorial_completed = false;
    g->gameActive = true;
    g->tutorial_step = 2;
    visit();
    EXPECT_EQ(g->police_active, 0); // before the police step nothing comes

    g->tutorial_step = 3;
    g->wanted_level = 1; // as the tutorial's police step sets it
    for (int i = 0; i < 30; ++i) {
        visit();
        EXPECT_TRUE(g->politie_active[0]);
        EXPECT_EQ(g->police_active, 1);
        EXPECT_EQ(g->pid, 0);
        EXPECT_FALSE(g->drone_active);
        EXPECT_FALSE(g->vogel_active);
    }
    // His slot freed (he was knocked down and removed): the next visit brings one again.
    g->politie[0]->setActive(false);
    g->politie_active[0] = false;
    g->police_active = 0;
    g->spawnEnemy(spawner);
    EXPECT_EQ(g->police_active, 1);
    // ... but not within the cooldown.
    g->politie[0]->setActive(false);
    g->politie_active[0] = false;
    g->police_active = 0;
    g->spawnEnemy(spawner);
    EXPECT_EQ(g->police_active, 0);
    hit(60000);
    EXPECT_EQ(g->wanted_level, 1);
}

TEST_F(WavesFixture, SpawnerOffersReachTheSessionWithTheSpawnersTransformThroughTheConsole) {
    hit(250);
    const Value at[] = {Value(glm::vec3(3, 0, 4))};
    ASSERT_TRUE(g->callOperation("spawnEnemy", at));
    EXPECT_EQ(g->police_active, 1);
    EXPECT_EQ(g->politie[0]->transform().position(), glm::vec3(3, 0, 4));
    ASSERT_TRUE(g->callOperation("disableDrone", {}));
    EXPECT_FALSE(g->drone_active);
}
