// A walker on the mesh whose bones are kinematic bodies under its agent: a charging body hits a
// bone, the contact callback knocks it down (agent off, bones free), and it falls in a heap.
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <vector>

namespace tp::test {
namespace {

// Holds plain pointers to bodies and an agent owned by their scene objects, and switches them once
// from walking to falling. bones[0] is the lowest bone, and the later ones are chained above it.
struct Walker : Component {
    std::vector<Rigidbody*> bones;
    NavMeshAgent* agent = nullptr;
    bool down = false;
    void knockDown() {
        // The charger can touch more than one bone, and each contact calls in here. Only the first
        // may change anything.
        if (down) return;
        down = true;
        // The agent goes first, so it stops moving the root that the bones hang from before they
        // are handed to the simulation.
        agent->setEnabled(false);
        for (Rigidbody* b : bones) {
            // The bones were created with FreezeAll. Turning off kinematic alone would leave them
            // dynamic but locked in place.
            b->setConstraints(ConstraintsNone);
            b->setKinematic(false);
        }
    }
};

// Sits on each bone, like the game's per-bone contact handler.
struct BoneHit : Component {
    Walker* owner = nullptr;
    int hits = 0;
    void onCollisionEnter(const Collision& c) override {
        // Contacts with the lawn or with other bones must not count as a knockdown.
        if (c.gameObject->name() != "Charger") return;
        ++hits;
        owner->knockDown();
    }
};

TEST(WalkerKnockdownTest, ChargedWalkerDropsFromItsPathIntoARagdoll) {
    Log::setQuiet(true);
    Scene scene;
    PhysicsWorld physics(scene);
    Navigation nav(scene);
    scene.addSystem(&physics);
    scene.addSystem(&nav);

    SceneObject& lawn = scene.createObject("Lawn");
    lawn.transform().setPosition({0, -0.5f, 0});
    auto& lc = lawn.addComponent<BoxCollider>();
    lc.setSize({40, 1, 40});
    lc.setNavigationWalkable(true);
    // Built from the colliders present now, so the lawn must already exist and the walker's own
    // boxes do not take part.
    ASSERT_TRUE(nav.buildFromScene());

    SceneObject& root = scene.createObject("Pedestrian");
    root.transform().setPosition({-6, 0, 0});
    auto& walker = root.addComponent<Walker>();
    walker.agent = &root.addComponent<NavMeshAgent>();
    walker.agent->setSpeed(1.5f);
    SceneObject* parent = nullptr;
    // Each height is relative to the parent bone, so the bones start at 0.9, 1.25 and 1.6 m above
    // the root.
    const float heights[] = {0.9f, 0.35f, 0.35f};
    for (int i = 0; i < 3; ++i) {
        SceneObject& bone = scene.createObject(i == 0 ? "mixamorig_Hips" : "Bone", parent ? parent : &root);
        bone.transform().setLocalPosition({0, heights[i], 0});
        auto& c = bone.addComponent<BoxCollider>();
        c.setSize({0.35f, 0.35f, 0.25f});
        c.setCenter({0, 0.17f, 0});
        auto& rb = bone.addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setConstraints(FreezeAll);
        if (parent) {
            auto& j = bone.addComponent<CharacterJoint>();
            j.setAxis({0, 1, 0});
            // The parent got its body in the previous pass of the loop, so the lookup has
            // something to find.
            j.setConnectedBody(parent->getComponent<Rigidbody>());
        }
        bone.addComponent<BoneHit>().owner = &walker;
        walker.bones.push_back(&rb);
        parent = &bone;
    }
    ASSERT_TRUE(walker.agent->setDestination({6, 0, 0}));
    for (int i = 0; i < 120; ++i) scene.runFrame(Time::kFixedDeltaTime);
    const float walkedTo = walker.bones[0]->transform().position().x;
    // The walk starts at x = -6, so this needs more than 1.5 m of progress, one second's walk at
    // full speed.
    EXPECT_GT(walkedTo, -4.5f) << "the bones walked along with the agent";
    EXPECT_NEAR(walker.bones[0]->transform().position().y, 0.9f, 0.05f);

    SceneObject& charger = scene.createObject("Charger");
    // The sphere spans y from 0.7 to 1.5, level with the two lower bone boxes. Without gravity it
    // keeps that height, and at 12 m/s it soon closes the 4 m gap to a walker doing 1.5 m/s.
    charger.transform().setPosition({walkedTo - 4.0f, 1.1f, 0});
    charger.addComponent<SphereCollider>().setRadius(0.4f);
    auto& crb = charger.addComponent<Rigidbody>();
    crb.setMass(80.0f);
    crb.setUseGravity(false);
    crb.setVelocity({12, 0, 0});
    for (int i = 0; i < 150; ++i) scene.runFrame(Time::kFixedDeltaTime);

    EXPECT_TRUE(walker.down);
    EXPECT_FALSE(walker.agent->isOnNavMesh());
    EXPECT_LT(walker.bones[2]->transform().position().y, 0.6f) << "the top bone came down";
    EXPECT_GT(walker.bones[0]->transform().position().x, walkedTo + 0.5f) << "thrown the way it was hit";
    // The lawn's top is y = 0, so this catches a bone that sank through it. The small margin
    // allows for contact overlap.
    for (Rigidbody* b : walker.bones) EXPECT_GT(b->transform().position().y, -0.05f);
}

} // namespace
} // namespace tp::test
