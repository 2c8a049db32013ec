/*
 * Checks breakable objects from the first hit to their return: the intact model gives way to loose
 * parts, the parts drop out, and after a delay the object stands whole again. The tests break an
 * object, advance time with run, then read its flags together with the score, the event list and
 * the progress counter. Objects tied through connections break together, and points and events are
 * checked for each. Waits end just before or just after the moment a change is due.
 */
#include "ActorsFixture.h"
#include "actors/DestructiblePrefabs.h"
#include "actors/resetObjects.h"
#include "park/world/ParkLayout.h"
#include "platform/physics/Collider.h"

#include <glm/geometric.hpp>

namespace tp::test {
namespace {

class Destructible : public ActorsFixture {
  protected:
    enemyHumanController& make(const char* kind, glm::vec3 at = glm::vec3(0.0f)) {
        enemyHumanController* e = makeDestructible(scene, nullptr, kind, at);
        EXPECT_NE(e, nullptr) << kind;
        return *e;
    }
    static bool partsShown(const enemyHumanController& e) {
        if (!e.partsShown()) return false;
        for (const Rigidbody* p : e.parts)
            if (p->isKinematic()) return false;
        return true;
    }
    static bool intactShown(const enemyHumanController& e) { return e.animated_obj->activeSelf(); }
};

TEST_F(Destructible, PlayerBreakScoresSendsTheEventAndCountsOnce) {
    enemyHumanController& tree = make("tree");
    run(0.1f);
    ASSERT_TRUE(tree.active);
    EXPECT_TRUE(intactShown(tree));
    EXPECT_FALSE(partsShown(tree));

    tree.destroyObject({0, 1, 0.5f}, "Player");
    EXPECT_FLOAT_EQ(ggc->score, 125.0f);
    EXPECT_EQ(events, std::vector<std::string>{"tree"});
    EXPECT_EQ(pgc->objects_destroyed, 1);
    EXPECT_FALSE(tree.active);
    EXPECT_FALSE(tree.col->enabled());
    EXPECT_FALSE(intactShown(tree));
    EXPECT_TRUE(partsShown(tree));

    // A broken object ignores further hits.
    tree.destroyObject({0, 1, 0.5f}, "Player");
    EXPECT_FLOAT_EQ(ggc->score, 125.0f);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(pgc->objects_destroyed, 1);
}

TEST_F(Destructible, MeteorContactScoresNothingButTheTiedBenchStillScores) {
    enemyHumanController& tree = make("tree");
    enemyHumanController& bench = make("bench", {0, 0, 1.6f});
    tree.connections.push_back(&bench.gameObject());
    bench.connections.push_back(&tree.gameObject()); // a ring must not loop
    run(0.1f);

    mover("meteor", {0, 7, 0}, true); // falls onto the crown
    // Gives the meteor up to 120 frames, or 2 s, and stops at the break, so the checks see the
    // score right after the contact.
    for (int i = 0; i < 120 && tree.active; ++i) run(1.0f / 60.0f);

    ASSERT_FALSE(tree.active) << "the meteor never reached the tree";
    EXPECT_FALSE(bench.active);
    EXPECT_FLOAT_EQ(ggc->score, 125.0f); // the bench's points only
    EXPECT_EQ(events, std::vector<std::string>{"bench"});
    EXPECT_EQ(pgc->objects_destroyed, 1);
}

TEST_F(Destructible, TiedObjectWithoutLiveColliderIsSkipped) {
    enemyHumanController& tree = make("tree");
    enemyHumanController& bench = make("bench", {0, 0, 1.6f});
    tree.connections.push_back(&bench.gameObject());
    // A null connection and one whose collider is off must both be passed over; the bench then
    // stays active and sends no event.
    tree.connections.push_back(nullptr);
    run(0.1f);
    bench.col->setEnabled(false);
    tree.destroyObject({0, 1, 0}, "Player");
    EXPECT_TRUE(bench.active);
    EXPECT_EQ(events, std::vector<std::string>{"tree"});
}

struct ResetCase {
    const char* kind;
    size_t parts;
    float resetAt;
};

TEST_F(Destructible, PartsDropInTurnThenTheObjectPopsBackAtTheDesignedTime) {
    // The object returns 20 s after its parts are gone. They go from 1 s on at steps of 0.25 s,
    // counted for at most 8: the tree's 12 parts give 1 + 8 * 0.25 = 3, so 23, and the sign's 3
    // give 1.75, so 21.75.
    const ResetCase cases[] = {{"tree", 12, 23.0f}, {"sign", 3, 21.75f}};
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // c has to be a reference into the array: its offset there, 0 or 1, places the tree at x =
        // 0 and the sign at x = 20.
        enemyHumanController& e = make(c.kind, {float(&c - cases) * 20.0f, 0, 0});
        ASSERT_EQ(e.parts.size(), c.parts);
        EXPECT_FLOAT_EQ(enemyHumanController::resetDelay(int(c.parts)), c.resetAt);
        run(0.1f);
        e.destroyObject(e.transform().position() + glm::vec3(0, 1, 0), "Player");

        run(1.05f);
        EXPECT_FALSE(e.parts[0]->detectCollisions());
        EXPECT_TRUE(e.parts[1]->detectCollisions());
        const float allDropped = 1.0f + 0.25f * float(std::min<size_t>(c.parts, 8));
        run(allDropped - 1.05f + 0.05f);
        for (Rigidbody* p : e.parts) EXPECT_FALSE(p->detectCollisions());
        EXPECT_FALSE(intactShown(e));
        EXPECT_FALSE(partsShown(e));

        // The clock stands at allDropped + 0.05, so this ends 0.1 s before the return and the next
        // run 0.1 s after it: 22.9 and 23.1 for the tree.
        run(c.resetAt - allDropped - 0.15f);
        EXPECT_FALSE(e.active);
        run(0.2f);
        EXPECT_TRUE(e.active);
        EXPECT_TRUE(intactShown(e));
        EXPECT_FALSE(partsShown(e));
        EXPECT_TRUE(e.col->enabled());
        EXPECT_LT(e.transform().localScale().x, 1.0f) << "no pop-in";
        for (size_t i = 0; i < e.parts.size(); ++i) {
            EXPECT_LT(glm::distance(e.parts[i]->transform().localPosition(), e.parts_base[i]), 1e-4f);
            EXPECT_LT(glm::length(e.parts[i]->velocity()), 1e-4f);
        }
        run(2.0f);
        EXPECT_NEAR(e.transform().localScale().x, 1.0f, 1e-3f);
    }
}

TEST_F(Destructible, PartsFlyAwayFromTheContactPoint) {
    enemyHumanController& tree = make("tree");
    run(0.1f);
    // The contact is on the -x side, so the parts must move towards +x, on average faster than 1
    // unit per second and each past its own resting place.
    tree.destroyObject({-2, 2, 0}, "Player");
    run(0.1f);
    glm::vec3 sum(0.0f);
    for (Rigidbody* p : tree.parts) sum += p->velocity();
    EXPECT_GT(sum.x / float(tree.parts.size()), 1.0f);
    for (size_t i = 0; i < tree.parts.size(); ++i)
        EXPECT_GT(tree.parts[i]->transform().localPosition().x, tree.parts_base[i].x) << "part " << i;
}

TEST_F(Destructible, RearmVolumeShowsTheObjectIntactAndItStaysShown) {
    enemyHumanController& bench = make("bench");
    SceneObject& v = scene.createObject("ResetVolume");
    auto& r = v.addComponent<resetObjects>();
    r.parent = &bench;
    run(0.1f);
    bench.destroyObject({0, 0.5f, 1}, "Player");
    run(0.5f);
    // At 0.5 s no part has dropped yet, so the first break's countdown is still pending when the
    // object is made whole. The 5 s that follow reach well beyond its drop phase, which ends at 3
    // s at the latest.
    r.rearm();
    EXPECT_TRUE(bench.active);
    EXPECT_TRUE(intactShown(bench));
    EXPECT_FALSE(partsShown(bench));
    run(5.0f); // past the old break's hide step
    EXPECT_TRUE(bench.active);
    EXPECT_TRUE(intactShown(bench));

    // A second break runs its own full countdown.
    bench.destroyObject({0, 0.5f, 1}, "Player");
    // 125 and a tenth more is 137.5; the expected score holds whole points, 137.
    EXPECT_FLOAT_EQ(ggc->score, 125.0f + 137.0f); // the second hit rides a combo of 1
    run(enemyHumanController::resetDelay(int(bench.parts.size())) - 0.2f);
    EXPECT_FALSE(bench.active);
    run(0.4f);
    EXPECT_TRUE(bench.active);
}

// All kinds are built at the origin and no frame is run, so they get no chance to collide with
// each other.
TEST_F(Destructible, EveryKindBuildsATaggedObjectWithLooseParts) {
    for (std::string_view kind : destructibleKinds()) {
        SCOPED_TRACE(std::string(kind));
        enemyHumanController* e = makeDestructible(scene, nullptr, kind, {0, 0, 0});
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, kind);
        const std::string& tag = e->gameObject().tag();
        EXPECT_TRUE(tag == "enemyBig" || tag == "enemySmall") << tag;
        EXPECT_GE(e->parts.size(), 3u);
        EXPECT_GT(e->score, 0);
    }
    EXPECT_EQ(destructibleKinds().size(), 19u);
    EXPECT_EQ(makeDestructible(scene, nullptr, "seesaw", {0, 0, 0}), nullptr);
}

TEST_F(Destructible, PlacementBuilderTiesSetsAndRefusesUnknownKinds) {
    SceneObject& root = scene.createObject("Placements");
    EXPECT_TRUE(placeProp(scene, root, {"table_set", {{0, 0, 0}, 0}, 1}));
    EXPECT_TRUE(placeProp(scene, root, {"crate", {{5, 0, 0}, 0}, 2}));
    EXPECT_FALSE(placeProp(scene, root, {"goal", {{0, 0, 0}, 0}, 3}));
    run(0.1f);
    std::vector<enemyHumanController*> set;
    root.getComponentsInChildren(set);
    // The table and its two chairs make three; the crate under the same root adds no
    // enemyHumanController.
    ASSERT_EQ(set.size(), 3u);
    set[1]->destroyObject({0, 0.5f, 0.9f}, "Player"); // a chair takes the table and the other chair
    for (auto* e : set) EXPECT_FALSE(e->active) << e->name;
    // The struck chair reports first, then the table, then the other chair.
    EXPECT_EQ(events, (std::vector<std::string>{"chair", "table", "chair"}));
}

} // namespace
} // namespace tp::test
