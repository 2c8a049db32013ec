#include "PhysicsFixture.h"
#include "Ragdoll.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <initializer_list>

#include "AllocationCount.h"

namespace tp::test {
namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class ScaleTest : public PhysicsTest {
  protected:
    BulletAllocationsCounted counted_;

    // The game's pop-in: nothing for a while, then back to full size over 0.4 s, a step a frame.
    void popIn(std::initializer_list<Transform*> objects) {
        for (Transform* t : objects) t->setLocalScale(glm::vec3(0.0f));
        steps(10);
        for (float s = 0.0f; s < 0.4f; s += Time::kFixedDeltaTime) {
            for (Transform* t : objects) t->setLocalScale(glm::vec3(s / 0.4f));
            steps(1);
        }
        for (Transform* t : objects) t->setLocalScale(glm::vec3(1.0f));
        steps(1);
    }
    float rayDown(glm::vec3 from) {
        RaycastHit hit;
        return world.raycast(from, {0, -1, 0}, 10.0f, hit) ? hit.distance : -1.0f;
    }
    float raySideways(glm::vec3 from, glm::vec3 dir = {1, 0, 0}) {
        RaycastHit hit;
        return world.raycast(from, dir, 10.0f, hit) ? hit.distance : -1.0f;
    }
};

// A person standing up again pops in with every bone: once warm, the whole effect allocates
// nothing, and the bodies end as they were (same hits, same contacts as an unscaled twin).
TEST_F(ScaleTest, PopInAllocatesNothingAndEndsAsAnUnscaledTwin) {
    ground();
    SceneObject& popper = box("Popper", {0, 0.5f, 0});
    SceneObject& twin = box("Twin", {3, 0.5f, 0});
    for (SceneObject* o : {&popper, &twin}) o->getComponent<Rigidbody>()->setKinematic(true);
    Ragdoll doll;
    doll.build(scene, {-3, 1.0f, 0});
    Transform* hips = &doll.bones[0].object->transform();
    steps(2);
    const int objects = world.objectCount();
    popIn({&popper.transform(), hips}); // warms the pair cache and the contact pools
    const long before = allocations();
    popIn({&popper.transform(), hips});
    EXPECT_EQ(allocations() - before, 0);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(world.jointCount(), 10) << "the joints were kept";

    for (float x : {0.0f, 0.3f, -0.45f}) {
        EXPECT_NEAR(rayDown({x, 3, 0.2f}), rayDown({x + 3, 3, 0.2f}), 1e-5f) << x;
        EXPECT_NEAR(rayDown({x, 3, 0.2f}), 2.0f, 1e-4f) << x;
    }
    EXPECT_NEAR(raySideways({-2, 0.5f, 0}), 1.5f, 1e-4f);
    EXPECT_NEAR(rayDown({-3, 3, 0}), rayDown({-3, 3, 0}), 1e-5f);
    EXPECT_NEAR(doll.bones[2].object->transform().position().y, 1.42f, 1e-4f) << "head back on top";
    EXPECT_NEAR(rayDown({-3, 3, 0}), 3.0f - 1.63f, 1e-3f) << "the head's top, where it was built";

    // A ball dropped on each box lands on the same height and touches it.
    SceneObject& onPopper = sphere("OnPopper", {0, 2, 0}, 0.25f);
    SceneObject& onTwin = sphere("OnTwin", {3, 2, 0}, 0.25f);
    auto& recorder = onPopper.addComponent<ContactRecorder>();
    steps(90);
    EXPECT_NEAR(onPopper.transform().position().y, onTwin.transform().position().y, 1e-3f);
    EXPECT_NEAR(onPopper.transform().position().y, 1.25f, 0.02f);
    const ContactRecorder::Entry* enter = recorder.first("enter");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->other, "Popper");
}

// At scale 0 a body is tiny for the world, never degenerate: nothing becomes NaN, and a ball
// that rested on it is not held up by the contact points of its full size.
TEST_F(ScaleTest, ScaledToNothingIsATinyBody) {
    ground();
    SceneObject& table = box("Table", {0, 0.5f, 0});
    table.getComponent<Rigidbody>()->setKinematic(true);
    SceneObject& ball = sphere("Ball", {0, 1.25f, 0.3f}, 0.25f);
    steps(30);
    ASSERT_NEAR(ball.transform().position().y, 1.25f, 0.02f);
    table.transform().setLocalScale(glm::vec3(0.0f));
    steps(60);
    EXPECT_TRUE(finite(table.transform().position()));
    EXPECT_TRUE(finite(table.getComponent<Rigidbody>()->worldCenterOfMass()));
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "fell to the ground";
    EXPECT_NEAR(raySideways({-2, 0.5f, 0}), 2.0f, 1e-3f) << "a millimetre of table";
    EXPECT_LT(raySideways({-2, 0.5f, 0}), 2.0f);
    EXPECT_LT(raySideways({-2, 0.55f, 0}), 0.0f) << "nothing more (rays are only good to a centimetre)";
    table.transform().setLocalScale(glm::vec3(1.0f));
    steps(1);
    EXPECT_NEAR(raySideways({-2, 0.5f, 0}), 1.5f, 1e-4f) << "full size again";
}

// A box shrunk below its rounding margin stays a solid box: a ball rests on a flat tile that
// was a slab, as on one built that size.
TEST_F(ScaleTest, ShrunkBoxStaysSolid) {
    for (float x : {0.0f, 3.0f}) {
        SceneObject& tile = box(x == 0.0f ? "Shrunk" : "Built", {x, 0.5f, 0}, {4, 1, 4}, false);
        if (x != 0.0f) tile.transform().setLocalScale(glm::vec3(0.05f));
    }
    steps(1);
    scene.findByName("Shrunk")->transform().setLocalScale(glm::vec3(0.05f));
    SceneObject& a = sphere("OnShrunk", {0.07f, 0.7f, 0.05f}, 0.05f);
    SceneObject& b = sphere("OnBuilt", {3.07f, 0.7f, 0.05f}, 0.05f);
    steps(100);
    EXPECT_NEAR(a.transform().position().y, 0.575f, 0.005f);
    EXPECT_LT(glm::length(a.transform().position() - b.transform().position() + glm::vec3(3, 0, 0)), 1e-3f);
}

// A dynamic body scaled up keeps moving as it was and collides at its new size; a non-uniform
// scale builds new shapes, from which uniform changes scale again.
TEST_F(ScaleTest, DynamicBodiesCollideAtTheirNewSize) {
    struct Case {
        const char* name;
        glm::vec3 scale;
        float halfWidth, halfHeight; // of the scaled 1 m box
    };
    const Case cases[] = {
        {"Doubled", glm::vec3(2.0f), 1.0f, 1.0f},
        {"Halved", glm::vec3(0.5f), 0.25f, 0.25f},
        {"Stretched", {2.0f, 1.0f, 1.0f}, 1.0f, 0.5f},
        {"Flattened", {1.0f, 0.5f, 1.0f}, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        PhysicsWorld w{s};
        s.addSystem(&w);
        SceneObject& g = s.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>().setSize({40, 1, 40});
        SceneObject& o = s.createObject(c.name);
        o.transform().setPosition({0, 3, 0});
        o.addComponent<BoxCollider>().setSize(glm::vec3(1));
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setVelocity({0.5f, 0, 0});
        SceneObject& twin = s.createObject("Twin"); // built at the new size
        twin.transform().setPosition({10, 3, 10});
        twin.transform().setLocalScale(c.scale);
        twin.addComponent<BoxCollider>().setSize(glm::vec3(1));
        auto& twinBody = twin.addComponent<Rigidbody>();
        twinBody.setUseGravity(false);
        for (int i = 0; i < 10; ++i) s.runFrame(Time::kFixedDeltaTime);
        o.transform().setLocalScale(c.scale);
        for (int i = 0; i < 10; ++i) s.runFrame(Time::kFixedDeltaTime);
        EXPECT_NEAR(rb.velocity().x, 0.5f, 1e-4f) << "kept its velocity";
        // Its mass is spread over its new size: a twist turns it as it turns the twin.
        for (Rigidbody* b : {&rb, &twinBody}) b->addTorque({0.1f, 0.2f, 0.3f}, ForceMode::Impulse);
        s.runFrame(Time::kFixedDeltaTime);
        EXPECT_LT(glm::length(rb.angularVelocity() - twinBody.angularVelocity()),
                  1e-3f * glm::length(twinBody.angularVelocity()));
        rb.setAngularVelocity(glm::vec3(0.0f));
        o.transform().setRotation(glm::quat(1, 0, 0, 0));
        const glm::vec3 at = o.transform().position();
        RaycastHit hit;
        ASSERT_TRUE(w.raycast(at + glm::vec3(-5, 0, 0), {1, 0, 0}, 10.0f, hit));
        EXPECT_NEAR(hit.distance, 5.0f - c.halfWidth, 2e-3f);
        rb.setVelocity(glm::vec3(0.0f));
        rb.setUseGravity(true);
        for (int i = 0; i < 150; ++i) s.runFrame(Time::kFixedDeltaTime);
        EXPECT_NEAR(o.transform().position().y, c.halfHeight, 0.02f) << "rests on its new size";
        // Twice the scale it now has.
        o.transform().setLocalScale(2.0f * c.scale);
        for (int i = 0; i < 150; ++i) s.runFrame(Time::kFixedDeltaTime);
        EXPECT_NEAR(o.transform().position().y, 2.0f * c.halfHeight, 0.02f) << "and on twice that";
    }
}

// A body of several colliders with its centre of mass off its origin stays where it is when it
// shrinks, and its parts are where a body built at that size has them.
TEST_F(ScaleTest, CompoundBodyKeepsItsPoseAndPartsWhenScaled) {
    const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    auto dumbbell = [&](const char* name, glm::vec3 at) -> SceneObject& {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        o.transform().setRotation(turn);
        SceneObject& ball = scene.createObject("Ball", &o);
        ball.transform().setLocalPosition({1, 0, 0});
        ball.addComponent<SphereCollider>().setRadius(0.5f);
        SceneObject& block = scene.createObject("Block", &o);
        block.transform().setLocalPosition({-0.5f, 0.25f, 0});
        block.transform().setLocalRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
        block.addComponent<BoxCollider>().setSize({0.4f, 0.4f, 0.4f});
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        return o;
    };
    SceneObject& shrunk = dumbbell("Shrunk", {0, 2, 0});
    SceneObject& built = dumbbell("Built", {0, 2, 6});
    built.transform().setLocalScale(glm::vec3(0.5f));
    steps(5);
    const glm::vec3 com = shrunk.getComponent<Rigidbody>()->worldCenterOfMass();
    shrunk.transform().setLocalScale(glm::vec3(0.5f));
    steps(30);
    EXPECT_LT(glm::length(shrunk.transform().position() - glm::vec3(0, 2, 0)), 1e-4f) << "no jump";
    EXPECT_GT(std::abs(glm::dot(shrunk.transform().rotation(), turn)), 0.99999f);
    const glm::vec3 newCom = shrunk.getComponent<Rigidbody>()->worldCenterOfMass();
    EXPECT_NEAR(glm::length(newCom - glm::vec3(0, 2, 0)), 0.5f * glm::length(com - glm::vec3(0, 2, 0)), 1e-4f);
    EXPECT_LT(glm::length(shrunk.getComponent<Rigidbody>()->velocity()), 1e-4f);
    for (float x : {0.5f, 0.4f, -0.25f, -0.3f}) {
        const glm::vec3 p = turn * glm::vec3(x, 0, 0.05f);
        EXPECT_NEAR(rayDown(glm::vec3(0, 4, 0) + p), rayDown(glm::vec3(0, 4, 6) + p), 1e-4f) << x;
    }
    EXPECT_NEAR(rayDown(glm::vec3(0, 4, 0) + turn * glm::vec3(0.5f, 0, 0)), 2.0f - 0.25f, 1e-4f);
}

// A ragdoll shrunk in place and let go holds together at its new size: the joints' anchors
// shrank with the bones.
TEST_F(ScaleTest, ShrunkRagdollHoldsTogether) {
    ground();
    Ragdoll doll;
    doll.build(scene, {0, 1.0f, 0});
    steps(5);
    doll.bones[0].object->transform().setLocalScale(glm::vec3(0.5f));
    steps(5);
    ASSERT_EQ(world.jointCount(), 10);
    doll.recordPivots();
    doll.setFree(true);
    doll.bones[2].body->addForce({0, 0, 1.5f}, ForceMode::VelocityChange);
    steps(150);
    EXPECT_LT(doll.worstJointGap(), 0.025f);
    for (auto& b : doll.bones) EXPECT_GT(b.object->transform().position().y, -0.03f) << b.object->name();
}

} // namespace
} // namespace tp::test
