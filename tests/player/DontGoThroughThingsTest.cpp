// The anti-tunnelling guard with real Bullet: a body moving 2 m per physics step (its own
// continuous collision detection off) passes straight through a 10 cm wall unless the guard
// puts it back before the wall.
#include "player/DontGoThroughThings.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace tp;

constexpr float kWallZ = 5.0f;

class DontGoThroughThingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Log::setQuiet(true);
        scene.addSystem(&physics);
        wall = &scene.createObject("Wall");
        wall->transform().setPosition({0, 1, kWallZ});
        wall->addComponent<BoxCollider>().setSize({10, 4, 0.1f});
        // Built like the character: the body's origin at the feet, the capsule on a child.
        mover = &scene.createObject("Mover", nullptr, false);
        rb = &mover->addComponent<Rigidbody>();
        rb->setUseGravity(false);
        rb->setConstraints(FreezeRotation);
        rb->setCollisionDetectionMode(CollisionDetectionMode::Discrete);
        SceneObject& body = scene.createObject("Body", mover);
        auto& capsule = body.addComponent<CapsuleCollider>();
        capsule.setRadius(0.45f);
        capsule.setHeight(2.0f);
        capsule.setCenter({0, 1, 0});
        guard = &mover->addComponent<DontGoThroughThings>();
        mover->transform().setPosition({0, 0, 0});
        mover->setActive(true);
    }
    void TearDown() override { Log::setQuiet(false); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) scene.runFrame(Time::kFixedDeltaTime);
    }
    // Fires the body at the wall at 100 m/s and lets it fly for a few steps.
    float shoot() {
        steps(1);
        rb->setVelocity({0, 0, 100});
        steps(6);
        return mover->transform().position().z;
    }

    Scene scene;
    PhysicsWorld physics{scene};
    SceneObject* wall = nullptr;
    SceneObject* mover = nullptr;
    Rigidbody* rb = nullptr;
    DontGoThroughThings* guard = nullptr;
};

TEST_F(DontGoThroughThingsTest, TakesItsExtentsFromTheCollider) {
    steps(1);
    EXPECT_NEAR(guard->minimumExtent, 0.45f, 1e-4f);
    EXPECT_NEAR(guard->partialExtent, 0.405f, 1e-4f);
    EXPECT_NEAR(guard->sqrMinimumExtent, 0.2025f, 1e-4f);
}

TEST_F(DontGoThroughThingsTest, AFastBodyStopsAtAThinWallOnlyWithTheGuardOnAndOnlyAtASolidOne) {
    const struct {
        const char* name;
        bool guardOn, wallIsTrigger, stops;
    } cases[] = {
        {"guarded", true, false, true},
        {"unguarded", false, false, false},
        {"trigger wall", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mover->transform().setPosition({0, 0, 0});
        rb->setVelocity(glm::vec3(0.0f));
        guard->setEnabled(c.guardOn);
        wall->getComponent<BoxCollider>()->setTrigger(c.wallIsTrigger);
        const float z = shoot();
        if (c.stops)
            EXPECT_LT(z, kWallZ);
        else
            EXPECT_GT(z, kWallZ + 1.0f);
    }
}

// Put back by its half height, not its radius: the feet end on the floor, not a metre in it.
TEST_F(DontGoThroughThingsTest, AFastFallOntoAThinFloorEndsStandingOnIt) {
    wall->setActive(false);
    SceneObject& floor = scene.createObject("Floor");
    floor.transform().setPosition({0, -3.55f, 0});
    floor.addComponent<BoxCollider>().setSize({10, 0.1f, 10});
    for (bool guardOn : {true, false}) {
        SCOPED_TRACE(guardOn);
        mover->transform().setPosition({0, 0, 0});
        rb->setVelocity(glm::vec3(0.0f));
        guard->setEnabled(guardOn);
        steps(1);
        rb->setVelocity({0, -150, 0}); // 3 m a step: from clear above to clear below
        float lowest = 0.0f;
        for (int i = 0; i < 6; ++i) {
            steps(1);
            lowest = std::min(lowest, mover->transform().position().y);
        }
        const float feet = mover->transform().position().y;
        if (guardOn) {
            EXPECT_GT(lowest, -3.75f) << "never deeper in the floor than the skin";
            EXPECT_LT(feet, -3.0f);
        } else {
            EXPECT_LT(feet, -5.0f);
        }
    }
}

TEST_F(DontGoThroughThingsTest, ATeleportIsNotSweptWhetherTheGuardIsOnOrComesOnAfterIt) {
    for (bool offDuringTheMove : {false, true}) {
        SCOPED_TRACE(offDuringTheMove);
        mover->transform().setPosition({0, 0, 0});
        steps(2);
        guard->setEnabled(!offDuringTheMove);
        mover->transform().setPosition({0, 0, 10});
        guard->setEnabled(true);
        steps(3);
        EXPECT_NEAR(mover->transform().position().z, 10.0f, 1e-3f);
    }
}

} // namespace
