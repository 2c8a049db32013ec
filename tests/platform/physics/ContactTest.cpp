/*
 * Checks what contacts, triggers and scene queries report as bodies move, bounce, sleep, change
 * layer or are switched off. Most tests place a few objects through the fixture, attach a
 * ContactRecorder to one or both sides, run frames with steps() and then compare the counts, order
 * and contents of the logs. Tests that walk through several cases build a new Scene and
 * PhysicsWorld for each, so no body or log entry carries over. Positions and speeds are chosen so
 * that the expected step or distance can be worked out by hand.
 */
#include "PhysicsFixture.h"

#include "platform/physics/CapsuleCollider.h"

#include <cmath>
#include <memory>

namespace tp::test {
namespace {

TEST_F(PhysicsTest, TriggerReportsEnterOnceAndLeaveOnceToBothSides) {
    SceneObject& gate = box("Gate", {0, 0, 0}, {1, 4, 4}, false);
    gate.getComponent<BoxCollider>()->setTrigger(true);
    auto& gateLog = gate.addComponent<ContactRecorder>();
    SceneObject& ball = sphere("Runner", {-4, 0, 0}, 0.5f);
    auto& ballLog = ball.addComponent<ContactRecorder>();
    auto* rb = ball.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({5, 0, 0});
    steps(100); // 10 m: well through the gate
    for (ContactRecorder* r : {&gateLog, &ballLog}) {
        EXPECT_EQ(r->count("trigger-enter"), 1);
        EXPECT_EQ(r->count("trigger-exit"), 1);
        // The two overlap while the ball's centre is between x = -1 and x = 1 (0.5 of gate plus
        // 0.5 of radius). That is 2 m at 0.1 m a step, about 20 steps, so the bound of 5 leaves
        // ample room.
        EXPECT_GT(r->count("trigger-stay"), 5);
        EXPECT_EQ(r->count("enter"), 0) << "a trigger never collides";
    }
    EXPECT_EQ(gateLog.first("trigger-enter")->other, "Runner");
    EXPECT_EQ(ballLog.first("trigger-enter")->other, "Gate");
    EXPECT_EQ(gateLog.entries.front().what, "trigger-enter");
    EXPECT_EQ(gateLog.entries.back().what, "trigger-exit");
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-4f) << "passing through a trigger costs no speed";
}

// Triggers must see what the game moves without simulating it: animated (kinematic) bones
// walking through a goal, a shock wave swept over standing bones, and a trigger riding on a body.
TEST_F(PhysicsTest, TriggersSeeKinematicBodiesAndRideOnBodies) {
    // Each case moves something different: the kinematic body, the trigger's own transform, or a
    // dynamic body that has the trigger as its child. In the last case Other has no Rigidbody and
    // stands still.
    enum class Mover { KinematicThroughTrigger, TriggerSweptOverKinematic, TriggerCarriedByBody };
    for (Mover m :
         {Mover::KinematicThroughTrigger, Mover::TriggerSweptOverKinematic, Mover::TriggerCarriedByBody}) {
        SCOPED_TRACE(int(m));
        Scene s;
        PhysicsWorld w(s);
        s.addSystem(&w);
        SceneObject& zone = s.createObject("Zone");
        auto& zc = zone.addComponent<BoxCollider>();
        zc.setSize({1, 2, 2});
        zc.setTrigger(true);
        auto& zoneLog = zone.addComponent<ContactRecorder>();
        SceneObject& other = s.createObject("Other");
        other.transform().setPosition({-3, 0, 0});
        other.addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
        auto& otherLog = other.addComponent<ContactRecorder>();
        SceneObject* carrier = nullptr;
        if (m == Mover::KinematicThroughTrigger || m == Mover::TriggerSweptOverKinematic) {
            auto& rb = other.addComponent<Rigidbody>();
            rb.setKinematic(true);
            rb.setConstraints(FreezeAll);
        } else {
            carrier = &s.createObject("Carrier");
            carrier->transform().setPosition({3, 0, 0});
            // The zone has no Rigidbody of its own, so its collider has to attach to the
            // carrier's. The carrier covers 10 m, from x = 3 to x = -7, and so takes the zone
            // right across Other at x = -3.
            zone.setParent(carrier, false);
            auto& rb = carrier->addComponent<Rigidbody>();
            rb.setUseGravity(false);
            rb.setVelocity({-5, 0, 0});
        }
        // In the first two cases 100 moves of 0.06 m make 6 m. The centres start 3 m apart and end
        // 3 m apart on the other side, while overlap needs them within 0.75 m (0.5 + 0.25), so one
        // enter and one exit must both fall inside the loop.
        for (int i = 0; i < 100; ++i) {
            if (m == Mover::KinematicThroughTrigger) other.transform().translate({0.06f, 0, 0});
            if (m == Mover::TriggerSweptOverKinematic) zone.transform().translate({-0.06f, 0, 0});
            s.runFrame(Time::kFixedDeltaTime);
        }
        EXPECT_EQ(zoneLog.count("trigger-enter"), 1);
        EXPECT_EQ(zoneLog.count("trigger-exit"), 1);
        EXPECT_EQ(otherLog.count("trigger-enter"), 1);
        EXPECT_EQ(otherLog.count("trigger-exit"), 1);
        if (carrier) {
            // Compared exactly: gravity is off and the body carries nothing but a trigger, so no
            // step has a reason to alter its speed.
            EXPECT_EQ(carrier->getComponent<Rigidbody>()->velocity().x, -5.0f) << "the trigger does not drag";
            EXPECT_EQ(zc.attachedRigidbody(), carrier->getComponent<Rigidbody>());
        }
    }
}

// A trigger tells overlap from a gap to within a step of the true surfaces, margins and all:
// each mover walks through each trigger along x, and the enter and exit come on the steps where
// the gap between them closes and opens again.
TEST_F(PhysicsTest, TriggerOverlapFollowsTheTrueSurfacesOfEachShape) {
    enum class Shape { Sphere, Box, Capsule };
    struct Case {
        Shape trigger, mover;
    };
    // Contact is due where the centres are 2.0 + 0.3 = 2.3 apart. The mover travels along the x
    // axis through the trigger's centre, so the half extents along x alone decide the overlap for
    // every pair of shapes.
    const float kTriggerHalf = 2.0f, kMoverHalf = 0.3f, kStep = 0.05f;
    const Case cases[] = {{Shape::Sphere, Shape::Sphere}, {Shape::Sphere, Shape::Box},
                          {Shape::Sphere, Shape::Capsule}, {Shape::Box, Shape::Sphere},
                          {Shape::Box, Shape::Box},       {Shape::Box, Shape::Capsule}};
    // Half the extent along x: a sphere's radius, a box's half size, a standing capsule's radius.
    auto addShape = [](SceneObject& o, Shape shape, float half) {
        switch (shape) {
        case Shape::Sphere:
            o.addComponent<SphereCollider>().setRadius(half);
            break;
        case Shape::Box:
            o.addComponent<BoxCollider>().setSize(glm::vec3(2.0f * half));
            break;
        case Shape::Capsule: {
            auto& c = o.addComponent<CapsuleCollider>();
            c.setRadius(half);
            // Taller than twice the radius, so the capsule keeps a straight middle part and is not
            // just another sphere.
            c.setHeight(4.0f * half);
            break;
        }
        }
        // Looked up by the base class, so the caller can make it a trigger without knowing which
        // shape was added.
        return o.getComponent<Collider>();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trigger " << int(c.trigger) << " mover " << int(c.mover));
        Scene s;
        PhysicsWorld w(s);
        s.addSystem(&w);
        SceneObject& zone = s.createObject("Zone");
        addShape(zone, c.trigger, kTriggerHalf)->setTrigger(true);
        auto& log = zone.addComponent<ContactRecorder>();
        SceneObject& mover = s.createObject("Mover");
        // With steps of 0.05 the mover stands at -2.313 for i = 14 (a gap of 0.013) and at -2.263
        // for i = 15, where the enter is due. On the far side 2.287 is still inside and 2.337, at
        // i = 107, brings the exit.
        const float start = -3.013f; // no step lands within a millimetre of touching
        mover.transform().setPosition({start, 0, 0});
        addShape(mover, c.mover, kMoverHalf);
        auto& rb = mover.addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setConstraints(FreezeAll);
        bool wasInside = false;
        int enters = 0, exits = 0;
        for (int i = 0; i < 120; ++i) {
            // Worked out from i rather than added up, so rounding errors do not pile up over the
            // walk and shift the step on which contact is due.
            const float x = start + kStep * float(i);
            mover.transform().setPosition({x, 0, 0});
            s.runFrame(Time::kFixedDeltaTime);
            // The expected state comes from plain geometry, independent of the physics engine; the
            // lines below turn its changes into running totals.
            const bool inside = std::abs(x) - kMoverHalf <= kTriggerHalf;
            enters += inside && !wasInside;
            exits += !inside && wasInside;
            wasInside = inside;
            // The totals are compared after every frame, not just at the end, so an enter or exit
            // that comes one step early or late fails. ASSERT stops there, and the message gives
            // the x at which it went wrong.
            ASSERT_EQ(log.count("trigger-enter"), enters) << "at x " << x;
            ASSERT_EQ(log.count("trigger-exit"), exits) << "at x " << x;
        }
        EXPECT_EQ(exits, 1) << "the walk goes all the way through";
    }
}

// A body that comes to rest inside a still trigger is not tested again while both rest: it stays
// inside, with no exit, until it moves.
TEST_F(PhysicsTest, BodyAsleepInsideATriggerStaysInside) {
    ground();
    // The zone spans y = 0 to 2 and the crate starts at 1.5 with a half size of 0.25, so it is
    // inside from the beginning and comes to rest on the ground at 0.25, still inside.
    SceneObject& zone = box("Zone", {0, 1, 0}, {4, 2, 4}, false);
    zone.getComponent<BoxCollider>()->setTrigger(true);
    auto& log = zone.addComponent<ContactRecorder>();
    SceneObject& crate = box("Crate", {0, 1.5f, 0}, glm::vec3(0.5f));
    auto* rb = crate.getComponent<Rigidbody>();
    steps(300);
    // The rest of the test means nothing with a crate that is still awake, hence ASSERT.
    ASSERT_TRUE(rb->isSleeping());
    const int stays = log.count("trigger-stay");
    steps(20);
    EXPECT_EQ(log.count("trigger-enter"), 1);
    EXPECT_EQ(log.count("trigger-exit"), 0);
    // Stay keeps coming once per step for a sleeping pair, so 20 steps add exactly 20.
    EXPECT_EQ(log.count("trigger-stay"), stays + 20);
    // Setting a velocity has to wake the body. The crate is clear of the zone once it has gone
    // 2.25 m along z (2 + 0.25), and 30 steps at 10 m/s allow for up to 6 m.
    rb->setVelocity({0, 0, 10}); // thrown out of the zone
    rb->setUseGravity(false);
    steps(30);
    EXPECT_EQ(log.count("trigger-exit"), 1);
}

TEST_F(PhysicsTest, ContactBeginsWithItsFirstPointThenEnds) {
    SceneObject& wall = box("Wall", {3, 0, 0}, {1, 4, 4}, false);
    PhysicsMaterial bouncy;
    bouncy.bounciness = 1.0f;
    wall.getComponent<BoxCollider>()->setMaterial(bouncy);
    auto& wallLog = wall.addComponent<ContactRecorder>();
    SceneObject& ball = sphere("Ball", {0, 0, 0}, 0.5f);
    ball.getComponent<SphereCollider>()->setMaterial(bouncy);
    auto& ballLog = ball.addComponent<ContactRecorder>();
    auto* rb = ball.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({4, 0, 0});
    steps(100);
    // These two must hold before going on: first() returns null when there is no such entry, and
    // its result is dereferenced below.
    ASSERT_EQ(ballLog.count("enter"), 1);
    ASSERT_EQ(ballLog.count("exit"), 1);
    EXPECT_EQ(wallLog.count("enter"), 1);
    EXPECT_EQ(wallLog.count("exit"), 1);
    EXPECT_LT(rb->velocity().x, -3.0f) << "bounced back";

    // Refers into the recorder's vector, so no step may be run while it is in use: a new entry
    // could move the storage.
    const Collision& hit = ballLog.first("enter")->collision;
    ASSERT_GE(hit.contactCount, 1);
    EXPECT_EQ(hit.gameObject, &wall);
    EXPECT_EQ(hit.rigidbody, nullptr) << "the wall is static";
    EXPECT_NEAR(hit.firstPoint().x, 2.5f, 0.05f) << "on the wall's face";
    EXPECT_NEAR(hit.firstPoint().y, 0.0f, 0.05f);
    EXPECT_NEAR(hit.contacts()[0].normal.x, -1.0f, 1e-3f) << "from the wall towards the ball";
    // Seen from the ball this is the wall's velocity minus its own, taken before the bounce: 0 - 4
    // = -4.
    EXPECT_NEAR(hit.relativeVelocity.x, -4.0f, 0.05f);
    EXPECT_LT(hit.impulse.x, -1.0f) << "the wall pushed the ball back";

    // The same contact as told to the wall: the other body is now the ball and the normal is
    // reversed, while the point stays the same.
    const Collision& seen = wallLog.first("enter")->collision;
    EXPECT_EQ(seen.rigidbody, rb);
    EXPECT_NEAR(seen.contacts()[0].normal.x, 1.0f, 1e-3f);
    EXPECT_NEAR(seen.firstPoint().x, hit.firstPoint().x, 1e-5f);
    // The exit entry carries no contact points, so firstPoint() and contacts() have nothing to
    // offer there.
    EXPECT_EQ(ballLog.first("exit")->collision.contactCount, 0);
    // Enter comes before every stay, and the exit last.
    EXPECT_EQ(ballLog.entries.front().what, "enter");
    EXPECT_EQ(ballLog.entries.back().what, "exit");
}

TEST_F(PhysicsTest, DeactivationEndsContactsSilentlyAndReactivationRestoresTheBody) {
    SceneObject& g = ground();
    auto& groundLog = g.addComponent<ContactRecorder>();
    SceneObject& b = box("Sitter", {0, 0.6f, 0});
    auto& boxLog = b.addComponent<ContactRecorder>();
    steps(30);
    ASSERT_EQ(boxLog.count("enter"), 1);
    // The box drops 0.1 m before it lands, about 7 steps, which leaves some 20 of the 30 for
    // stays.
    ASSERT_GT(boxLog.count("stay"), 10);
    const int objects = world.objectCount();

    b.setActive(false);
    EXPECT_EQ(world.objectCount(), objects - 1) << "gone from the world at once";
    const size_t boxSeen = boxLog.entries.size(), groundSeen = groundLog.entries.size();
    // Moved while out of the world: the body has to pick up this position when it returns, not the
    // one it had when it left.
    b.transform().setPosition({5, 3, 0});
    steps(20);
    EXPECT_EQ(boxLog.entries.size(), boxSeen) << "no callback into the inactive object";
    EXPECT_EQ(groundLog.entries.size(), groundSeen) << "the pair ended without an exit";
    EXPECT_EQ(groundLog.count("exit"), 0);

    b.setActive(true);
    steps(2);
    EXPECT_LT(b.transform().position().y, 3.0f) << "back where the transform now is, and falling";
    EXPECT_NEAR(b.transform().position().x, 5.0f, 0.01f);
    // The 2.5 m down to the ground take about 0.7 s, and 80 steps are 1.6 s, so the box has time
    // to settle.
    steps(80);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(boxLog.count("enter"), 2) << "a fresh contact after landing again";
    // The ground now has two enters and no exit: after a deactivation the two counts need not
    // balance.
    EXPECT_EQ(groundLog.count("enter"), 2);
}

// A callback that deactivates the other object stops every later callback of that pair.
TEST_F(PhysicsTest, CallbackDeactivatingTheOtherObjectSilencesIt) {
    struct Smasher : Component {
        void onCollisionEnter(const Collision& c) override { c.gameObject->setActive(false); }
    };
    // The ground has to be created before the victim. The side with the lower serial is told
    // first, and only in that order is the victim switched off before its own enter is due.
    SceneObject& g = ground();
    g.addComponent<Smasher>();
    SceneObject& b = box("Victim", {0, 0.6f, 0});
    auto& victimLog = b.addComponent<ContactRecorder>();
    steps(30);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_TRUE(victimLog.entries.empty()) << "the ground (lower serial) spoke first and removed it";
}

TEST_F(PhysicsTest, CompoundBodyReportsTheChildColliderAndTellsTheBodyObject) {
    ground();
    SceneObject& cart = scene.createObject("Cart");
    cart.transform().setPosition({0, 3, 0});
    SceneObject& wheel = scene.createObject("Wheel", &cart);
    wheel.transform().setLocalPosition({0, -1, 0});
    auto& wheelCollider = wheel.addComponent<SphereCollider>();
    wheelCollider.setRadius(0.5f);
    SceneObject& roof = scene.createObject("Roof", &cart);
    roof.transform().setLocalPosition({0, 1, 0});
    roof.addComponent<BoxCollider>().setSize({2, 0.2f, 2});
    // Added after the child colliders, so the body has to take in shapes that already exist below
    // it in the hierarchy.
    auto& rb = cart.addComponent<Rigidbody>();
    auto& cartLog = cart.addComponent<ContactRecorder>();
    auto& wheelLog = wheel.addComponent<ContactRecorder>();
    steps(150);
    EXPECT_EQ(wheelCollider.attachedRigidbody(), &rb);
    EXPECT_EQ(wheelLog.count("enter"), 1) << "the collider's own object hears about it";
    EXPECT_EQ(cartLog.count("enter"), 1) << "and so does the body's object";
    // The wheel hangs 1 m below the cart and the roof 1 m above it. With the wheel's centre at its
    // radius, 0.5, the cart is at 1.5 and the roof at 2.5.
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.05f) << "resting on the wheel";
    EXPECT_NEAR(roof.transform().position().y, 2.5f, 0.1f) << "children move with the body";

    RaycastHit hit;
    // From above, the ray meets the roof first. The hit names the child's collider but the
    // parent's body.
    ASSERT_TRUE(world.raycast({0, 10, 0}, {0, -1, 0}, 20.0f, hit));
    EXPECT_EQ(hit.collider, roof.getComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody, &rb);
}

TEST_F(PhysicsTest, LayerMatrixLetsLayersPassThroughEachOther) {
    ground();
    world.setLayerCollision(0, 8, false);
    // Asked with the layers the other way round: the matrix is symmetric.
    EXPECT_FALSE(world.layersCollide(8, 0));
    SceneObject& ghost = box("Ghost", {0, 1, 0});
    // Set after the collider and the body were added, so the change must reach a body that is
    // already there.
    ghost.setLayer(8);
    SceneObject& solid = box("Solid", {3, 1, 0});
    steps(60);
    // Free fall over 60 steps (1.2 s) is about 7 m, far below the ground's underside at -1.
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, RaycastFiltersTriggersAndLayers) {
    SceneObject& zone = box("Zone", {0, 0, 2}, {2, 2, 0.5f}, false);
    zone.getComponent<BoxCollider>()->setTrigger(true);
    SceneObject& near = box("Near", {0, 0, 5}, {2, 2, 1}, false);
    near.setLayer(3);
    SceneObject& far = scene.createObject("Far");
    far.transform().setPosition({0, 0, 10});
    far.addComponent<CapsuleCollider>().setDirection(CapsuleCollider::Axis::X);

    RaycastHit hit;
    // The direction has length 2 on purpose: distances are in metres, not in multiples of the
    // vector, so the near face at z = 4.5 is reported as 4.5.
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 2}, 50.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near") << "triggers ignored by default";
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit, kAllLayers, QueryTriggers::Collide));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 50.0f, hit, ~(1u << 3)));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far") << "layer 3 masked out";
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 4.0f, hit)) << "out of reach";
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 4.0f, hit)) << "no direction";

    near.transform().setEulerAngles({0, 90, 0});
    const Bounds b = near.getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.center.z, 5.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f) << "turned a quarter: its depth now lies along x";
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
    near.transform().setEulerAngles({0, 0, 0});

    std::vector<Collider*> found;
    // The sphere covers z = 2.1 to 4.7 on its axis, reaching just into Zone (ends at 2.25) and
    // Near (starts at 4.5). This query counts triggers unless told otherwise, the reverse of
    // raycast.
    EXPECT_EQ(world.overlapSphere({0, 0, 3.4f}, 1.3f, found), 2);
    EXPECT_EQ(world.overlapSphere({0, 0, 3.4f}, 1.3f, found, kAllLayers, QueryTriggers::Ignore), 1);
    EXPECT_EQ(found.back()->gameObject().name(), "Near");
    EXPECT_EQ(world.overlapSphere({0, 20, 0}, 1.0f, found), 0);
}

TEST_F(PhysicsTest, MovedTransformOfAStaticColliderIsSeenByQueries) {
    SceneObject& door = box("Door", {0, 0, 5}, {2, 2, 0.2f}, false);
    RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    // No frame runs between the move and the ray, so the query itself must see the new place: the
    // face is at 8 - 0.1 = 7.9.
    door.transform().setPosition({0, 0, 8});
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit));
    EXPECT_NEAR(hit.distance, 7.9f, 1e-3f);
    door.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 20.0f, hit)) << "a disabled collider is gone";
}

} // namespace
} // namespace tp::test

namespace tp::test {
namespace {

// The app keeps its systems longer than a scene; a world may also be dropped first. Either way
// nothing dangles (run under the sanitizers).
TEST(PhysicsLifetimeTest, SceneOrWorldMayGoFirst) {
    Log::setQuiet(true);
    for (bool sceneFirst : {true, false}) {
        // Both are reset by hand below; leaving it to the end of the scope would destroy the world
        // first in both rounds.
        auto scene = std::make_unique<Scene>();
        auto world = std::make_unique<PhysicsWorld>(*scene);
        scene->addSystem(world.get());
        SceneObject& g = scene->createObject("Ground");
        g.addComponent<BoxCollider>().setSize({10, 1, 10});
        SceneObject& b = scene->createObject("Body");
        b.transform().setPosition({0, 1, 0});
        b.addComponent<BoxCollider>();
        b.addComponent<Rigidbody>();
        SceneObject& bad = scene->createObject("Flat");
        // A box without volume goes through the frames and both orders of teardown as well.
        bad.addComponent<BoxCollider>().setSize({0, 0, 0});
        for (int i = 0; i < 10; ++i) scene->runFrame(Time::kFixedDeltaTime);
        if (sceneFirst) {
            scene.reset();
            EXPECT_EQ(world->objectCount(), 0);
            world.reset();
        } else {
            // The scene was given a plain pointer to the world, so it has to drop it before the
            // world is destroyed.
            scene->removeSystem(world.get());
            world.reset();
            EXPECT_EQ(PhysicsWorld::of(*scene), nullptr);
            // The scene still owns the body, so its transform and components must go on working
            // after the world has gone.
            b.transform().setPosition({0, 5, 0});
            scene->runFrame(Time::kFixedDeltaTime);
            EXPECT_EQ(b.getComponent<Rigidbody>()->velocity(), glm::vec3(0.0f))
                << "a body without a world is inert";
            scene.reset();
        }
    }
}

} // namespace
} // namespace tp::test
