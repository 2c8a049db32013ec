/*
 * Tests walkable-mesh building, point queries, agent movement and the on-disk mesh cache, using a
 * flat lawn with box obstacles. A shared fixture owns a scene with the navigation system
 * registered in it, so running frames moves the agents. Tests usually build the mesh first, then
 * add agents, give them destinations and step time at 60 frames a second. Failed builds and
 * rebuilds are checked for their effect on the mesh and agents already present.
 */
#include "platform/navigation/Navigation.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tp::test {
namespace {

// A 30 x 30 m lawn with a 12 m wall across the middle (x = 0, z in [-6, 6]).
NavMeshSource lawnWithWall() {
    NavMeshSource s;
    s.addQuad({-15, 0, -15}, {15, 0, 15});
    // Centre, half extents and an identity rotation: the half extents give x from -0.5 to 0.5, y
    // from 0 to 2 and z from -6 to 6.
    s.obstacles.push_back({{0, 1, 0}, {0.5f, 1, 6}, {1, 0, 0, 0}});
    return s;
}

class NavigationTest : public ::testing::Test {
  protected:
    NavigationTest() {
        Log::setQuiet(true);
        Log::setSink(&NavigationTest::capture, this);
        scene.addSystem(&nav);
        // The process id and test name keep concurrent test processes out of each other's cache.
        // Removing the directory first makes the first build a real bake even after an interrupted
        // run.
        cacheDir = (std::filesystem::temp_directory_path() /
                    ("tp_nav_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                       .string();
        std::filesystem::remove_all(cacheDir);
    }
    ~NavigationTest() override {
        // The sink holds a pointer to this fixture, so it is detached before the members are
        // destroyed. logLines is declared last and goes first, and a later log line would write
        // into a dead vector.
        Log::setSink(nullptr, nullptr);
        std::filesystem::remove_all(cacheDir);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(1.0f / 60.0f);
    }
    NavMeshAgent& agent(const char* name, glm::vec3 at) {
        SceneObject& o = scene.createObject(name);
        // The position is set before the agent is added, so the component starts out at the
        // requested spot.
        o.transform().setPosition(at);
        return o.addComponent<NavMeshAgent>();
    }
    static void capture(std::string_view line, void* self) {
        // A string_view owns no text, so the line is copied into a string to outlive the call.
        static_cast<NavigationTest*>(self)->logLines.emplace_back(line);
    }

    // Must stay above nav, which is constructed from a reference to it.
    Scene scene;
    Navigation nav{scene};
    std::string cacheDir;
    std::vector<std::string> logLines;
};

TEST_F(NavigationTest, AgentWalksAroundTheWallAndStopsWithinStoppingDistance) {
    ASSERT_TRUE(nav.build(lawnWithWall()));
    NavMeshAgent& a = agent("Walker", {-5, 0, 0});
    a.setSpeed(4.0f);
    a.setStoppingDistance(1.0f);
    ASSERT_TRUE(a.isOnNavMesh());
    const glm::vec3 goal(5, 0, 0);
    ASSERT_TRUE(a.setDestination(goal));
    float widest = 0.0f;
    bool enteredWall = false;
    // Ten seconds is ample: the detour round the wall end is about 16 m, or 4 s at 4 m/s. The
    // wall's footprint is tested after each frame, because the final position would not reveal a
    // shortcut through it.
    for (int i = 0; i < 600; ++i) {
        frames(1);
        const glm::vec3 p = a.transform().position();
        widest = std::max(widest, std::abs(p.z));
        enteredWall = enteredWall || (std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f);
    }
    EXPECT_FALSE(enteredWall);
    EXPECT_GT(widest, 6.0f) << "went around the end of the wall";
    const float left = glm::length(a.transform().position() - goal);
    EXPECT_LE(left, 1.15f) << "stopped at about the stopping distance";
    EXPECT_GE(left, 0.6f) << "and not on top of the goal";
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_LE(a.remainingDistance(), 1.15f);
    const glm::vec3 heading = a.transform().forward();
    EXPECT_GT(heading.x, 0.3f) << "turned to face the way it walked";
}

TEST_F(NavigationTest, StoppedAgentHoldsItsPathUntilReleased) {
    ASSERT_TRUE(nav.build(lawnWithWall()));
    NavMeshAgent& a = agent("Waiter", {-5, 0, 8});
    // Stopping comes before the request, so the path is found but not walked. z = 8 lies past the
    // end of the wall, which leaves a clear 10 m line.
    a.setStopped(true);
    ASSERT_TRUE(a.setDestination({5, 0, 8}));
    for (int i = 0; i < 60; ++i) {
        a.transform().rotate({0, 3, 0}); // turning to watch something must not set it walking
        frames(1);
    }
    EXPECT_NEAR(a.transform().position().x, -5.0f, 0.05f);
    EXPECT_TRUE(a.hasPath());
    a.setStopped(false);
    frames(240);
    EXPECT_NEAR(a.transform().position().x, 5.0f, 0.1f);
    // Exact zero is intended, since a tolerance would let a slow drift pass.
    EXPECT_EQ(glm::length(a.velocity()), 0.0f) << "at a true standstill on arrival";
}

TEST_F(NavigationTest, ChaserFollowsAMovingTargetRoundTheWall) {
    ASSERT_TRUE(nav.build(lawnWithWall()));
    NavMeshAgent& a = agent("Chaser", {-5, 0, 0});
    a.setSpeed(6.0f);
    a.setStoppingDistance(1.0f);
    glm::vec3 target(5, 0, -10);
    bool enteredWall = false;
    for (int i = 0; i < 360; ++i) { // the target walks 18 m along the far side in 6 s
        // 3 m/s over 360 frames covers 18 m, from z = -10 to the clamp at 8. The chaser is twice
        // as fast, so it can close the gap even though its destination changes while the target
        // moves.
        target.z = std::min(8.0f, target.z + 3.0f / 60.0f);
        a.setDestination(target);
        frames(1);
        const glm::vec3 p = a.transform().position();
        enteredWall = enteredWall || (std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f);
    }
    EXPECT_FALSE(enteredWall);
    EXPECT_LT(glm::length(a.transform().position() - target), 1.3f) << "caught up with it";
    // The target shuffles on the spot: the chaser settles and holds its distance rather than
    // creeping in with every new request.
    auto shuffle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // The goal alternates between 0 and 5 cm off the target, so successive requests
            // differ. Distance is still measured to the fixed target.
            a.setDestination(target + glm::vec3(0.05f * float(i % 2), 0, 0));
            frames(1);
        }
        return glm::length(a.transform().position() - target);
    };
    // The first second lets the chaser settle. The next four may change the distance by no more
    // than 5 cm.
    const float settled = shuffle(60);
    EXPECT_NEAR(shuffle(240), settled, 0.05f);
    EXPECT_GT(settled, 0.6f);
}

TEST_F(NavigationTest, NearestPointQueriesFailFarFromTheMesh) {
    ASSERT_TRUE(nav.build(lawnWithWall()));
    glm::vec3 p;
    ASSERT_TRUE(nav.samplePosition({3, 0.5f, 3}, 1.0f, p));
    EXPECT_NEAR(p.x, 3.0f, 0.01f);
    EXPECT_NEAR(p.y, 0.0f, 0.02f) << "on the lawn, not a voxel above it";
    EXPECT_FALSE(nav.samplePosition({3, 10, 3}, 1.0f, p)) << "10 m above the lawn";
    EXPECT_FALSE(nav.samplePosition({40, 0, 0}, 1.0f, p)) << "beyond its edge";
    // The last argument is a mask of permitted areas, and zero leaves none to search.
    EXPECT_FALSE(nav.samplePosition({3, 0, 3}, 1.0f, p, 0)) << "no area allowed";
    ASSERT_TRUE(nav.samplePosition({0, 0, 0}, 2.0f, p)) << "from inside the wall";
    // Half the wall's thickness plus the agent radius puts the nearest mesh 0.9 m from the centre.
    // A 2 m search therefore reaches it and a 0.5 m search does not.
    EXPECT_GE(std::abs(p.x), 0.5f + 0.4f) << "nearest point keeps clear of the wall by the agent radius";
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 0.5f, p)) << "the cut is wider than that";
}

TEST_F(NavigationTest, WarpPlacesTheAgentOnTheMeshOrFails) {
    NavMeshAgent& early = agent("Early", {2, 0, 2});
    EXPECT_FALSE(early.isOnNavMesh()) << "no mesh yet";
    EXPECT_FALSE(early.setDestination({0, 0, 0}));
    ASSERT_TRUE(nav.build(lawnWithWall()));
    // No frame has run since the build, so the agent does not need an update to be placed.
    EXPECT_TRUE(early.isOnNavMesh()) << "placed once the mesh exists";

    NavMeshAgent& a = agent("Jumper", {-5, 0, 0});
    a.setBaseOffset(0.5f);
    ASSERT_TRUE(a.setDestination({-5, 0, 10}));
    ASSERT_TRUE(a.warp({8, 0.3f, -8}));
    EXPECT_FALSE(a.hasPath()) << "a warp drops the path";
    EXPECT_NEAR(a.transform().position().x, 8.0f, 0.01f);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f) << "on the mesh plus the base offset";
    // Half a second of frames would show up an agent still walking to its old destination at z =
    // 10.
    frames(30);
    EXPECT_NEAR(a.transform().position().z, -8.0f, 0.05f) << "stays where it was put";
    // x = 60 is far beyond the lawn's edge at 15. The failed warp also takes the agent off the
    // mesh, until a later valid one puts it back.
    EXPECT_FALSE(a.warp({60, 0, 0}));
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_TRUE(a.warp({1, 0, 12}));
    EXPECT_TRUE(a.isOnNavMesh());

    a.transform().setPosition({-9, 0.5f, -9});
    frames(1);
    EXPECT_NEAR(a.meshPosition().x, -9.0f, 0.05f) << "moving the transform moves the agent";
}

TEST_F(NavigationTest, SceneCollidersBakeOnceThenLoadFromTheCache) {
    SceneObject& ground = scene.createObject("Lawn");
    // The box is 1 m thick, so a centre at -0.5 puts its top at y = 0.
    ground.transform().setPosition({0, -0.5f, 0});
    auto& gc = ground.addComponent<BoxCollider>();
    gc.setSize({30, 1, 30});
    gc.setNavigationWalkable(true);
    SceneObject& bench = scene.createObject("Bench");
    bench.transform().setPosition({3, 0.5f, 3});
    auto& bc = bench.addComponent<BoxCollider>();
    bc.setSize({2, 1, 1});
    bc.setNavigationObstacle(true);

    ASSERT_TRUE(nav.buildFromScene(cacheDir));
    EXPECT_FALSE(nav.mesh().loadedFromCache());
    const int polys = nav.mesh().polygonCount();
    glm::vec3 p;
    EXPECT_TRUE(nav.samplePosition({-5, 0, -5}, 0.5f, p));
    // The bench covers x from 2 to 4 and z from 2.5 to 3.5. With the agent radius added, the
    // nearest open ground is about 0.9 m away, outside the 0.5 m search.
    EXPECT_FALSE(nav.samplePosition({3, 0, 3}, 0.5f, p)) << "the bench is cut out";

    Scene other;
    Navigation again(other);
    NavMeshSource source;
    // The source comes from the first scene while the navigation belongs to an empty one. The
    // cache hit thus depends on the geometry, not on which scene asks.
    Navigation::gatherSource(scene, source);
    ASSERT_TRUE(again.build(source, cacheDir));
    EXPECT_TRUE(again.mesh().loadedFromCache());
    EXPECT_EQ(again.mesh().polygonCount(), polys);
    EXPECT_EQ(again.mesh().inputHash(), nav.mesh().inputHash());

    // Damage the cached file: it is rebaked, not trusted.
    for (auto& f : std::filesystem::directory_iterator(cacheDir)) {
        // Opening for both reading and writing keeps the existing contents, where output alone
        // would truncate the file. Overwriting 16 bytes in the middle leaves the start of the file
        // intact, so the damage has to be found in the data itself.
        std::fstream io(f.path(), std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(std::streamoff(std::filesystem::file_size(f.path()) / 2)); // deep in the mesh data
        io.write("garbage!garbage!", 16);
    }
    Navigation third(other);
    ASSERT_TRUE(third.build(source, cacheDir));
    EXPECT_FALSE(third.mesh().loadedFromCache());
    EXPECT_EQ(third.mesh().polygonCount(), polys);

    // Different inputs miss the cache.
    bench.transform().setPosition({-3, 0.5f, 3});
    ASSERT_TRUE(nav.buildFromScene(cacheDir));
    EXPECT_FALSE(nav.mesh().loadedFromCache());
    EXPECT_TRUE(nav.samplePosition({3, 0, 3}, 0.5f, p)) << "rebuilt: the old spot is open again";
}

TEST_F(NavigationTest, RebuildKeepsAgentsOnTheMesh) {
    ASSERT_TRUE(nav.build(lawnWithWall()));
    NavMeshAgent& a = agent("Stayer", {-5, 0, 0});
    ASSERT_TRUE(a.setDestination({-5, 0, 10}));
    frames(10);
    NavMeshSource wider = lawnWithWall();
    // Spans x from -8 to -2 and z from 4.5 to 5.5, right across the agent's straight line to z =
    // 10. No new destination is set after the rebuild, so the old goal must survive it.
    wider.obstacles.push_back({{-5, 1, 5}, {3, 1, 0.5f}, {1, 0, 0, 0}});
    ASSERT_TRUE(nav.build(wider));
    EXPECT_TRUE(a.isOnNavMesh());
    frames(400);
    EXPECT_NEAR(glm::length(a.transform().position() - glm::vec3(-5, 0, 10)), 0.0f, 0.3f)
        << "walked round the new obstacle to its goal";
}

TEST_F(NavigationTest, UnusableSourceIsReportedAndTheOldMeshKept) {
    ASSERT_TRUE(nav.build(lawnWithWall()));
    const int polys = nav.mesh().polygonCount();
    NavMeshSource bad;
    bad.vertices = {{0, 0, 0}, {1, 0, 0}};
    // Index 7 points past the two vertices.
    bad.indices = {0, 1, 7};
    EXPECT_FALSE(nav.build(bad));
    NavMeshSource nan;
    nan.addTriangle({0, 0, 0}, {NAN, 0, 1}, {1, 0, 0});
    EXPECT_FALSE(nav.build(nan));
    NavMeshSource flat; // a sliver: no walkable polygon survives
    flat.addTriangle({0, 0, 0}, {0.01f, 0, 0}, {0, 0, 0.01f});
    EXPECT_FALSE(nav.build(flat));
    EXPECT_EQ(nav.mesh().polygonCount(), polys);
    EXPECT_GE(logLines.size(), 2u);
    // Added after the failed builds, so being placed shows that the old mesh still works, not just
    // that its polygon count is unchanged.
    NavMeshAgent& a = agent("Survivor", {-5, 0, 0});
    EXPECT_TRUE(a.isOnNavMesh());
}

} // namespace
} // namespace tp::test
