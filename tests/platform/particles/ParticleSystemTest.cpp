/*
 * Checks particle emission, lifetime, motion and the resulting billboard list by stepping a scene
 * with fixed frame times. The fixture registers the particle manager with the scene, and a helper
 * creates emitters whose settings each test then adjusts before playing them. Results are read as
 * live counts from an emitter or as quads from the manager's shared list, which gathers the
 * particles of the emitters in the scene.
 */
#include "platform/particles/ParticleSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystems.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

#include "CountingAllocator.h"

namespace tp::test {
namespace {

using V = glm::vec3;

class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        scene.addSystem(&particles);
    }
    ParticleSystem& makeSystem(const char* name, V at = V(0)) {
        SceneObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        auto& ps = o.addComponent<ParticleSystem>();
        // Equal minimum and maximum remove the random spread. With no speed and a point shape,
        // counts and positions can be predicted exactly.
        ps.settings.lifetimeMin = ps.settings.lifetimeMax = 1.0f;
        ps.settings.speedMin = ps.settings.speedMax = 0.0f;
        ps.settings.shape = EmitShape::Point;
        return ps;
    }
    void run(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.runFrame(dt);
    }
    Scene scene;
    ParticleSystems particles;
};

TEST_F(ParticleTest, ClearRemovesAtOnceWhileStopLetsParticlesDieOut) {
    auto& ps = makeSystem("fx");
    ps.settings.looping = true;
    ps.settings.rateOverTime = 100.0f;
    ps.play();
    run(0.1f, 5);
    // 100 per second for 0.5 s, with nothing yet past its 1 s life. The margin of one allows for
    // rounding in the accumulated time.
    EXPECT_NEAR(double(ps.particleCount()), 50.0, 1.0);

    ps.clear();
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_TRUE(ps.isEmitting()); // clearing does not stop emission
    run(0.1f, 5);
    const size_t before = ps.particleCount();
    ps.stop();
    // The oldest particles now reach the end of their 1 s life while the newest are about halfway,
    // so the count falls without reaching zero. The system counts as playing until the last one
    // dies, in the next 0.6 s.
    run(0.1f, 5);
    EXPECT_GT(ps.particleCount(), 0u);
    EXPECT_LT(ps.particleCount(), before);
    EXPECT_TRUE(ps.isPlaying());
    run(0.1f, 6);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(particles.billboards().empty());
}

TEST_F(ParticleTest, BurstsRateAndPoolLimitOverOneCycle) {
    auto& ps = makeSystem("burst");
    ps.settings.lifetimeMin = ps.settings.lifetimeMax = 10.0f;
    ps.settings.duration = 1.0f;
    // The last burst falls exactly on the end of the cycle and must still fire.
    ps.settings.bursts = {{0.0f, 30}, {0.5f, 5}, {1.0f, 2}};
    ps.settings.rateOverTime = 40.0f;
    ps.play();
    // Two seconds is twice the duration, so emission has to end by itself after one. Nothing dies
    // within the 10 s lifetime, which leaves 37 from bursts and 40 from the rate.
    run(0.25f, 8);
    EXPECT_EQ(ps.particleCount(), 30u + 5u + 2u + 40u);
    EXPECT_FALSE(ps.isEmitting());

    ps.settings.looping = true;
    ps.play();
    // The 77 particles still alive plus 154 new ones would make 231, more than the pool holds.
    run(0.25f, 8); // two cycles: each burst twice, 80 from the rate, capped by the pool of 200
    EXPECT_EQ(ps.particleCount(), 200u);
}

TEST_F(ParticleTest, TwoPlaysInOneFrameShowOneBurstAtTheSecondPlace) {
    auto& ps = makeSystem("explosion");
    ps.settings.bursts = {{0.0f, 20}};
    ps.transform().setPosition(V(5, 0, 0));
    ps.clear();
    ps.play();
    ps.transform().setPosition(V(-5, 0, 0));
    // Drops whatever the first play produced. Otherwise a second set of quads could appear at x =
    // 5.
    ps.clear();
    ps.play();
    run(0.02f);
    ASSERT_EQ(particles.billboards().size(), 20u);
    for (const ParticleQuad& b : particles.billboards()) EXPECT_FLOAT_EQ(b.position.x, -5.0f);
    // A one-shot effect played again after its cycle bursts again.
    run(0.5f, 3);
    EXPECT_EQ(ps.particleCount(), 0u);
    ps.play();
    run(0.02f);
    EXPECT_EQ(ps.particleCount(), 20u);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindLocalOnesFollow) {
    auto& world = makeSystem("world");
    auto& local = makeSystem("local");
    local.settings.worldSpace = false;
    for (ParticleSystem* ps : {&world, &local}) {
        ps->settings.bursts = {{0.0f, 1}};
        ps->play();
    }
    run(0.02f);
    world.transform().setPosition(V(3, 0, 0));
    local.transform().setPosition(V(3, 0, 0));
    run(0.02f);
    ASSERT_EQ(particles.billboards().size(), 2u);
    // Quads follow the order in which the emitters were created, so index 0 is the world-space
    // one. Both emitters moved after emitting.
    EXPECT_FLOAT_EQ(particles.billboards()[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(particles.billboards()[1].position.x, 3.0f);
}

TEST_F(ParticleTest, GravityAndShapes) {
    auto& fall = makeSystem("fall");
    fall.settings.gravityModifier = 1.0f;
    fall.settings.lifetimeMin = fall.settings.lifetimeMax = 5.0f;
    fall.settings.bursts = {{0.0f, 1}};
    fall.play();
    run(0.01f, 100);
    ASSERT_EQ(fall.particleCount(), 1u);
    // After 1 s the exact drop is 4.905 m. Stepping at 0.01 s can differ from that by about 0.05
    // m, which the tolerance covers.
    EXPECT_NEAR(particles.billboards()[0].position.y, -0.5f * 9.81f, 0.1f);
    // Its particle would otherwise still be in the shared list and be counted with the sphere's
    // below.
    fall.clear();

    auto& cone = makeSystem("cone", V(0, 10, 0));
    cone.settings.shape = EmitShape::Cone;
    cone.settings.coneAngle = 20.0f;
    // With no radius the particles start at the apex, so the angle can be measured from the
    // emitter's position.
    cone.settings.radius = 0.0f;
    cone.settings.speedMin = cone.settings.speedMax = 1.0f;
    cone.settings.bursts = {{0.0f, 100}};
    cone.transform().setEulerAngles(V(-90, 0, 0)); // forward turned to point up
    auto& sphere = makeSystem("sphere", V(0, -10, 0));
    sphere.settings.shape = EmitShape::Sphere;
    sphere.settings.radius = 2.0f;
    sphere.settings.bursts = {{0.0f, 100}};
    cone.play();
    sphere.play();
    run(0.5f);
    int inCone = 0, inSphere = 0, sphereOutside = 0;
    for (const ParticleQuad& b : particles.billboards()) {
        // The emitters sit at y = 10 and -10 and their particles stay within 2 m, so height alone
        // tells them apart.
        if (b.position.y > 5.0f) {
            const V d = glm::normalize(b.position - V(0, 10, 0));
            // Rounding can push d.y just above 1, where acos returns NaN and the comparison would
            // fail, hence the clamp.
            inCone += glm::degrees(std::acos(std::clamp(d.y, -1.0f, 1.0f))) <= 20.01f;
        } else {
            const float r = glm::length(b.position - V(0, -10, 0));
            inSphere += r <= 2.0f;
            sphereOutside += r > 1.5f;
        }
    }
    EXPECT_EQ(inCone, 100);
    EXPECT_EQ(inSphere, 100);
    // An even fill puts about 58 of 100 beyond 1.5 m, since 1 - (1.5 / 2)^3 is 0.58, so 20 leaves
    // room for chance.
    EXPECT_GT(sphereOutside, 20); // filled to the rim, not bunched at the centre
}

TEST_F(ParticleTest, ColourAndSizeOverLifeShapeTheBillboards) {
    auto& ps = makeSystem("fade");
    ps.settings.sizeMin = ps.settings.sizeMax = 2.0f;
    ps.settings.startColor = ps.settings.startColorAlt = glm::vec4(1, 0.5f, 0, 1);
    ps.settings.colorOverLife = {{0.0f, glm::vec4(1)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
    ps.settings.sizeOverLife = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
    ps.settings.bursts = {{0.0f, 1}};
    ps.play();
    // Half of the 1 s life. The size factor is at its peak of 1, giving 2 x 1 = 2, alpha has faded
    // from 1 to 0.5, and green stays at 0.5 x 1.
    run(0.25f, 2);
    ASSERT_EQ(particles.billboards().size(), 1u);
    const ParticleQuad& b = particles.billboards()[0];
    EXPECT_NEAR(b.size, 2.0f, 1e-4f);
    EXPECT_NEAR(b.color.w, 0.5f, 1e-4f);
    EXPECT_NEAR(b.color.y, 0.5f, 1e-4f);
}

TEST_F(ParticleTest, SteadyEmissionAllocatesNothingPerFrame) {
    for (int i = 0; i < 8; ++i) {
        auto& ps = makeSystem("steady");
        ps.settings.looping = true;
        ps.settings.rateOverTime = 300.0f;
        // 300 per second with a 1 s life keeps about 300 alive, below this limit. Eight systems
        // then hold about 2400, which the final check relies on.
        ps.settings.maxParticles = 400;
        ps.play();
    }
    // Two seconds is twice the lifetime, so births and deaths balance before counting starts.
    run(0.02f, 100); // fill the pools and the billboard list
    const long before = bench::allocationCount();
    run(0.02f, 100);
    EXPECT_EQ(bench::allocationCount() - before, 0);
    EXPECT_GT(particles.billboards().size(), 2000u);
}

} // namespace
} // namespace tp::test
