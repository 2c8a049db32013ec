// Kinematic and collision switches made between two steps: a push given right after a switch
// counts, contacts begin and end as the new settings say, and switching back and forth within
// one frame is the same as never switching.
#include "PhysicsFixture.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace tp::test {
namespace {

// A switch sequence applied to a body that starts in `start`, followed at once by an impulse.
struct PushCase {
    const char* name;
    bool startKinematic;
    bool startCollides;
    int flips; // kinematic / collision flips, each a pair of calls ending dynamic and colliding
};

void PrintTo(const PushCase& c, std::ostream* os) {
    *os << c.name;
}

class PushAfterSwitchTest : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

// A loose part that becomes dynamic and is blown away in the same frame flies like a body that
// was dynamic all along.
TEST_P(PushAfterSwitchTest, MovesLikeABodyThatWasAlwaysDynamic) {
    const PushCase& c = GetParam();
    SceneObject& reference = box("Reference", {-20, 5, 0}, glm::vec3(0.5f));
    SceneObject& part = box("Part", {20, 5, 0}, glm::vec3(0.5f));
    auto* ref = reference.getComponent<Rigidbody>();
    auto* rb = part.getComponent<Rigidbody>();
    rb->setKinematic(c.startKinematic);
    rb->setDetectCollisions(c.startCollides);
    steps(3); // dynamic ones fall a little: restart them from rest at the same height
    for (SceneObject* o : {&reference, &part}) {
        o->transform().setPosition({o == &part ? 20.0f : -20.0f, 5, 0});
        o->getComponent<Rigidbody>()->setVelocity(glm::vec3(0.0f));
    }

    for (int i = 0; i < c.flips; ++i) {
        rb->setKinematic(true);
        rb->setDetectCollisions(false);
        rb->setKinematic(false);
        rb->setDetectCollisions(true);
    }
    rb->setKinematic(false);
    rb->setDetectCollisions(true);
    const glm::vec3 push(3, 4, -2), spin(0, 1, 0);
    for (Rigidbody* body : {ref, rb}) {
        body->addForce(push, ForceMode::Impulse);
        body->addTorque(spin, ForceMode::VelocityChange);
    }
    EXPECT_NEAR(glm::length(rb->velocity() - push), 0.0f, 1e-4f) << "the push counts at once";
    steps(5);
    const glm::vec3 moved = part.transform().position() - glm::vec3(20, 5, 0);
    const glm::vec3 refMoved = reference.transform().position() - glm::vec3(-20, 5, 0);
    EXPECT_GT(glm::length(moved), 0.3f);
    EXPECT_NEAR(glm::length(moved - refMoved), 0.0f, 1e-4f) << "same flight, gravity included";
    EXPECT_NEAR(glm::length(rb->velocity() - ref->velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb->angularVelocity() - ref->angularVelocity()), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, PushAfterSwitchTest,
                         ::testing::Values(PushCase{"HiddenPartShown", true, false, 0},
                                           PushCase{"KinematicMadeDynamic", true, true, 0},
                                           PushCase{"CollisionsTurnedOn", false, false, 0},
                                           PushCase{"HiddenPartFlickered", true, false, 2},
                                           PushCase{"DynamicFlickered", false, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BodyBornKinematicFallsOnceMadeDynamic) {
    ground();
    SceneObject& b = box("Held", {0, 4, 0});
    auto* rb = b.getComponent<Rigidbody>();
    rb->setKinematic(true);
    steps(10);
    EXPECT_FLOAT_EQ(b.transform().position().y, 4.0f);
    rb->setKinematic(false);
    steps(5);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 5 * Time::kFixedDeltaTime, 0.05f) << "gravity acts";
    steps(80);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f) << "and it lands";

    rb->setUseGravity(false);
    b.transform().setPosition({0, 4, 0});
    rb->setVelocity(glm::vec3(0.0f));
    steps(10);
    EXPECT_NEAR(b.transform().position().y, 4.0f, 1e-4f) << "floats without gravity";
    rb->setUseGravity(true);
    steps(5);
    EXPECT_LT(rb->velocity().y, -0.5f) << "falls again with gravity back on";
}

// Contacts follow the switches: a body resting on the ground keeps its contact through a
// flicker, loses it when it stops colliding or turns kinematic, and regains it when it is back.
TEST_F(PhysicsTest, ContactsFollowCollisionAndKinematicSwitches) {
    SceneObject& g = ground();
    auto& groundLog = g.addComponent<ContactRecorder>();
    SceneObject& b = box("Sitter", {0, 0.55f, 0});
    auto* rb = b.getComponent<Rigidbody>();
    steps(30);
    ASSERT_EQ(groundLog.count("enter"), 1);

    rb->setDetectCollisions(false);
    rb->setDetectCollisions(true);
    rb->setKinematic(true);
    rb->setKinematic(false);
    steps(30);
    EXPECT_EQ(groundLog.count("exit"), 0) << "a flicker within a frame changes nothing";
    EXPECT_EQ(groundLog.count("enter"), 1);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.03f) << "still resting on the ground";

    rb->setKinematic(true);
    steps(1);
    EXPECT_EQ(groundLog.count("exit"), 1) << "kinematic bodies do not touch static colliders";
    const int stays = groundLog.count("stay");
    steps(10);
    EXPECT_EQ(groundLog.count("stay"), stays);

    rb->setKinematic(false);
    steps(2);
    EXPECT_EQ(groundLog.count("enter"), 2) << "the contact is found again without any move";

    rb->setDetectCollisions(false);
    steps(1);
    EXPECT_EQ(groundLog.count("exit"), 2);
    EXPECT_EQ(groundLog.entries.back().what, "exit");
}

// The parts of a broken object start out overlapping: shown in the same frame, they must touch
// and push one another apart, and land on the ground below them.
TEST_F(PhysicsTest, HiddenPartsShownTogetherCollideWithEachOtherAndTheGround) {
    ground();
    SceneObject& a = box("PartA", {0, 0.5f, 0});
    SceneObject& c = box("PartB", {0.6f, 0.5f, 0});
    auto& log = a.addComponent<ContactRecorder>();
    for (SceneObject* o : {&a, &c}) {
        auto* rb = o->getComponent<Rigidbody>();
        rb->setKinematic(true);
        rb->setDetectCollisions(false);
    }
    steps(10);
    EXPECT_TRUE(log.entries.empty()) << "hidden parts touch nothing";
    for (SceneObject* o : {&a, &c}) {
        auto* rb = o->getComponent<Rigidbody>();
        rb->setKinematic(false);
        rb->setDetectCollisions(true);
    }
    steps(1);
    auto entered = [&log](const char* other) {
        int n = 0;
        for (const auto& e : log.entries) n += e.what == "enter" && e.other == other;
        return n;
    };
    EXPECT_EQ(entered("PartB"), 1) << "touching from the first step on";
    EXPECT_EQ(entered("Ground"), 1);
    float lowest = a.transform().position().y;
    for (int i = 0; i < 60; ++i) {
        steps(1);
        lowest = std::min({lowest, a.transform().position().y, c.transform().position().y});
    }
    EXPECT_GT(lowest, 0.45f) << "held up by the ground throughout";
    EXPECT_GE(c.transform().position().x - a.transform().position().x, 0.95f) << "pushed apart";
    EXPECT_EQ(entered("Ground"), 1) << "one lasting contact";
}

} // namespace
} // namespace tp::test
