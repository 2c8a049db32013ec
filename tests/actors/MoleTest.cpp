/*
 * Drives moles and a stray lawn walker through WanderingAI in a simulated park and checks what the
 * player can notice of them. Each test places the player, activates or moves an actor, advances
 * the scene by a chosen time and then reads the actor's state. For a surfacing mole the sounds
 * played and the camera shake are read too. Distance to the player decides the outcome, and for
 * what is heard also whether the mole is ahead of or behind him.
 */
#include "PedestrianFixture.h"

#include "platform/particles/ParticleSystem.h"

#include <glm/geometric.hpp>

namespace tp::test {
namespace {

using Moles = PedestrianFixture;

TEST_F(Moles, OnlyAMoleSurfacingNearAndBeforeThePlayerIsSeenAndHeard) {
    placePlayer({0, 0, 0}); // facing +z
    const struct {
        const char* where;
        glm::vec3 at;
        bool heard;
    } cases[] = {
        {"in front", {3, 0, 10}, true}, {"behind", {3, 0, -10}, false}, {"far ahead", {0, 0, 55}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        WanderingAI& mole = makeMole(scene, nullptr, c.at);
        mole.gameObject().setActive(true);
        run(0.2f);
        ASSERT_TRUE(mole.agent->hasPath()) << "a mole digs off at once";
        // A case that was heard leaves a shake of 0.3 behind, which would spoil the zero expected
        // from the next case.
        CameraShake::magnitude = 0.0f;
        mole.spawnMol();
        EXPECT_FALSE(mole.alive);
        EXPECT_TRUE(mole.agent->isStopped());
        EXPECT_FALSE(mole.trail->isEmitting());
        EXPECT_EQ(mole.gameObject().getComponent<Animator>()->currentStateName(), "spawn");
        EXPECT_EQ(soundsNamed("mol"), c.heard ? 1 : 0);
        EXPECT_EQ(soundsNamed("worm_spawn"), c.heard ? 1 : 0);
        EXPECT_FLOAT_EQ(CameraShake::magnitude, c.heard ? 0.3f : 0.0f);
        run(1.7f); // the animation sends it back down
        EXPECT_EQ(soundsNamed("worm_suck"), c.heard ? 1 : 0);
        run(0.4f);
        EXPECT_TRUE(mole.alive);
        EXPECT_FALSE(mole.agent->isStopped());
        EXPECT_EQ(mole.trail->isEmitting(), glm::distance(c.at, glm::vec3(0.0f)) < 100.0f);
        mole.gameObject().setActive(false);
        run(PedestrianFixture::kClipSeconds + 1.0f); // its sounds are over
    }
}

TEST_F(Moles, SurfacesOnItsTimerOnlyNearThePlayer) {
    placePlayer({0, 0, 0});
    WanderingAI& near = makeMole(scene, nullptr, {0, 0, 10});
    WanderingAI& far = makeMole(scene, nullptr, {0, 0, -55});
    for (WanderingAI* m : {&near, &far}) {
        m->wanderTimer = 1.0f;
        m->gameObject().setActive(true);
    }
    run(1.1f);
    EXPECT_FALSE(near.alive);
    EXPECT_TRUE(far.alive);
    // After 1.1 seconds the distant mole's timer must read exactly zero, so no waiting time piles
    // up while the player is out of range.
    EXPECT_FLOAT_EQ(far.timer, 0.0f);
}

TEST_F(Moles, StrayWalkerIsPutBackNearItsStart) {
    placePlayer({0, 0, 0});
    ragDollController& p = person(movement_Type::lopen, {5, 0, 5});
    // The far side of the lawn, with the player there: wanderers far from him do nothing.
    run(0.1f);
    // Off the mesh (knocked far, say): at its next destination time it is put back home.
    p.ai_agent->setEnabled(false);
    // The lawn reaches 60 units from the origin along x and z, so 200 lies far outside the mesh.
    // The agent is off while the transform jumps and comes back on at the new place.
    p.transform().setPosition({200, 0, 200});
    p.ai_agent->setEnabled(true);
    placePlayer({190, 0, 190});
    ASSERT_FALSE(p.ai_agent->isOnNavMesh());
    // A full timer makes the next destination due at once, so the short run below is enough.
    p.ai->timer = p.ai->wanderTimer;
    run(0.05f);
    EXPECT_TRUE(p.ai_agent->isOnNavMesh());
    EXPECT_LT(glm::distance(p.transform().position(), p.startPos), 1.0f);
}

} // namespace
} // namespace tp::test
