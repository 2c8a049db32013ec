/*
 * Checks clips at two levels: AnimationClip::sample() and length() on bare key lists, then whole
 * clips played by LegacyAnimation on a small object tree. In the second group a clip is added by
 * name, play() starts it and run() advances it, after which the tests read transforms, element
 * fields and event counts. Bad times, missing targets and a child destroyed during play are
 * covered too.
 */
#include "AnimationFixture.h"
#include "platform/animation/LegacyAnimation.h"

#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace tp::test {
namespace {

using V = glm::vec3;

struct SampleCase {
    Interpolation mode;
    float t;
    float expected;
};

TEST(AnimationClipSample, InterpolationModesAndClampingAtTheEnds) {
    const std::vector<Keyframe<float>> keys{{1.0f, 10.0f}, {2.0f, 20.0f}, {4.0f, 0.0f}};
    // Linear at 3.0 is half-way from 20 to 0, hence 10. Smooth at 1.25 is a quarter of the way:
    // 0.25² x (3 - 2 x 0.25) = 0.15625, hence 10 + 10 x 0.15625 = 11.5625. Step holds a key until
    // the next one's time is reached, so 1.99 still gives 10 and 2.0 gives 20. Times outside 1..4
    // take the nearer end key.
    const SampleCase cases[] = {
        {Interpolation::Linear, 0.0f, 10.0f},     {Interpolation::Linear, 1.5f, 15.0f},
        {Interpolation::Linear, 3.0f, 10.0f},     {Interpolation::Linear, 9.0f, 0.0f},
        {Interpolation::Smooth, 1.25f, 11.5625f}, {Interpolation::Smooth, 1.5f, 15.0f},
        {Interpolation::Step, 1.99f, 10.0f},      {Interpolation::Step, 2.0f, 20.0f},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(AnimationClip::sample(keys, c.t, c.mode), c.expected, 1e-4f);
    }
}

// Any time at all stays inside the key list: one that is not a number, infinite or huge lands
// on an end key (a NaN time once searched before the first key).
TEST(AnimationClipSample, AnyTimeLandsOnAKey) {
    const std::vector<Keyframe<float>> keys{{1.0f, 10.0f}, {2.0f, 20.0f}, {4.0f, 0.0f}};
    const std::vector<Keyframe<bool>> flags{{1.0f, true}, {2.0f, false}};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float t;
        float expected;
        bool flag;
    } cases[] = {{nan, 10.0f, true}, {-inf, 10.0f, true}, {inf, 0.0f, false}, {3e38f, 0.0f, false}, {-3e38f, 10.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        // Compared exactly, since an end key's value must come back without any interpolation
        // error. NaN counts as lying before the first key.
        for (Interpolation mode : {Interpolation::Linear, Interpolation::Smooth, Interpolation::Step})
            EXPECT_EQ(AnimationClip::sample(keys, c.t, mode), c.expected);
        EXPECT_EQ(AnimationClip::sample(flags, c.t), c.flag);
    }
}

TEST(AnimationClipSample, LengthFollowsTheLastKeyOrEventUnlessSet) {
    AnimationClip c("c");
    // The event at 0.8 lies beyond the last key at 0.5, so it decides the length.
    c.position("", {{0.5f, V(0)}, {0.2f, V(1)}}).event(0.8f, "x");
    EXPECT_FLOAT_EQ(c.length(), 0.8f);
    EXPECT_FLOAT_EQ(c.transformTracks()[0].keys[0].time, 0.2f); // keys sorted on insertion
    c.setLength(2.0f);
    EXPECT_FLOAT_EQ(c.length(), 2.0f);
}

// The tree is worm > body > head, with crater beside body. Track paths start below the animated
// root, so head is "body/head" and the empty path is the root itself. Root and head both carry an
// element, which lets a test tell which of them received an event.
class LegacyTest : public AnimationFixture {
  protected:
    SceneObject& root = scene.createObject("worm");
    SceneObject& body = scene.createObject("body", &root);
    SceneObject& head = scene.createObject("head", &body);
    SceneObject& crater = scene.createObject("crater", &root);
    TestElement& headElement = head.addComponent<TestElement>();
    TestElement& rootElement = root.addComponent<TestElement>();
    LegacyAnimation& anim = root.addComponent<LegacyAnimation>();
};

TEST_F(LegacyTest, TracksReachChildrenByPathAndEventsReachTheAnimatedObject) {
    auto attack = std::make_shared<AnimationClip>("attack");
    attack->position("body", {{0.0f, V(0)}, {1.0f, V(0, 4, 0)}})
        .rotation("body/head", {{0.0f, V(0)}, {1.0f, V(0, 360, 0)}})
        .scale("body/head", {{0.0f, V(1)}, {1.0f, V(2)}})
        .floatProperty("body/head", "fillAmount", {{0.0f, 0.0f}, {1.0f, 1.0f}})
        .color("body/head", "color", {{0.0f, glm::vec4(1)}, {1.0f, glm::vec4(0, 0, 1, 0.5f)}})
        .active("crater", {{0.0f, false}, {0.4f, true}, {0.8f, false}})
        .event(0.6f, "ping");
    anim.addClip(attack);
    ASSERT_TRUE(anim.play("attack"));

    // Half-way through, y is 2, the scale 1.5, the fill 0.5, and the tint's alpha 0.75, between 1
    // and 0.5. The crater's key at 0.4 holds until 0.8, and the event at 0.6 is still to come.
    run(0.1f, 5); // t = 0.5
    EXPECT_NEAR(body.transform().localPosition().y, 2.0f, 1e-4f);
    // Euler keys interpolate per axis: half of a full turn is 180 degrees, not "no turn".
    const glm::vec3 fwd = head.transform().localRotation() * V(0, 0, 1);
    // A half turn about y takes +z to -z. Blending the end rotations as quaternions would leave
    // +1, because 0 and 360 degrees are the same orientation.
    EXPECT_NEAR(fwd.z, -1.0f, 1e-3f);
    EXPECT_NEAR(head.transform().localScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(headElement.fill, 0.5f, 1e-4f);
    EXPECT_NEAR(headElement.tint.w, 0.75f, 1e-4f);
    EXPECT_TRUE(crater.activeSelf());
    EXPECT_EQ(rootElement.calls["ping"], 0);
    EXPECT_TRUE(anim.isPlaying("attack"));

    run(0.1f, 6); // past the end: last pose held, clip stopped
    EXPECT_FALSE(crater.activeSelf());
    EXPECT_EQ(rootElement.calls["ping"], 1);
    EXPECT_EQ(headElement.calls["ping"], 0); // events go to the animated object, not children
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_NEAR(body.transform().localPosition().y, 4.0f, 1e-4f);
}

TEST_F(LegacyTest, PlayRestartsStopsTheOtherClipAndLoopsUntilStopped) {
    auto up = std::make_shared<AnimationClip>("up");
    up->position("", {{0.0f, V(0)}, {1.0f, V(0, 1, 0)}});
    auto side = std::make_shared<AnimationClip>("side");
    // Animates the body only, so nothing overwrites the height at which "up" leaves the root.
    side->position("body", {{0.0f, V(0)}, {0.5f, V(1, 0, 0)}}).event(0.25f, "ping");
    anim.addClip(up).addClip(side, true);

    anim.play("up");
    run(0.1f, 4);
    anim.play("side");
    run(0.1f, 23); // 2.3 s of a 0.5 s loop: passes at 0.25, 0.75, ... 2.25
    EXPECT_NEAR(root.transform().localPosition().y, 0.4f, 1e-4f); // "up" stopped where it was
    EXPECT_TRUE(anim.isPlaying("side"));
    EXPECT_EQ(rootElement.calls["ping"], 5);
    anim.stop();
    // Another 0.5 s is a whole loop, so a clip still running would have fired a sixth time.
    run(0.1f, 5);
    EXPECT_EQ(rootElement.calls["ping"], 5);
}

TEST_F(LegacyTest, MissingTargetsAreReportedOnceAndTheRestOfTheClipPlays) {
    auto clip = std::make_shared<AnimationClip>("partial");
    // The two bad tracks come before the good one: if binding gave up at the first failure, the
    // body would never move.
    clip->position("nobody", {{0.0f, V(0)}, {1.0f, V(1)}})
        .floatProperty("", "glow", {{0.0f, 0.0f}, {1.0f, 1.0f}})
        .position("body", {{0.0f, V(0)}, {1.0f, V(0, 0, 8)}});
    anim.addClip(clip);
    EXPECT_FALSE(anim.play("nothing"));
    anim.play("partial");
    // Four frames reach 1.0 s, where the body's z is 8, and give the missing targets several
    // chances to be logged again.
    run(0.25f, 4);
    EXPECT_EQ(logCount("clip 'partial' on 'worm' finds no child 'nobody'"), 1);
    EXPECT_EQ(logCount("clip 'partial' on 'worm' finds no property 'glow'"), 1);
    EXPECT_EQ(logCount("Animation on 'worm': no clip 'nothing'"), 1);
    EXPECT_NEAR(body.transform().localPosition().z, 8.0f, 1e-4f);
}

TEST_F(LegacyTest, DestroyedChildIsSkippedNotWrittenThrough) {
    auto clip = std::make_shared<AnimationClip>("grow");
    clip->floatProperty("body/head", "alpha", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    anim.addClip(clip, true);
    anim.play("grow");
    // Playing first lets the track find the head's alpha before the head goes away.
    run(0.1f, 2);
    scene.destroy(head);
    run(0.1f, 5); // would write into a freed component without the handle check
    EXPECT_EQ(body.children().size(), 0u);
}

} // namespace
} // namespace tp::test
