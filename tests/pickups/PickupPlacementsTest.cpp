// The shipped park's candy and power-up boxes: every one builds, lies on open ground beside a
// path, and the world puts them in the game world.
#include "park/world/ParkLayout.h"
#include "park/world/World.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "session/candyController.h"
#include "session/itemUnlockController.h"
#include "session/gameController.h"
#include "session/pickupPrefabs.h"
#include "session/powerupController.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tp;

namespace {

const std::string kPark = TP_ASSETS_DIR "/park.json";

// Searching backwards from position 0 can match only at the very start, which makes this a prefix
// test.
bool isHatPickup(const std::string& kind) { return kind.rfind("unlock_item_", 0) == 0; }

bool isPickup(const std::string& kind) {
    return kind.rfind("candy_", 0) == 0 || kind == "powerup_box" || isHatPickup(kind);
}

// Shortest distance from a point to a path drawn as straight pieces. A path with fewer than two
// points has no pieces and returns the huge starting value, so nothing counts as being beside it.
float distanceToPath(glm::vec2 p, const ParkPath& path) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < path.points.size(); ++i) {
        const glm::vec2 a = path.points[i], b = path.points[i + 1];
        const glm::vec2 ab = b - a;
        // The position along the piece is clamped to its ends. For a piece from (0, 0) to (10, 0)
        // and a point at (12, 3), 1.2 becomes 1, so the distance is measured to the end: about
        // 3.6. The small minimum avoids dividing by zero when both ends coincide.
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, a + ab * t));
    }
    return best;
}

class PickupPlacements : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can count on a
    // loaded park.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(loadParkLayout(kPark, park, error)) << error;
    }
    ParkLayout park;
};

TEST_F(PickupPlacements, EveryCandyKindAndSeveralBoxesStandOnOpenGroundBesideThePaths) {
    std::set<std::string> kinds;
    int boxes = 0, candy = 0;
    for (const ParkPlacement& p : park.props) {
        if (!isPickup(p.kind)) continue;
        SCOPED_TRACE(p.kind + " on line " + std::to_string(p.line));
        const glm::vec2 ground(p.pose.position.x, p.pose.position.z);
        EXPECT_TRUE(park.insidePark(ground, 2.0f));
        EXPECT_FALSE(park.inPond(ground, 1.0f));
        // Being close to one path is enough, so the minimum is taken over all of them.
        float nearest = 1e9f;
        for (const ParkPath& path : park.paths) nearest = std::min(nearest, distanceToPath(ground, path));
        EXPECT_LT(nearest, 3.0f) << "beside a path";
        for (size_t i = 0; i < std::min<size_t>(5, park.startPoints.size()); ++i) {
            const glm::vec3 s = park.startPoints[i].position;
            EXPECT_GT(glm::distance(ground, glm::vec2(s.x, s.z)), 2.0f) << "not under a level-0 start point";
        }
        // Hat pickups must pass the placement checks above but are in neither count.
        if (p.kind == "powerup_box")
            ++boxes;
        else if (!isHatPickup(p.kind))
            ++candy, kinds.insert(p.kind);
    }
    // The set drops repeats, so this needs each kind at least once, and a misspelt candy name
    // would push the size over.
    EXPECT_EQ(kinds.size(), size_t(candyController::kKinds));
    EXPECT_GE(boxes, 4);
    EXPECT_GE(candy, 50);
}

TEST_F(PickupPlacements, WorldBuildsThePickupsIntoTheGameWorld) {
    Scene scene;
    PhysicsWorld physics(scene);
    scene.addSystem(&physics);
    auto& ggc = scene.createObject("GameController").addComponent<gameController>();
    WorldOptions opt;
    opt.bakeNavigation = false;
    opt.placementBuilder = [](Scene& s, SceneObject& parent, const ParkPlacement& p) {
        return buildPickupPlacement(s, parent, p.kind, p.pose.position, p.pose.yaw);
    };
    World world = buildWorld(scene, ggc, park, opt);
    const int all = int(park.props.size()); // people and animals have their own builders
    const int pickups = int(std::count_if(park.props.begin(), park.props.end(),
                                          [](const ParkPlacement& p) { return isPickup(p.kind); }));
    EXPECT_EQ(world.skippedPlacements, all - pickups);
    std::vector<candyController*> candy;
    std::vector<powerupController*> boxes;
    std::vector<itemUnlockController*> hats;
    ggc.game_wereld->getComponentsInChildren(candy, true);
    ggc.game_wereld->getComponentsInChildren(boxes, true);
    ggc.game_wereld->getComponentsInChildren(hats, true);
    // Each pickup must yield exactly one controller of these three types.
    EXPECT_EQ(int(candy.size() + boxes.size() + hats.size()), pickups);
    for (itemUnlockController* h : hats) EXPECT_TRUE(h->gameObject().compareTag("unlock_item"));
    for (candyController* c : candy) EXPECT_TRUE(c->gameObject().compareTag("candy"));
    for (powerupController* b : boxes) EXPECT_TRUE(b->gameObject().compareTag("powerup"));
    // The physics world is destroyed before the scene, being declared after it, so it is taken out
    // of the scene first.
    scene.removeSystem(&physics);
}

} // namespace
