#include "PhysicsFixture.h"
#include "Ragdoll.h"

namespace tp::test {
namespace {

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
