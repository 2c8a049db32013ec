// Geese, swine and bears with the real physics and navigation: their bodies, their strikes, and
// a charging bear's head.
#include "PedestrianFixture.h"

#include "actors/AIController.h"
#include "actors/AIController_animal.h"
#include "actors/PolicePrefab.h"
#include "park/world/AnimalPrefabs.h"

#include <glm/geometric.hpp>

namespace tp::test {
namespace {

// Each animal gets its own numbered object, but all those of one test chase the same marker, so
// moving target() affects every one of them.
class Animals : public PedestrianFixture {
  protected:
    AIController_animal& animal(animal_Type kind, glm::vec3 at, float yaw = 0.0f,
                                animation_Type life = animation_Type::idle) {
        AnimalDef def;
        def.kind = kind;
        def.life = life;
        def.name = std::string(animalTypeName(kind)) + "_" + std::to_string(++made_);
        def.position = at;
        def.yaw = yaw;
        def.player = &target().transform();
        return makeAnimal(scene, nullptr, def);
    }
    // What the animals chase: a marker standing where the player would.
    SceneObject& target() {
        if (!target_) target_ = &scene.createObject("Target");
        return *target_;
    }
    // A bone counts as held only when it is both kinematic and fully frozen. An animal without
    // bones gives false, so a missing ragdoll cannot pass as held; otherwise one loose bone is
    // enough for false.
    static bool bonesHeld(const AIController_animal& a) {
        for (const Rigidbody* b : a.ragdolls)
            if (!b->isKinematic() || b->constraints() != FreezeAll) return false;
        return !a.ragdolls.empty();
    }

  private:
    SceneObject* target_ = nullptr;
    int made_ = 0;
};

TEST_F(Animals, EveryKindStandsOnABodyWhoseBonesNameIt) {
    struct Case {
        animal_Type kind;
        size_t bones;
        const char* sound;
    };
    for (const Case& c : {Case{animal_Type::zwaan, 5, "zwaan"}, Case{animal_Type::beer, 6, "beer"},
                          Case{animal_Type::zwijn, 6, "zwijn"}}) {
        SCOPED_TRACE(c.sound);
        AIController_animal& a = animal(c.kind, {0, 0, 0});
        run(0.1f);
        ASSERT_EQ(a.ragdolls.size(), c.bones);
        EXPECT_EQ(a.ragdolls[0]->gameObject().name(), "Joint_1");
        EXPECT_TRUE(bonesHeld(a));
        for (Rigidbody* b : a.ragdolls) {
            EXPECT_EQ(b->gameObject().tag(), "enemyRagdoll");
            const ragDollParent* link = b->gameObject().getComponent<ragDollParent>();
            ASSERT_NE(link, nullptr);
            EXPECT_FALSE(link->human);
            EXPECT_EQ(link->parent_animal, &a);
            EXPECT_TRUE(link->ownerAlive());
            EXPECT_EQ(link->animalKind(), c.sound);
        }
        for (const char* state : {"idle", "walk", "run", "hit"})
            EXPECT_TRUE(a.anim->hasState(state)) << state;
        EXPECT_TRUE(a.fov->activeSelf());
        EXPECT_FALSE(a.head_collider->activeSelf());
        // The next kind is built at the same origin, so this one is switched off first to keep the
        // two from meeting.
        a.gameObject().setActive(false);
    }
}

TEST_F(Animals, StrikesLastTheirKindsTimeAndABearSlowsWhileItStrikes) {
    struct Case {
        animal_Type kind;
        float seconds;
        float speedWhileStriking;
    };
    for (const Case& c : {Case{animal_Type::zwaan, 1.25f, 9.2f}, Case{animal_Type::zwijn, 2.0f, 9.2f},
                          Case{animal_Type::beer, 1.5f, 9.0f}}) {
        SCOPED_TRACE(animalTypeName(c.kind));
        AIController_animal& a = animal(c.kind, {0, 0, 0});
        // At 30 units the target is too far away to strike, so the first speed check sees a plain
        // charge.
        target().transform().setPosition({0, 0, 30});
        run(0.1f);
        a.attackPlayer();
        EXPECT_TRUE(a.attack);
        EXPECT_TRUE(a.head_collider->activeSelf());
        EXPECT_FALSE(a.fov->activeSelf());
        run(0.1f);
        EXPECT_FLOAT_EQ(a.MoveSpeed, c.kind == animal_Type::beer ? 10.5f : 9.2f);
        // Close enough: the strike starts at the next step.
        target().transform().setPosition(a.transform().position() + glm::vec3(0, 0, 1));
        run(Time::kFixedDeltaTime * 2);
        EXPECT_TRUE(a.striking);
        EXPECT_FLOAT_EQ(a.MoveSpeed, c.speedWhileStriking);
        // Checks both sides of the strike's end. The bear is still striking 1.4 s from here and
        // has stopped 0.15 s later, at about 1.55 s; the two physics steps above add a little to
        // both.
        run(c.seconds - 0.1f);
        EXPECT_TRUE(a.striking);
        // Moved out of reach before the strike ends; a target still close could set off a new
        // strike and hide the end of the first.
        target().transform().setPosition(a.transform().position() + glm::vec3(0, 0, 20));
        run(0.15f);
        EXPECT_FALSE(a.striking);
        EXPECT_FLOAT_EQ(a.MoveSpeed, c.kind == animal_Type::beer ? 10.5f : 9.2f);
        EXPECT_GE(soundsNamed(std::string(animalTypeName(c.kind)) + "_attack"), 1);
        a.gameObject().setActive(false);
    }
}

TEST_F(Animals, AChargingAnimalCannotBeKnockedDownButATurnedOneCan) {
    AIController_animal& goose = animal(animal_Type::zwaan, {0, 0, 0});
    target().transform().setPosition({0, 0, 10}); // near enough to keep it from going calm
    run(0.1f);
    goose.attackPlayer();
    // The same call is made twice: during the charge it must change nothing, and once the goose is
    // running back it must lay it down.
    goose.stopAnimation();
    EXPECT_TRUE(goose.alive);
    EXPECT_TRUE(bonesHeld(goose));
    goose.disableAttack();
    run(2.1f);
    EXPECT_TRUE(goose.running_back);
    goose.stopAnimation();
    EXPECT_FALSE(goose.alive);
    EXPECT_FALSE(goose.attack) << "lying, it attacks no more";
    EXPECT_FALSE(bonesHeld(goose));
    // After 10.1 s on the ground the goose must be up again, with its bones held and its fov back
    // on.
    run(10.1f);
    EXPECT_TRUE(goose.alive);
    EXPECT_TRUE(bonesHeld(goose));
    EXPECT_TRUE(goose.fov->activeSelf());
}

// The head box is a trigger: it meets upright people and police, whose bones are kinematic.
TEST_F(Animals, AChargingBearsHeadKnocksDownAPedestrianAndAPolicemanFor250Each) {
    // The man and the officer stand 6 units apart, so the bear meets them one at a time and the
    // score can be checked after each hit.
    ragDollController& man = person(movement_Type::staan, {0, 0, 6});
    PolicemanDef cop;
    cop.enemy_id = 0;
    cop.player = &target().transform();
    cop.active = true;
    AIController& officer = makePoliceman(scene, nullptr, cop);
    officer.resetAI(glm::vec3(6, 0, 6));
    officer.pauseAI();
    AIController_animal& bear = animal(animal_Type::beer, {0, 0, 0});
    AIController_animal& swine = animal(animal_Type::zwijn, {0, 0, -6});
    target().transform().setPosition({0, 0, 30});
    run(0.2f);
    bear.attackPlayer();
    swine.attackPlayer();
    // Carried head first into each of them in turn.
    bear.transform().setPosition({0, 0, 4.2f});
    run(0.1f);
    EXPECT_FALSE(man.alive);
    EXPECT_FLOAT_EQ(ggc->score, 250.0f);
    bear.transform().setPosition({6, 0, 4.2f});
    run(0.1f);
    // The second hit brings 250 * 1.1 = 275, making 525 in all.
    EXPECT_FALSE(officer.alive);
    EXPECT_FLOAT_EQ(ggc->score, 250.0f + 275.0f) << "250 at the second hit's combo";
    // A swine's head knocks nobody over.
    const float before = ggc->score;
    ragDollController& woman = person(movement_Type::staan, {-6, 0, 0}, character_Type::vrouw);
    run(0.1f);
    // The swine is put 1.8 units short of the woman, the same gap as the bear's 4.2 against 6, so
    // the kind of animal is what makes the difference.
    swine.transform().setPosition({-6, 0, -1.8f});
    run(0.1f);
    EXPECT_TRUE(woman.alive);
    EXPECT_FLOAT_EQ(ggc->score, before);
}

} // namespace
} // namespace tp::test
