/*
 * Pins down the bounds and repeatability of the random generator, then the clamping, angle and
 * rotation rules of the math helpers. The Random tests draw from one shared sequence, so each
 * seeds it first and does not depend on what ran before. The MathUtil tests need no set-up and
 * give their angles in degrees.
 */
#include "platform/core/MathUtil.h"
#include "platform/core/Random.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace tp;

TEST(Random, RangesHoldTheirBoundsAndHitEveryInteger) {
    Random::seed(7);
    int seen[5] = {};
    for (int i = 0; i < 20000; ++i) {
        int v = Random::range(0, 5);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 5);
        ++seen[v];
        // The integer range leaves out its upper bound, while the float range may return it.
        float f = Random::range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
    }
    // 20000 draws over five values average 4000 each, and the fixed seed keeps the counts the same
    // from run to run.
    for (int c : seen) EXPECT_GT(c, 3500) << "roughly uniform";
    EXPECT_EQ(Random::range(3, 3), 3) << "an empty range gives its start";
    EXPECT_EQ(Random::range(-2, -1), -2);
}

TEST(Random, FloatRangeReachesBothEnds) {
    Random::seed(1);
    // The two start crossed, so the first draw already sets both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = Random::value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
}

TEST(Random, SameSeedSameSequence) {
    Random::seed(42);
    int a[8];
    for (int& v : a) v = Random::range(0, 1000000);
    Random::seed(42);
    for (int v : a) EXPECT_EQ(Random::range(0, 1000000), v);
}

// A stream repeats with the seed, follows a new seed, differs by salt, and leaves the shared
// sequence exactly where it was.
TEST(Random, StreamRepeatsWithTheSeedAndLeavesTheSharedSequenceAlone) {
    auto draw = [](RandomStream& s) {
        std::vector<int> out;
        for (int i = 0; i < 16; ++i) out.push_back(s.range(0, 1000));
        return out;
    };
    Random::seed(11);
    // Noted as the first number after seed 11; seeding again rewinds to it, so the later
    // comparison fails if a or b takes a number from the shared sequence.
    const uint32_t shared = Random::nextU32();
    Random::seed(11);
    RandomStream a(1), b(2);
    const auto first = draw(a);
    EXPECT_NE(first, draw(b));
    EXPECT_EQ(Random::nextU32(), shared);
    Random::seed(11);
    // The same stream object has drawn 16 numbers by now, yet a new seed starts it over without
    // rebuilding it.
    EXPECT_EQ(draw(a), first);
    Random::seed(12);
    EXPECT_NE(draw(a), first);
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST(MathUtil, InterpolationHelpers) {
    EXPECT_FLOAT_EQ(math::lerp(0, 10, 1.5f), 10) << "t is clamped";
    EXPECT_FLOAT_EQ(math::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(math::inverseLerp(3, 3, 5), 0.0f);
    EXPECT_FLOAT_EQ(math::smoothStep(0, 1, 0.5f), 0.5f);
    // From 350 to 10 is +20 degrees, so halfway is 360; the result is not wrapped to 0.
    EXPECT_FLOAT_EQ(math::lerpAngle(350, 10, 0.5f), 360.0f) << "the shorter arc crosses 0";
    EXPECT_FLOAT_EQ(math::deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(math::moveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(math::moveTowards(9, 10, 3), 10);
}

TEST(MathUtil, RotationsAgreeWithTheAxes) {
    const glm::quat yaw90 = math::euler({0, 90, 0});
    const glm::vec3 f = yaw90 * glm::vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    const glm::vec3 e = math::eulerAngles(math::euler({30, 45, 10}));
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    const glm::quat look = math::lookRotation({-1, 0, 0});
    EXPECT_NEAR((look * glm::vec3(0, 0, 1)).x, -1, 1e-5);
    const glm::quat halfway = math::rotateTowards(glm::quat(1, 0, 0, 0), yaw90, 45);
    EXPECT_NEAR(math::angleBetween(glm::quat(1, 0, 0, 0), halfway), 45, 1e-2);
    // The limit of 100 degrees exceeds the 90 between the two, so the target itself must come
    // back, exactly equal.
    EXPECT_EQ(math::rotateTowards(glm::quat(1, 0, 0, 0), yaw90, 100), yaw90);
}
