/*
 * Switches physics objects off and on through their SceneObject and checks that colliders, bodies
 * and hinges leave the world and return intact. The fixture builds a compound rig and supplies
 * probes: a downward ray, the hinge's length and a count of logged contacts. The tests run a few
 * steps, deactivate, change or move something, reactivate and probe again. Two of them also
 * compare allocation counts around fifty off-and-on cycles, after warm-up cycles have filled the
 * caches.
 */
#include "PhysicsFixture.h"

#include "platform/physics/HingeJoint.h"
#include "platform/physics/detail/PhysicsWorldImpl.h"

#include <glm/geometric.hpp>

#include <functional>
#include <initializer_list>

#include "AllocationCount.h"

namespace tp::test {
namespace {

// Pooled objects (officers let out again, pickups) go inactive and come back many times a run.
class ReactivationTest : public PhysicsTest {
  protected:
    // A kinematic plate with a knob on a child (one body, two colliders) and a dynamic weight
    // hanging from the plate's underside on a hinge.
    struct Rig {
        SceneObject* root;
        SceneObject* knob;
        BoxCollider* plate;
        SceneObject* weight;
    };
    // The plate spans 0.1 above and below the given point. The knob's centre is 0.3 up and its
    // half height 0.2, so it stands on the plate and its top is 0.5 above the point. The tests'
    // ray distances rest on these numbers.
    Rig rig(glm::vec3 at) {
        SceneObject& r = scene.createObject("Rig");
        r.transform().setPosition(at);
        auto& plate = r.addComponent<BoxCollider>();
        plate.setSize({2, 0.2f, 2});
        auto& body = r.addComponent<Rigidbody>();
        body.setKinematic(true);
        SceneObject& knob = scene.createObject("Knob", &r);
        knob.transform().setLocalPosition({0.75f, 0.3f, 0});
        knob.addComponent<BoxCollider>().setSize({0.4f, 0.4f, 0.4f});
        SceneObject& w = scene.createObject("Weight", &r);
        // The hinge anchor is in the weight's own space: -1.0 + 0.9 = -0.1, the plate's lower
        // face. weightDrop() repeats that point in the root's space, so the two must change
        // together.
        w.transform().setLocalPosition({-0.5f, -1.0f, 0});
        w.addComponent<BoxCollider>().setSize({0.3f, 0.3f, 0.3f});
        w.addComponent<Rigidbody>();
        auto& hinge = w.addComponent<HingeJoint>();
        hinge.setAnchor({0, 0.9f, 0}); // on the plate's underside
        hinge.setAxis({0, 0, 1});
        hinge.setConnectedBody(&body);
        return {&r, &knob, &plate, &w};
    }
    // How far the weight hangs from its pivot under the plate (0.9 while the hinge holds).
    static float weightDrop(const Rig& r) {
        const glm::vec3 pivot = r.root->transform().transformPoint({-0.5f, -0.1f, 0});
        return glm::length(r.weight->transform().position() - pivot);
    }
    // Returns -1 on a miss, which no expected distance can match. The ray is 10 long, so from y =
    // 6 it reaches the ground at 0 and reports 6.
    float rayDown(glm::vec3 from) {
        RaycastHit hit;
        return world.raycast(from, {0, -1, 0}, 10.0f, hit) ? hit.distance : -1.0f;
    }
    // Counts entries of every kind, enter and exit alike, whose other object has one of the names.
    // A name listed twice would count twice.
    static int countFrom(const ContactRecorder& log, std::initializer_list<const char*> names) {
        int n = 0;
        for (const auto& e : log.entries)
            for (const char* name : names) n += e.other == name;
        return n;
    }

    // A member, so it lives from before the test body starts until after it ends.
    BulletAllocationsCounted counted_;
};

TEST_F(ReactivationTest, AnUnchangedRigComesBackWithoutAllocatingAndItsHingeHolds) {
    ground();
    Rig r = rig({0, 3, 0});
    steps(10);
    const int objects = world.objectCount();
    ASSERT_EQ(world.jointCount(), 1);
    ASSERT_NEAR(weightDrop(r), 0.9f, 0.02f);
    // Steps follow each switch, so the world runs both without the rig and with it in every cycle.
    const auto cycle = [&] {
        r.root->setActive(false);
        steps(2);
        r.root->setActive(true);
        steps(2);
    };
    cycle(); // warms the pair cache, the contact pools and the lists
    cycle();
    // Read only after the warm-up cycles, so what they allocate once is not held against the fifty
    // that follow.
    const long before = allocations();
    for (int i = 0; i < 50; ++i) cycle();
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(world.jointCount(), 1);
    // Time for a lost hinge to show: the weight hangs at y = 3 - 1 = 2, and in 60 steps of 0.02 s
    // it would fall to the ground if nothing held it.
    steps(60);
    EXPECT_NEAR(weightDrop(r), 0.9f, 0.02f) << "the weight hangs from the plate, not on the ground";
    EXPECT_GT(r.weight->transform().position().y, 1.5f);
}

TEST_F(ReactivationTest, AnInactiveRigIsUntouchableAndComesBackSolidWhereItWasPut) {
    ground();
    Rig r = rig({0, 3, 0});
    auto& rigLog = r.root->addComponent<ContactRecorder>();
    SceneObject& zone = scene.createObject("Zone");
    // The zone spans y 2.5 to 3.5 around the plate. The ray below still reports 2.9, the plate's
    // top at 3.1, and not 2.5, so it passes through triggers.
    zone.transform().setPosition({0, 3, 0});
    auto& zoneBox = zone.addComponent<BoxCollider>();
    zoneBox.setSize({3, 1, 3});
    zoneBox.setTrigger(true);
    auto& zoneLog = zone.addComponent<ContactRecorder>();
    steps(5);
    ASSERT_GT(countFrom(zoneLog, {"Rig", "Knob"}), 0) << "the plate sits in the zone";
    ASSERT_NEAR(rayDown({0, 6, 0}), 2.9f, 0.01f);

    r.root->setActive(false);
    // Taken after the switch-off, so the later comparisons show just what the following steps add.
    // The rays below run before any step: the rig has to be gone from queries at once.
    const int zoneSeen = countFrom(zoneLog, {"Rig", "Knob"});
    EXPECT_NEAR(rayDown({0, 6, 0}), 6.0f, 0.01f) << "the ray reaches the ground through the plate's place";
    EXPECT_NEAR(rayDown({0.75f, 6, 0}), 6.0f, 0.01f);
    // Dropped over the plate's old place. It stays there, and its top at 0.5 is why a later ray at
    // x = 0 gives 5.5.
    SceneObject& ball = sphere("Ball", {0, 4.5f, 0}, 0.25f);
    steps(120);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f) << "the ball fell through to the ground";
    EXPECT_EQ(countFrom(zoneLog, {"Rig", "Knob"}), zoneSeen) << "no trigger events, not even an exit";

    // Moved while inactive, so the world must take the new pose on return. The plate's top is then
    // at 2.1 and the knob's at 2.5, which gives 6 - 2.1 = 3.9 and 6 - 2.5 = 3.5.
    r.root->transform().setPosition({6, 2, 0});
    r.root->setActive(true);
    steps(1);
    EXPECT_NEAR(rayDown({6, 6, 0}), 3.9f, 0.01f);
    EXPECT_NEAR(rayDown({6.75f, 6, 0}), 3.5f, 0.01f) << "the knob came back with the plate";
    EXPECT_NEAR(rayDown({0, 6, 0}), 5.5f, 0.05f) << "nothing left at the old place but the ball";
    // Local x is -0.4, clear of the knob, which begins at 0.55. At rest the centre is 2.1 + 0.25 =
    // 2.35.
    SceneObject& second = sphere("Second", {5.6f, 3.0f, 0}, 0.25f);
    steps(60);
    EXPECT_NEAR(second.transform().position().y, 2.35f, 0.05f) << "the ball rests on the plate";
    EXPECT_GE(countFrom(rigLog, {"Second"}), 1) << "contacts are reported again";
    // The zone ends at x = 1.5 and the rig now starts at 5, so a late exit or a stale overlap
    // would be the only source of new entries.
    EXPECT_EQ(countFrom(zoneLog, {"Rig", "Knob"}), zoneSeen);
    EXPECT_NEAR(weightDrop(r), 0.9f, 0.02f) << "the hinge came back at the new place";
}

// What changed while the rig was inactive shows once it is back.
TEST_F(ReactivationTest, CollidersChangedWhileInactiveAreRebuilt) {
    // One change made to an inactive rig, and what a ray has to find after it returns.
    struct Case {
        const char* name;
        std::function<void(Scene&, Rig&)> change;
        float x;        // where the ray comes down
        float distance; // from y = 6 to what it hits
    };
    // The plate's centre is at y = 3. Resized, its top is 3 + 0.5, so 2.5 from the ray's start.
    // With the centre moved it is 3 + 0.5 + 0.1 = 3.6, so 2.4. Without the knob the ray goes on to
    // the plate at 3.1, so 2.9 where the knob would have given 2.5.
    const Case cases[] = {
        {"plate resized",
         [](Scene&, Rig& r) {
             r.plate->setSize({2, 1, 2});
         },
         0.0f, 2.5f},
        {"plate centre moved",
         [](Scene&, Rig& r) {
             r.plate->setCenter({0, 0.5f, 0});
         },
         0.0f, 2.4f},
        {"knob switched off", [](Scene&, Rig& r) { r.knob->setActive(false); }, 0.75f, 2.9f},
        {"rig stretched upwards",
         [](Scene&, Rig& r) {
             // Scale stretches the half height to 0.3, so the top is at 3.3 and the distance 2.7.
             // The ray at x = 0 misses the knob.
             r.root->transform().setLocalScale({1, 3, 1});
         },
         0.0f, 2.7f},
        {"collider added",
         [](Scene& scene, Rig& r) {
             // Mirrors the knob on the other side, top at 3.5. It has no body of its own, so the
             // hit must name the root's.
             SceneObject& extra = scene.createObject("Extra", r.root);
             extra.transform().setLocalPosition({-0.75f, 0.3f, 0});
             extra.addComponent<BoxCollider>().setSize({0.4f, 0.4f, 0.4f});
         },
         -0.75f, 2.5f},
    };
    ground();
    // The rigs stand at -16, -8, 0, 8 and 16 and stay in the scene. Plates are 2 wide, so a ray
    // meets only its own rig.
    float at = -16.0f; // each case has a rig of its own along the ground
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r = rig({at, 3, 0});
        // Lets the rig join the world first, so the change meets shapes that already exist.
        steps(5);
        r.root->setActive(false);
        steps(2);
        c.change(scene, r);
        r.root->setActive(true);
        steps(1);
        RaycastHit hit;
        ASSERT_TRUE(world.raycast({at + c.x, 6, 0}, {0, -1, 0}, 10.0f, hit));
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        EXPECT_EQ(hit.rigidbody, r.root->getComponent<Rigidbody>());
        at += 8.0f;
    }
    // One hinge for each of the five rigs, none lost or doubled by the changes.
    EXPECT_EQ(world.jointCount(), 5);
}

TEST_F(ReactivationTest, PickupsAndMarkersComeBackWithoutAllocatingAndWorkWhereTheyArePut) {
    ground();
    SceneObject& pickup = scene.createObject("Pickup");
    pickup.transform().setPosition({0, 1, 0});
    auto& zone = pickup.addComponent<SphereCollider>();
    zone.setRadius(0.5f);
    zone.setTrigger(true);
    auto& pickupLog = pickup.addComponent<ContactRecorder>();
    SceneObject& marker = box("Marker", {3, 0.5f, 0}, glm::vec3(1), false);
    steps(5);
    const int objects = world.objectCount();
    // Neither object has been given a Rigidbody here, so this covers a lone trigger and a lone
    // solid collider where the rig covers bodies and a hinge.
    const auto cycle = [&] {
        pickup.setActive(false);
        marker.setActive(false);
        steps(2);
        pickup.setActive(true);
        marker.setActive(true);
        steps(2);
    };
    cycle();
    cycle();
    const long before = allocations();
    for (int i = 0; i < 50; ++i) cycle();
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_EQ(world.objectCount(), objects);
    // The marker's top is at 1, so 6 - 1 = 5 shows it is still solid after all the cycles.
    ASSERT_NEAR(rayDown({3, 6, 0}), 5.0f, 0.01f);

    pickup.setActive(false);
    marker.setActive(false);
    EXPECT_NEAR(rayDown({3, 6, 0}), 6.0f, 0.01f) << "the ray reaches the ground through the marker's place";
    // Falls through the pickup's place at y = 1, which would log an enter if the trigger were
    // still there.
    SceneObject& ball = sphere("Ball", {0, 3, 0}, 0.25f);
    steps(90);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(pickupLog.entries.size(), 0u) << "the ball fell through the inactive pickup unnoticed";

    pickup.transform().setPosition({6, 1, 0});
    marker.transform().setPosition({-3, 0.5f, 0});
    pickup.setActive(true);
    marker.setActive(true);
    steps(1);
    EXPECT_NEAR(rayDown({-3, 6, 0}), 5.0f, 0.01f);
    EXPECT_NEAR(rayDown({3, 6, 0}), 6.0f, 0.01f) << "nothing left at the marker's old place";
    SceneObject& second = sphere("Second", {6, 3, 0}, 0.25f);
    steps(90);
    // Exactly one of each. At rest the ball's centre is 0.75 below the pickup's, just the sum of
    // the radii 0.5 and 0.25, so a larger radius would keep them overlapping and the exit would
    // not come.
    int enters = 0, exits = 0;
    for (const auto& e : pickupLog.entries) {
        enters += e.what == "trigger-enter" && e.other == "Second";
        exits += e.what == "trigger-exit" && e.other == "Second";
    }
    EXPECT_EQ(enters, 1) << "the ball falls through the pickup at its new place";
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(countFrom(pickupLog, {"Ball"}), 0);
    EXPECT_NEAR(second.transform().position().y, 0.25f, 0.05f);
}

// Warmed up while never switched on, a pool's statics, triggers and bodies stay out of the world
// until they come out, and then work where the game put them.
TEST_F(ReactivationTest, PooledObjectsWarmedUpBeforeTheirFirstOutingWorkWhereTheyArePut) {
    ground();
    // Created inactive, which keeps everything parented to it out of the world until
    // setActive(true) below.
    SceneObject& pool = scene.createObject("Pool", nullptr, false);
    SceneObject& marker = box("Marker", {3, 0.5f, 0}, glm::vec3(1), false);
    // Reparented before the first step, so the marker has not yet been simulated as an active
    // object. The crate is handled the same way.
    marker.setParent(&pool);
    SceneObject& pickup = scene.createObject("Pickup", &pool);
    auto& zone = pickup.addComponent<SphereCollider>();
    zone.setRadius(0.5f);
    zone.setTrigger(true);
    auto& pickupLog = pickup.addComponent<ContactRecorder>();
    SceneObject& crate = box("Crate", {0, 4, 3}, glm::vec3(0.5f), true);
    crate.setParent(&pool);
    scene.warmUp();
    steps(3);
    EXPECT_EQ(world.impl().world().getNumCollisionObjects(), 1) << "only the ground";
    EXPECT_NEAR(rayDown({3, 6, 0}), 6.0f, 0.01f);

    // Moved after warmUp(), so a pose prepared there must not be the one used when the pool comes
    // out.
    marker.transform().setPosition({-3, 0.5f, 0});
    pickup.transform().setPosition({6, 1, 0});
    // One switch on the parent brings out the marker, the pickup and the crate together.
    pool.setActive(true);
    steps(1);
    EXPECT_NEAR(rayDown({-3, 6, 0}), 5.0f, 0.01f);
    EXPECT_NEAR(rayDown({3, 6, 0}), 6.0f, 0.01f);
    SceneObject& ball = sphere("Ball", {6, 3, 0}, 0.25f);
    steps(90);
    EXPECT_EQ(pickupLog.count("trigger-enter"), 1) << "the ball falls through the pickup";
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
    EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.05f) << "the crate fell onto the ground";

    pool.setActive(false);
    steps(2);
    pool.setActive(true);
    steps(1);
    EXPECT_NEAR(rayDown({-3, 6, 0}), 5.0f, 0.01f) << "parked and back again like any pooled object";
}

TEST_F(ReactivationTest, ARigDestroyedWhileInactiveLeavesNothingBehind) {
    ground();
    Rig r = rig({0, 3, 0});
    steps(5);
    r.root->setActive(false);
    steps(2);
    // Destroyed without being reactivated, so the clean-up has to work on objects that are already
    // out of the world.
    scene.destroy(*r.root);
    steps(2);
    // Asks Bullet's own world as well as the wrapper's count, since a leftover object or
    // constraint there could go unseen by jointCount().
    EXPECT_EQ(world.impl().world().getNumCollisionObjects(), 1) << "only the ground";
    EXPECT_EQ(world.impl().world().getNumConstraints(), 0);
    EXPECT_EQ(world.jointCount(), 0);
    // Dropped where the plate was, to show that nothing solid remains.
    SceneObject& ball = sphere("Ball", {0, 4.5f, 0}, 0.25f);
    steps(120);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.05f);
}

} // namespace
} // namespace tp::test
