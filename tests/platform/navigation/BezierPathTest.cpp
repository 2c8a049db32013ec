/*
 * Checks path geometry by distance travelled and a component that moves a scene object along it.
 * The cases build small paths whose answers can be worked out by hand, a straight line and a ring,
 * and compare positions, directions and lengths within tolerances. The last case drives the same
 * straight path through a running scene, so the end-of-path rule is tested both as a direct query
 * and frame by frame.
 */
#include "platform/navigation/BezierPath.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/PathFollower.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tp::test {
namespace {

// A straight 10 m path along +z, with handles on the line.
BezierPath straight() {
    // Seven points make two cubic segments that share {0, 0, 6}. The inner points are unevenly
    // spaced, so the curve parameter is not proportional to distance: halfway through the first
    // segment z is 3.375, not 3.
    const glm::vec3 pts[] = {{0, 0, 0}, {0, 0, 2}, {0, 0, 5}, {0, 0, 6}, {0, 0, 7}, {0, 0, 9}, {0, 0, 10}};
    BezierPath p;
    p.setPoints(pts);
    return p;
}

struct EndCase {
    EndOfPath end;
    float distance;
    float expectedZ;
    float expectedDirZ; // +1 forward, -1 on the way back
};

TEST(BezierPathTest, PointAndDirectionAtDistanceFollowTheEndRule) {
    const BezierPath path = straight();
    ASSERT_NEAR(path.length(), 10.0f, 1e-3f);
    // Loop wraps both ways, so -2 becomes 8 and 31 becomes 1. Reverse folds over a 20 m round
    // trip: 12.5 gives 20 - 12.5 = 7.5 heading back, and 23 is 3 m into the next trip, forward
    // again. Stop clamps to the ends and keeps the forward direction.
    const EndCase cases[] = {
        {EndOfPath::Loop, 4.0f, 4.0f, 1},     {EndOfPath::Loop, 12.5f, 2.5f, 1},
        {EndOfPath::Loop, -2.0f, 8.0f, 1},    {EndOfPath::Loop, 31.0f, 1.0f, 1},
        {EndOfPath::Reverse, 4.0f, 4.0f, 1},  {EndOfPath::Reverse, 12.5f, 7.5f, -1},
        {EndOfPath::Reverse, 23.0f, 3.0f, 1}, {EndOfPath::Reverse, -3.0f, 3.0f, -1},
        {EndOfPath::Stop, 4.0f, 4.0f, 1},     {EndOfPath::Stop, 12.5f, 10.0f, 1},
        {EndOfPath::Stop, -2.0f, 0.0f, 1},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE("rule " + std::to_string(int(c.end)) + " at " + std::to_string(c.distance));
        const glm::vec3 p = path.pointAtDistance(c.distance, c.end);
        EXPECT_NEAR(p.z, c.expectedZ, 0.02f);
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(path.directionAtDistance(c.distance, c.end).z, c.expectedDirZ, 1e-3f);
        const glm::vec3 fwd = path.rotationAtDistance(c.distance, c.end) * glm::vec3(0, 0, 1);
        EXPECT_NEAR(fwd.z, c.expectedDirZ, 1e-3f);
    }
}

TEST(BezierPathTest, SmoothClosedPathThroughAnchors) {
    std::vector<glm::vec3> ring;
    for (int i = 0; i < 8; ++i)
        ring.emplace_back(5.0f * std::cos(i * 0.785398f), 0.0f, 5.0f * std::sin(i * 0.785398f));
    const BezierPath path = BezierPath::fromAnchors(ring, true);
    ASSERT_EQ(path.segmentCount(), 8);
    // The circumference is about 31.4 m. The tolerance is wide because cubic segments only
    // approximate a circle.
    EXPECT_NEAR(path.length(), 2.0f * 3.14159f * 5.0f, 0.5f);
    EXPECT_NEAR(glm::length(path.pointAtDistance(0.0f) - ring[0]), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(path.pointAtDistance(path.length()) - ring[0]), 0.0f, 1e-3f)
        << "closes on itself";
    for (float d = 0.0f; d < path.length(); d += 1.0f)
        EXPECT_NEAR(glm::length(path.pointAtDistance(d)), 5.0f, 0.1f) << d;
    // ring[0] is (5, 0, 0) and the anchors run from +x towards +z, so the tangent there is +z.
    EXPECT_NEAR(path.directionAtDistance(0.0f).z, 1.0f, 1e-3f) << "heads towards the next anchor";
}

TEST(BezierPathTest, BadPointsGiveAnEmptyPath) {
    Log::setQuiet(true);
    BezierPath p;
    const glm::vec3 five[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    // Cubic segments that share their ends need 3n + 1 points, such as 4 or 7, so five are
    // refused.
    EXPECT_FALSE(p.setPoints(five));
    EXPECT_TRUE(p.empty());
    const glm::vec3 nan[] = {{0, 0, 0}, {NAN, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_FALSE(p.setPoints(nan));
    // A query on the empty path returns the origin.
    EXPECT_EQ(p.pointAtDistance(3.0f), glm::vec3(0.0f));
}

TEST(BezierPathTest, FollowerWalksThePathEachFrame) {
    Scene scene;
    const BezierPath path = straight();
    SceneObject& walker = scene.createObject("Walker");
    auto& f = walker.addComponent<PathFollower>();
    f.setPath(&path);
    f.setSpeed(2.0f);
    f.setEndOfPath(EndOfPath::Reverse);
    f.setDistanceTravelled(9.0f);
    for (int i = 0; i < 60; ++i) scene.runFrame(1.0f / 60.0f); // 1 s: to the end and 1 m back
    // The walk starts and ends at z = 9, so position alone would also pass if nothing had moved.
    // The facing check below shows that the turn happened.
    EXPECT_NEAR(walker.transform().position().z, 9.0f, 0.05f);
    EXPECT_NEAR(walker.transform().forward().z, -1.0f, 1e-3f) << "faces the way back";
}

} // namespace
} // namespace tp::test
