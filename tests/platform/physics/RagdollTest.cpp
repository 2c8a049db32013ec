#include "PhysicsFixture.h"

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"

namespace tp::test {
namespace {

// An 11-bone body; every bone's origin is its joint pivot and its collider hangs off it.
struct Ragdoll {
    struct Bone {
        SceneObject* object;
        Rigidbody* body;
        Joint* joint;
        SceneObject* parent;
        glm::vec3 pivotInParent{0.0f};
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1, 0, 0, 0};
    };
    std::vector<Bone> bones;

    Bone& add(Scene& s, const char* name, SceneObject* parent, glm::vec3 at, glm::vec3 size, glm::vec3 centre,
              bool hinge, glm::vec3 axis) {
        SceneObject& o = s.createObject(name, parent);
        o.transform().setLocalPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setCenter(centre);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setConstraints(FreezeAll);
        Joint* j = nullptr;
        if (parent) {
            if (hinge) {
                auto& h = o.addComponent<HingeJoint>();
                h.setLimits(-5.0f, 120.0f);
                j = &h;
            } else {
                auto& cj = o.addComponent<CharacterJoint>();
                cj.setLimits(40.0f, 40.0f, 20.0f);
                j = &cj;
            }
            j->setAxis(axis);
            j->setConnectedBody(parent->getComponent<Rigidbody>());
        }
        bones.push_back({&o, &rb, j, parent});
        return bones.back();
    }

    void build(Scene& s, glm::vec3 at) {
        const glm::vec3 up(0, 1, 0), x(1, 0, 0), z(0, 0, 1);
        SceneObject* hips = add(s, "mixamorig_Hips", nullptr, at, {0.3f, 0.2f, 0.2f}, {}, false, up).object;
        SceneObject* spine =
            add(s, "Spine", hips, {0, 0.1f, 0}, {0.3f, 0.3f, 0.2f}, {0, 0.15f, 0}, false, up).object;
        add(s, "Head", spine, {0, 0.32f, 0}, {0.2f, 0.2f, 0.2f}, {0, 0.11f, 0}, false, up);
        for (float side : {-1.0f, 1.0f}) {
            SceneObject* arm = add(s, side < 0 ? "ArmL" : "ArmR", spine, {0.2f * side, 0.25f, 0},
                                   {0.28f, 0.08f, 0.08f}, {0.15f * side, 0, 0}, false, x * side)
                                   .object;
            add(s, side < 0 ? "ForearmL" : "ForearmR", arm, {0.31f * side, 0, 0}, {0.28f, 0.07f, 0.07f},
                {0.15f * side, 0, 0}, true, z);
            SceneObject* thigh = add(s, side < 0 ? "ThighL" : "ThighR", hips, {0.1f * side, -0.1f, 0},
                                     {0.12f, 0.38f, 0.12f}, {0, -0.2f, 0}, false, -up)
                                     .object;
            add(s, side < 0 ? "ShinL" : "ShinR", thigh, {0, -0.41f, 0}, {0.1f, 0.38f, 0.1f}, {0, -0.2f, 0},
                true, x);
        }
        for (Bone& b : bones) {
            b.restPosition = b.object->transform().localPosition();
            b.restRotation = b.object->transform().localRotation();
        }
    }
    void recordPivots() {
        for (Bone& b : bones)
            if (b.parent)
                b.pivotInParent =
                    b.parent->transform().inverseTransformPoint(b.object->transform().position());
    }
    float worstJointGap() const {
        float worst = 0.0f;
        for (const Bone& b : bones) {
            if (!b.parent) continue;
            const glm::vec3 fromParent = b.parent->transform().transformPoint(b.pivotInParent);
            worst = std::max(worst, glm::length(fromParent - b.object->transform().position()));
        }
        return worst;
    }
    void setFree(bool free) {
        for (Bone& b : bones) {
            b.body->setConstraints(free ? ConstraintsNone : FreezeAll);
            b.body->setKinematic(!free);
        }
    }
};

TEST_F(PhysicsTest, RagdollGoesFromAnimatedToFreeAndBack) {
    ground();
    Ragdoll doll;
    doll.build(scene, {0, 1.0f, 0});
    SceneObject* hips = doll.bones[0].object;
    steps(5);
    EXPECT_EQ(world.jointCount(), 10);
    // Animated: the bones go where the animation puts them and gravity does nothing.
    hips->transform().setPosition({0.5f, 1.0f, 0});
    steps(20);
    EXPECT_NEAR(hips->transform().position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(hips->transform().position().y, 1.0f, 1e-5f);
    EXPECT_EQ(world.activeBodyCount(), 0);

    doll.recordPivots();
    doll.setFree(true);
    doll.bones[2].body->addForce({0, 0, 3}, ForceMode::VelocityChange); // tip the head over
    steps(150);
    const float hipsY = hips->transform().position().y;
    EXPECT_LT(hipsY, 0.5f) << "collapsed";
    EXPECT_GT(hipsY, 0.0f) << "on the ground, not through it";
    for (auto& b : doll.bones) EXPECT_GT(b.object->transform().position().y, -0.05f) << b.object->name();
    EXPECT_LT(doll.worstJointGap(), 0.05f) << "the joints held the bones together";

    // Back to animated: the pose the animation sets is where the bones stay.
    doll.setFree(false);
    for (auto& b : doll.bones) {
        b.object->transform().setLocalPosition(b.restPosition);
        b.object->transform().setLocalRotation(b.restRotation);
    }
    hips->transform().setPosition({0, 1.0f, 0});
    steps(20);
    EXPECT_NEAR(hips->transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(doll.bones[2].object->transform().position().y, 1.42f, 1e-4f) << "head back on top";
    EXPECT_EQ(world.jointCount(), 10);
}

} // namespace
} // namespace tp::test
