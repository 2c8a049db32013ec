/*
 * Checks how rigid bodies answer to gravity, forces, kinematic moves, materials, constraints,
 * scale changes and unusable values. Most tests place objects in the fixture's shared scene, run
 * fixed steps of 0.02 s and compare transforms or velocities with values worked out by hand. Where
 * cases would disturb one another, a test builds a Scene and a PhysicsWorld for each case instead.
 * Several checks read a value straight after a call, with no step between, because the call has to
 * take effect at once.
 */
#include "PhysicsFixture.h"

#include "platform/physics/MeshCollider.h"
#include "platform/physics/RaycastHit.h"

#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace tp::test {
namespace {

TEST_F(PhysicsTest, DroppedBoxComesToRestOnTheGroundAndSleeps) {
    ground();
    SceneObject& b = box("Crate", {0.3f, 3.0f, -0.2f});
    auto* rb = b.getComponent<Rigidbody>();
    steps(50);
    EXPECT_LT(b.transform().position().y, 2.0f) << "falls under gravity";
    // Six seconds in all: enough to land, settle and be put to sleep.
    steps(250);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(b.transform().position().x, 0.3f, 0.01f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_TRUE(rb->isSleeping());
    // Checked without a step, so the impulse itself has to wake the body.
    rb->addForce({0, 50, 0}, ForceMode::Impulse);
    EXPECT_FALSE(rb->isSleeping()) << "a push wakes it";
}

// Both ways of moving something without simulating it must shove a dynamic body aside.
TEST_F(PhysicsTest, KinematicMoversPushDynamicBodies) {
    // Moves its object 2 * 0.02 = 0.04 m along x in each fixed step, by one of two routes. rb
    // stays null on the transform route, which never reads it.
    struct Pusher : Component {
        Rigidbody* rb = nullptr;
        bool viaTransform = false;
        void fixedUpdate() override {
            glm::vec3 p = transform().position() + glm::vec3(2.0f * Time::fixedDeltaTime(), 0, 0);
            if (viaTransform)
                transform().setPosition(p);
            else
                rb->movePosition(p);
        }
    };
    for (bool viaTransform : {false, true}) {
        SCOPED_TRACE(viaTransform ? "static collider moved by its transform" : "kinematic movePosition");
        Scene s;
        // The world is built on the scene, so it is declared second and destroyed first.
        PhysicsWorld w(s);
        s.addSystem(&w);
        SceneObject& g = s.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().setSize({40, 1, 40});
        SceneObject& target = s.createObject("Target");
        target.transform().setPosition({1.5f, 0.5f, 0});
        target.addComponent<BoxCollider>();
        target.addComponent<Rigidbody>();
        SceneObject& mover = s.createObject("Mover");
        // Height 0.6 is half the box's 1.2, so the mover slides along flush with the ground's top
        // at 0.
        mover.transform().setPosition({0, 0.6f, 0});
        mover.addComponent<BoxCollider>().setSize({1, 1.2f, 2});
        auto& pusher = mover.addComponent<Pusher>();
        pusher.viaTransform = viaTransform;
        // Only this route gets a Rigidbody; on the other the mover is a bare collider that changes
        // place.
        if (!viaTransform) {
            pusher.rb = &mover.addComponent<Rigidbody>();
            pusher.rb->setKinematic(true);
        }
        // 100 steps of 0.04 m make the 4.0 expected below. The mover's front face is then at 4.5,
        // so a target pushed ahead has its centre beyond that, while one left alone would still be
        // at 1.5.
        for (int i = 0; i < 100; ++i) s.runFrame(Time::kFixedDeltaTime);
        EXPECT_NEAR(mover.transform().position().x, 4.0f, 0.05f) << "the mover itself went where it was sent";
        EXPECT_GT(target.transform().position().x, 4.3f) << "the target was pushed ahead of the mover";
    }
}

TEST_F(PhysicsTest, MoveRotationSweepsAKinematicBodyAndTurnsADynamicOne) {
    ground();
    SceneObject& arm = box("Turnstile", {0, 0.5f, 0}, {4, 1, 0.2f});
    auto* armBody = arm.getComponent<Rigidbody>();
    armBody->setKinematic(true);
    // Its near side is at z = -0.5 + 0.4 = -0.1, right at the arm's face. A positive turn about y
    // carries the +x end towards -z, into the ball.
    SceneObject& ball = sphere("Ball", {1.5f, 0.4f, -0.5f}, 0.4f); // in the way of the turn
    steps(20);
    const glm::vec3 ballStart = ball.transform().position();
    float angle = 0.0f;
    for (int i = 0; i < 50; ++i) {
        // moveRotation() takes an absolute orientation, so the angle is accumulated: 50 * 0.03 =
        // 1.5 rad at the end.
        angle += 0.03f;
        armBody->moveRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
        steps(1);
    }
    EXPECT_NEAR(glm::angle(arm.transform().rotation()), angle, 1e-3f) << "the transform follows the move";
    EXPECT_GT(glm::length(ball.transform().position() - ballStart), 0.3f) << "the sweeping arm hit the ball";

    SceneObject& crate = box("Crate", {6, 3, 0});
    auto* rb = crate.getComponent<Rigidbody>();
    // A dynamic body takes the whole 0.5 rad in one step and must keep its fall while it does.
    rb->moveRotation(glm::angleAxis(0.5f, glm::vec3(0, 0, 1)));
    steps(1);
    EXPECT_NEAR(glm::angle(crate.transform().rotation()), 0.5f, 1e-3f);
    EXPECT_LT(crate.transform().position().y, 3.0f) << "still falling under physics";
}

// One row of the table below: where the body is, how it is blasted and the velocity that must
// result.
struct ExplosionCase {
    const char* name;
    glm::vec3 bodyOffset; // from the centre
    float upwards;
    ForceMode mode;
    float mass;
    glm::vec3 expected; // velocity right after the call
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.name;
}

class ExplosionTest : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

// The table follows from force * (1 - distance / radius), measured to the body's centre: at 2 m,
// 10 * (1 - 2 / 4) = 5, and at 3.9 m, 0.25. Impulse then divides by mass, 5 / 4 = 1.25;
// VelocityChange does not. An upwards value tilts the direction but not the falloff: offset (2, 0,
// 0) with 1 gives (2, 1, 0) / sqrt(5) * 5 = (4.4721, 2.2361, 0). A body exactly at the centre has
// no direction and goes up.
TEST_P(ExplosionTest, GivesTheExpectedVelocityChange) {
    const ExplosionCase& c = GetParam();
    const glm::vec3 centre(10, 5, -3);
    SceneObject& b = sphere("Blasted", centre + c.bodyOffset, 0.25f);
    auto* rb = b.getComponent<Rigidbody>();
    // Without gravity the velocity comes from the blast alone. It is read before any step.
    rb->setUseGravity(false);
    rb->setMass(c.mass);
    rb->addExplosionForce(10.0f, centre, 4.0f, c.upwards, c.mode);
    const glm::vec3 v = rb->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-3f);
}

// Force 10, radius 4.
INSTANTIATE_TEST_SUITE_P(
    Table, ExplosionTest,
    ::testing::Values(
        ExplosionCase{"AtCentreGoesStraightUp", {0, 0, 0}, 0.0f, ForceMode::Impulse, 1.0f, {0, 10, 0}},
        ExplosionCase{"AtCentreLifted", {0, 0, 0}, 1.0f, ForceMode::Impulse, 1.0f, {0, 10, 0}},
        ExplosionCase{"HalfRadiusHalfForce", {2, 0, 0}, 0.0f, ForceMode::Impulse, 1.0f, {5, 0, 0}},
        ExplosionCase{"HalfRadiusLifted", {2, 0, 0}, 1.0f, ForceMode::Impulse, 1.0f, {4.4721f, 2.2361f, 0}},
        ExplosionCase{"HalfRadiusHeavyBody", {0, 0, -2}, 0.0f, ForceMode::Impulse, 4.0f, {0, 0, -1.25f}},
        ExplosionCase{
            "VelocityChangeIgnoresMass", {0, 0, -2}, 0.0f, ForceMode::VelocityChange, 4.0f, {0, 0, -5}},
        ExplosionCase{"JustInside", {0, 3.9f, 0}, 0.0f, ForceMode::Impulse, 1.0f, {0, 0.25f, 0}},
        ExplosionCase{"BeyondRadius", {4.5f, 0, 0}, 0.0f, ForceMode::Impulse, 1.0f, {0, 0, 0}},
        ExplosionCase{"BeyondRadiusLifted", {4.5f, 0, 0}, 1.0f, ForceMode::Impulse, 1.0f, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ForceModesScaleByMassAndStep) {
    // Force is 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02 = 0.2, both spread over the step.
    // Impulse is 10 / 2 = 5 and VelocityChange 10, with no step length in them.
    struct Case {
        ForceMode mode;
        float expectedSpeed; // mass 2, amount 10, after one 0.02 s step
    } cases[] = {{ForceMode::Force, 0.1f},
                 {ForceMode::Acceleration, 0.2f},
                 {ForceMode::Impulse, 5.0f},
                 {ForceMode::VelocityChange, 10.0f}};
    int i = 0;
    for (const Case& c : cases) {
        ++i;
        // The spheres are 3 m apart and move the same way, so earlier ones do not run into the
        // next during their few steps.
        SceneObject& b = sphere("Pushed" + std::to_string(i), {float(i) * 3.0f, 10, 0}, 0.5f);
        auto* rb = b.getComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setMass(2.0f);
        rb->addForce({10, 0, 0}, c.mode);
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << int(c.mode);
        // The speed has to stay the same: the force must not be applied again, nor may damping eat
        // into it noticeably.
        steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-4f) << "a force lasts one step only";
    }
    SceneObject& spun = sphere("Spun", {0, 20, 0}, 0.5f);
    auto* rb = spun.getComponent<Rigidbody>();
    rb->setUseGravity(false);
    // The point is 0.5 above the centre, so the torque is (0, 0.5, 0) x (0, 0, 1) = (0.5, 0, 0), a
    // spin about +x. Both velocities are read without a step.
    rb->addForceAtPosition({0, 0, 1}, {0, 20.5f, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
    EXPECT_GT(rb->angularVelocity().x, 1.0f) << "pushed above its centre, it spins forward";
}

TEST_F(PhysicsTest, MaterialsDecideHowFarThingsSlideAndHowHighTheyBounce) {
    // The same material goes on the floor, the slider and the ball, so the result does not hinge
    // on how two different ones are combined.
    struct Case {
        float friction, bounciness;
        bool slides, bounces;
    } cases[] = {{0.0f, 0.0f, true, false}, {1.0f, 0.0f, false, false}, {0.5f, 0.9f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.friction) + " / " + std::to_string(c.bounciness));
        Scene s;
        PhysicsWorld w(s);
        s.addSystem(&w);
        PhysicsMaterial m{c.friction, c.bounciness};
        SceneObject& g = s.createObject("Floor");
        g.transform().setPosition({0, -0.5f, 0});
        auto& gc = g.addComponent<BoxCollider>();
        gc.setSize({100, 1, 100});
        gc.setMaterial(m);
        SceneObject& slider = s.createObject("Slider");
        slider.transform().setPosition({0, 0.5f, 0});
        slider.addComponent<BoxCollider>().setMaterial(m);
        slider.addComponent<Rigidbody>().setVelocity({5, 0, 0});
        SceneObject& ball = s.createObject("Ball");
        // Ten metres to the side in z, out of the slider's way along x.
        ball.transform().setPosition({0, 3, 10});
        auto& bc = ball.addComponent<SphereCollider>();
        bc.setRadius(0.5f);
        bc.setMaterial(m);
        ball.addComponent<Rigidbody>();
        // Highest point reached after first touching down. Until landed is set the samples are
        // ignored, or the starting height of 3 would pass for a bounce.
        float peakAfterBounce = 0.0f;
        bool landed = false;
        // Two seconds: at 5 m/s a slider without friction covers 10 m, well past the 8 m limit.
        for (int i = 0; i < 100; ++i) {
            s.runFrame(Time::kFixedDeltaTime);
            const float y = ball.transform().position().y;
            // The ball rests with its centre at 0.5, so below 0.6 counts as landed, and the flag
            // stays set afterwards.
            landed = landed || y < 0.6f;
            if (landed) peakAfterBounce = std::max(peakAfterBounce, y);
        }
        EXPECT_EQ(slider.transform().position().x > 8.0f, c.slides) << slider.transform().position().x;
        EXPECT_EQ(peakAfterBounce > 1.5f, c.bounces) << peakAfterBounce;
    }
}

TEST_F(PhysicsTest, FreezeConstraintsHoldEachAxis) {
    // The index is the meaning: 0 to 2 lock position along x, y, z and 3 to 5 lock rotation about
    // them.
    const uint32_t flags[] = {FreezePositionX, FreezePositionY, FreezePositionZ,
                              FreezeRotationX, FreezeRotationY, FreezeRotationZ};
    for (int axis = 0; axis < 6; ++axis) {
        SceneObject& b = box("Frozen" + std::to_string(axis), {float(axis) * 5.0f, 10, 0});
        auto* rb = b.getComponent<Rigidbody>();
        rb->setConstraints(flags[axis]);
        const glm::vec3 start = b.transform().position();
        // Every component is non-zero, so each free axis has something to show and only the locked
        // one may stay still.
        rb->addForce({3, 4, 5}, ForceMode::VelocityChange);
        rb->addTorque({2, 3, 4}, ForceMode::VelocityChange);
        // Half a second: x gains 1.5 m and z 2.5 m, while y gains 2.0 m less what gravity takes
        // back. A weaker push or a longer run could bring y under the 0.5 bound below.
        steps(25);
        const glm::vec3 moved = b.transform().position() - start;
        const glm::vec3 spin = rb->angularVelocity();
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("constraint " + std::to_string(axis) + " axis " + std::to_string(k));
            // A position lock is judged by distance moved, a rotation lock by the spin that
            // remains. The other three axes are not looked at.
            if (axis < 3) {
                if (k == axis)
                    EXPECT_NEAR(moved[k], 0.0f, 1e-4f);
                else
                    EXPECT_GT(std::abs(moved[k]), 0.5f);
            } else {
                // Maps 3, 4, 5 back to components x, y, z.
                if (k == axis - 3)
                    EXPECT_NEAR(spin[k], 0.0f, 1e-4f);
                else
                    EXPECT_GT(std::abs(spin[k]), 0.5f);
            }
        }
    }
    SceneObject& all = box("FrozenAll", {50, 10, 0});
    auto* rb = all.getComponent<Rigidbody>();
    rb->setConstraints(FreezeAll);
    rb->addForce({3, 4, 5}, ForceMode::VelocityChange);
    steps(10);
    EXPECT_NEAR(glm::length(all.transform().position() - glm::vec3(50, 10, 0)), 0.0f, 1e-4f);
    rb->setConstraints(ConstraintsNone);
    // Ending below 9.9 also shows that the upward 4 m/s given while frozen was not stored up for
    // the release.
    steps(10);
    EXPECT_LT(all.transform().position().y, 9.9f) << "released at once, gravity acts again";
}

TEST_F(PhysicsTest, FastSphereStopsAtAThinWallOnlyWithContinuousDetection) {
    // Both modes run the same shot, each in a fresh world.
    for (auto mode : {CollisionDetectionMode::Continuous, CollisionDetectionMode::Discrete}) {
        Scene s;
        PhysicsWorld w(s);
        s.addSystem(&w);
        SceneObject& wall = s.createObject("ThinWall");
        wall.transform().setPosition({5, 0, 0});
        wall.addComponent<BoxCollider>().setSize({0.05f, 4, 4});
        SceneObject& ball = s.createObject("Bullet");
        ball.addComponent<SphereCollider>().setRadius(0.1f);
        auto& rb = ball.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setCollisionDetectionMode(mode);
        // 150 m/s is 3 m a step, so the centre goes 0, 3, 6 while the wall spans only 4.975 to
        // 5.025. No discrete position touches it, which is what makes the two modes differ.
        rb.setVelocity({150, 0, 0});
        for (int i = 0; i < 10; ++i) s.runFrame(Time::kFixedDeltaTime);
        if (mode == CollisionDetectionMode::Continuous)
            EXPECT_LT(ball.transform().position().x, 5.0f) << "stopped at the wall";
        else
            EXPECT_GT(ball.transform().position().x, 5.0f) << "a 3 m step jumps the wall without it";
    }
}

TEST_F(PhysicsTest, RunTimeSwitchesTakeEffectAtOnce) {
    ground();
    SceneObject& b = box("Switcher", {0, 5, 0});
    auto* rb = b.getComponent<Rigidbody>();
    steps(10);
    EXPECT_LT(rb->velocity().y, -1.0f);
    // Going kinematic must clear the falling speed at once, as the next line checks before any
    // step.
    rb->setKinematic(true);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    // Compared as equal floats later, since a kinematic body that nobody moves must not drift at
    // all.
    const float heldAt = b.transform().position().y;
    steps(10);
    EXPECT_FLOAT_EQ(b.transform().position().y, heldAt) << "kinematic: gravity no longer acts";
    rb->setKinematic(false);
    steps(80);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f) << "dynamic again: falls and lands";
    rb->setDetectCollisions(false);
    steps(30);
    EXPECT_LT(b.transform().position().y, -0.5f) << "without collision detection it falls through";
    // The box is below the ground's surface here. It is moved above it before the next step, so
    // collisions resume from a place where it can land.
    rb->setDetectCollisions(true);
    b.transform().setPosition({3, 2, 0});
    steps(100);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f) << "a teleport by transform is picked up";
    EXPECT_NEAR(b.transform().position().x, 3.0f, 0.05f);
}

// Pop-in effects grow objects from scale 0 and worn boulders shrink: shapes follow the scale.
TEST_F(PhysicsTest, ShapesFollowScaleChanges) {
    ground();
    SceneObject& popper = box("Popper", {0, 0.5f, 5}, glm::vec3(1), false);
    // Set before the first query, so the collider begins without any extent.
    popper.transform().setLocalScale(glm::vec3(0.0f));
    RaycastHit hit;
    EXPECT_FALSE(world.raycast({0, 0.5f, 0}, {0, 0, 1}, 10.0f, hit)) << "nothing to hit at scale 0";
    // No step runs between the scale changes and the rays, so a query has to pick up the new scale
    // itself. The unit box at z = 5 has a half depth of 0.25 at scale 0.5, hit at 4.75, and of 1
    // at scale 2, hit at 4.0.
    popper.transform().setLocalScale(glm::vec3(0.5f));
    ASSERT_TRUE(world.raycast({0, 0.5f, 0}, {0, 0, 1}, 10.0f, hit)) << "joins as soon as it has a size";
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    popper.transform().setLocalScale(glm::vec3(2.0f));
    ASSERT_TRUE(world.raycast({0, 0.5f, 0}, {0, 0, 1}, 10.0f, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f) << "and grows with it";
    EXPECT_FALSE(logged("Popper", "size")) << "a zero scale is no set-up fault";

    SceneObject& boulder = sphere("Boulder", {3, 1, 0}, 0.5f);
    steps(60);
    EXPECT_NEAR(boulder.transform().position().y, 0.5f, 0.02f);
    // Shrinks about its centre at 0.5, which leaves the new 0.25 radius hanging above the ground.
    // The boulder has to notice and fall the rest, even if it had come to rest.
    boulder.transform().setLocalScale(glm::vec3(0.5f));
    steps(60);
    EXPECT_NEAR(boulder.transform().position().y, 0.25f, 0.02f) << "the worn boulder settles lower";
}

TEST_F(PhysicsTest, BadValuesAreReportedOnceAndIgnored) {
    ground();
    steps(1);
    // Taken after a step, so the ground is already counted.
    const int before = world.objectCount();
    box("FlatCrate", {0, 2, 0}, {1, 0, 1}, false);
    SceneObject& mesh = scene.createObject("SkewerMesh");
    // All three points lie on one line, so the triangle has no area.
    const glm::vec3 line[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    const uint32_t tri[] = {0, 1, 2};
    mesh.addComponent<MeshCollider>().setMesh(line, tri);
    SceneObject& b = box("NanCrate", {3, 2, 0});
    auto* rb = b.getComponent<Rigidbody>();
    steps(2);
    EXPECT_EQ(world.objectCount(), before + 1) << "only the valid crate joined";
    EXPECT_TRUE(logged("FlatCrate", "BoxCollider.size"));
    EXPECT_TRUE(logged("SkewerMesh", "MeshCollider.mesh"));

    // Taken after the two set-up reports, so only what the calls below add is compared.
    const size_t lines = logLines.size();
    // Six bad calls lead to four lines: the two addForce calls share one, though one is NaN and
    // the other infinite, and the 100 steps after them must not repeat any.
    rb->addForce({NAN, 0, 0});
    rb->addForce({0, INFINITY, 0}, ForceMode::Impulse);
    rb->setVelocity({NAN, NAN, NAN});
    rb->addExplosionForce(NAN, {0, 0, 0}, 5.0f);
    rb->movePosition({NAN, 0, 0});
    b.transform().setPosition({NAN, 1, 1});
    steps(100);
    EXPECT_TRUE(logged("NanCrate", "Rigidbody.addForce"));
    EXPECT_TRUE(logged("NanCrate", "Rigidbody.velocity"));
    EXPECT_TRUE(logged("NanCrate", "Rigidbody.movePosition"));
    EXPECT_EQ(logLines.size(), lines + 4) << "one line per field, not per call";
    // Also catches a NaN that got into the body, since a comparison with NaN fails.
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f) << "the crate still fell and landed";
    EXPECT_NEAR(b.transform().position().x, 3.0f, 0.01f);
}

} // namespace
} // namespace tp::test

namespace tp::test {

// A dynamic body driven by movePosition (the player's run) stops at a thin wall instead of being
// placed through it, and slides along it when the move meets it at an angle.
TEST_F(PhysicsTest, MovePositionOfADynamicBodyStopsAtWallsAndSlidesAlongThem) {
    ground();
    // The wall spans z 4.95 to 5.05, thinner than one 0.3 m move. A runner of radius 0.4 touches
    // it with its centre at 4.55, between the two bounds checked below.
    box("Wall", {0, 1, 5}, {20, 2, 0.1f}, false);
    SceneObject& runner = sphere("Runner", {0, 0.5f, 0}, 0.4f);
    Rigidbody& rb = *runner.getComponent<Rigidbody>();
    // Keeps the sphere from rolling, so its travel comes from the moves.
    rb.setConstraints(FreezeRotation);
    for (int i = 0; i < 100; ++i) { // 0.3 m a step straight at the wall, 30 m in all
        // Starts from the current position each time, so the part of a move the wall blocks is not
        // carried into the next one.
        rb.movePosition(rb.position() + glm::vec3(0, 0, 0.3f));
        steps(1);
    }
    EXPECT_LT(runner.transform().position().z, 5.0f) << "never placed through the wall";
    EXPECT_GT(runner.transform().position().z, 4.3f) << "stops against it";
    const float xBefore = runner.transform().position().x;
    // Sideways this asks for 20 * 0.2 = 4 m, and more than 3 must survive the contact. The wall
    // reaches x = 10, so the runner does not come to its end.
    for (int i = 0; i < 20; ++i) {
        rb.movePosition(rb.position() + glm::vec3(0.2f, 0, 0.2f));
        steps(1);
    }
    EXPECT_GT(runner.transform().position().x, xBefore + 3.0f) << "slides sideways along the wall";
    EXPECT_LT(runner.transform().position().z, 5.0f);
}

} // namespace tp::test

namespace tp::test {

// Game code places a body (a teleport through its transform) and moves it on in the same step:
// the move starts from the new place, not from where the body stood before.
TEST_F(PhysicsTest, PositionReflectsATransformMoveBeforeTheNextStep) {
    ground();
    SceneObject& runner = sphere("Runner", {0, 0.5f, 0}, 0.4f);
    Rigidbody& rb = *runner.getComponent<Rigidbody>();
    // Lets the body take its first place in the world, so there is an old position that could
    // wrongly be used.
    steps(5);
    runner.transform().setPosition({10, 0.5f, 10});
    // Read before any step: position() has to report the transform's new place already.
    EXPECT_NEAR(rb.position().x, 10.0f, 1e-4);
    // From the new place the goal is z = 10 + 0.2 = 10.2. A stale start would send the runner back
    // to about x = 0, z = 0.2.
    rb.movePosition(rb.position() + glm::vec3(0, 0, 0.2f));
    steps(1);
    EXPECT_NEAR(runner.transform().position().x, 10.0f, 1e-3);
    EXPECT_NEAR(runner.transform().position().z, 10.2f, 1e-2);
}

} // namespace tp::test
