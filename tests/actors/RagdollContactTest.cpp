// Bone contacts with the real physics: flying bodies, shock waves, meteors and walls.
#include "PedestrianFixture.h"

#include "actors/DestructiblePrefabs.h"
#include "actors/RagdollBody.h"
#include "actors/enemyHumanController.h"
#include "platform/physics/SphereCollider.h"

#include <glm/geometric.hpp>

namespace tp::test {
namespace {

// An animal until the animals' own component exists: the bones reach it by its exposed
// "alive", "animal" and "stopAnimation", as they reach the real one.
struct StandInAnimal : Component {
    bool alive = true;
    int animal = 1; // a bear
    int knockDowns = 0;
    std::vector<Rigidbody*> bones;
    // Publishes the fields and the operation by name, so bones can read and knock down this animal
    // without knowing its type.
    void expose(FieldTable& t) override {
        t.field("alive", &alive).field("animal", &animal);
        t.op("stopAnimation", [this]() {
            // Does what a knock-down does to a person's body: marks it down and lets the bones
            // loose. The counter reveals a second or an unwanted call.
            ++knockDowns;
            alive = false;
            for (Rigidbody* b : bones) {
                b->setConstraints(ConstraintsNone);
                b->setKinematic(false);
            }
        });
    }
};

class RagdollContacts : public PedestrianFixture {
  protected:
    // Knocks p down and sends its main bone flying at v.
    void fling(ragDollController& p, glm::vec3 v) {
        // The knock-down comes first because held bones are kinematic and frozen. All bones then
        // get the same velocity, so the body sets off as a whole and the joints do not drag on it.
        p.stopAnimation("default");
        for (Rigidbody* b : p.ragdolls) b->setVelocity(v);
    }
    // A two-bone animal body whose main bone is "Joint_1".
    StandInAnimal& animal(glm::vec3 at) {
        SceneObject& root = scene.createObject("Bear");
        root.transform().setPosition(at);
        auto& a = root.addComponent<StandInAnimal>();
        for (const char* name : {"Joint_1", "Joint_2"}) {
            SceneObject& bone = scene.createObject(name, &root);
            bone.setTag("enemyRagdoll");
            // Character 6 of the name is its digit, so "Joint_1" sits at 0.8 and "Joint_2" at 1.6.
            // With boxes 0.8 high, the two just meet at 1.2.
            bone.transform().setLocalPosition({0, name[6] == '1' ? 0.8f : 1.6f, 0});
            bone.addComponent<BoxCollider>().setSize({1.0f, 0.8f, 1.4f});
            auto& rb = bone.addComponent<Rigidbody>();
            // The bones start held, as those of an upright person do, until stopAnimation releases
            // them.
            rb.setKinematic(true);
            rb.setConstraints(FreezeAll);
            auto& link = bone.addComponent<ragDollParent>();
            link.human = false;
            link.parent_animal = &a;
            a.bones.push_back(&rb);
        }
        return a;
    }
    // Makes a tagged box with a body; the tag doubles as the object's name. A non-dynamic one is
    // kinematic and stays where the test puts it.
    SceneObject& thing(const char* tag, glm::vec3 at, glm::vec3 size, bool trigger, bool dynamic) {
        SceneObject& o = scene.createObject(tag);
        o.setTag(tag);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.setSize(size);
        box.setTrigger(trigger);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setKinematic(!dynamic);
        return o;
    }
};

// At 9 units per second the first body needs roughly 0.2 seconds to reach the second, and the loop
// stops as soon as it does. The extra second that follows gives more bones time to touch, yet the
// score must stay at one hit. The third person, 30 units away, must stay untouched.
TEST_F(RagdollContacts, FlyingBodyKnocksTheNextOneDownAndScoresOnce) {
    ragDollController& a = person(movement_Type::staan, {0, 0, 0});
    ragDollController& b = person(movement_Type::praten, {0, 0, 2.0f}, character_Type::vrouw);
    ragDollController& c = person(movement_Type::staan, {0, 0, 30.0f});
    run(0.2f);
    fling(a, {0, 1.5f, 9.0f});
    for (int i = 0; i < 60 && b.alive; ++i) run(Time::kFixedDeltaTime);
    ASSERT_FALSE(b.alive) << "the flying body never reached the other";
    EXPECT_TRUE(bonesFree(b));
    EXPECT_EQ(soundsNamed("vrouw"), 1);
    EXPECT_GE(soundsNamed("impact"), 1);
    run(1.0f);
    EXPECT_FLOAT_EQ(ggc->score, 125.0f);
    EXPECT_TRUE(c.alive);
}

// Tries both directions, the second 20 units to the side so that the bodies left over from the
// first cannot interfere. The score has to stay at zero throughout, since neither knock-down was
// earned by a contact.
TEST_F(RagdollContacts, BodiesOfDifferentFamiliesDoNotKnockEachOtherDown) {
    {
        SCOPED_TRACE("a person flying into an animal");
        ragDollController& p = person(movement_Type::staan, {0, 0, 0});
        StandInAnimal& bear = animal({0, 0, 2.2f});
        run(0.2f);
        fling(p, {0, 1.0f, 9.0f});
        run(1.0f);
        EXPECT_TRUE(bear.alive);
        EXPECT_EQ(bear.knockDowns, 0);
        EXPECT_FLOAT_EQ(ggc->score, 0.0f);
    }
    {
        SCOPED_TRACE("an animal flying into a person");
        StandInAnimal& bear = animal({20, 0, 0});
        ragDollController& p = person(movement_Type::staan, {20, 0, 2.2f});
        run(0.2f);
        // Goes through the table of exposed names, the same way a bone would reach the animal.
        bear.fields().call("stopAnimation", {});
        for (Rigidbody* b : bear.bones) b->setVelocity({0, 1.0f, 9.0f});
        run(1.0f);
        EXPECT_TRUE(p.alive);
        EXPECT_FLOAT_EQ(ggc->score, 0.0f);
    }
}

TEST_F(RagdollContacts, ShockWaveScoresOncePerBodyFromTheMainBoneAndThrowsIt) {
    ragDollController& p = person(movement_Type::leunen, {0, 0, 0}, character_Type::meisje);
    run(0.2f);
    SceneObject& wave = thing("shockWave", {0, 1, -10}, {4, 4, 4}, true, false);
    // The wave is created 10 units away and only then moved over the person, so the bones meet the
    // trigger as a new contact. Its 4-unit cube covers the whole body, and many bones enter at
    // once, yet only one hit may score.
    wave.transform().setPosition({0, 1, 0});
    run(Time::kFixedDeltaTime * 2);
    EXPECT_FALSE(p.alive);
    EXPECT_FLOAT_EQ(ggc->score, 250.0f);
    EXPECT_FLOAT_EQ(CameraShake::magnitude, 0.15f);
    EXPECT_GT(hips(p).velocity().y, 1.0f) << "the main bone was not thrown up";
    EXPECT_EQ(soundsNamed("meisje"), 1);
    // The wave stays in place for another second, so repeated or late contacts would show up as
    // extra points.
    run(1.0f);
    EXPECT_FLOAT_EQ(ggc->score, 250.0f);
}

// The second case lies 20 units from the first and is knocked down beforehand. Its scream must be
// over before the meteor falls, or the expected count of zero would be wrong.
TEST_F(RagdollContacts, MeteorThrowsTheBoneItHitsAndOnlyAnUprightBodyMakesASound) {
    const struct {
        bool upright;
        int impacts;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upright ? "upright" : "down");
        const float x = c.upright ? 0.0f : 20.0f;
        ragDollController& p = person(movement_Type::liggen, {x, 0, 0});
        run(0.2f);
        if (!c.upright) {
            p.stopAnimation("default");
            run(PedestrianFixture::kClipSeconds + 0.5f); // lying still, its scream over
            for (Rigidbody* b : p.ragdolls) ASSERT_LT(glm::length(b->velocity()), 1.0f);
        }
        // Read only now, because a fallen body's main bone no longer lies where the person was
        // placed.
        const glm::vec3 target = hips(p).transform().position();
        // A light meteor, so any speed the bone gets comes from its throw.
        SceneObject& meteor = thing("meteor", target + glm::vec3(0, 1.2f, 0), glm::vec3(0.3f), false, true);
        meteor.getComponent<Rigidbody>()->setMass(0.01f);
        meteor.getComponent<Rigidbody>()->setVelocity({0, -4, 0});
        float fastest = 0.0f;
        for (int i = 0; i < 30; ++i) {
            run(Time::kFixedDeltaTime);
            // The highest speed of any bone over 30 frames is kept, because a throw is brief and
            // the joints and the ground soon slow the bone again.
            for (Rigidbody* b : p.ragdolls) fastest = std::max(fastest, glm::length(b->velocity()));
        }
        EXPECT_FALSE(p.alive);
        EXPECT_GT(fastest, 4.0f) << "no bone was thrown";
        EXPECT_EQ(soundsNamed("impact"), c.impacts);
        EXPECT_EQ(sounds("character"), c.upright ? 1 : 0);
        scene.destroy(meteor);
        // Lets this case's sounds expire, so that the next one counts from zero.
        run(PedestrianFixture::kClipSeconds + 0.5f);
    }
}

TEST_F(RagdollContacts, FlyingBodyBreaksADestructibleAndScreamsAtIt) {
    ragDollController& p = person(movement_Type::staan, {0, 0, 0}, character_Type::opa);
    enemyHumanController* sign = makeDestructible(scene, nullptr, "sign", {0, 0, 2.0f});
    run(0.2f);
    fling(p, {0, 1.0f, 8.0f});
    run(3.0f); // past the knock-down scream
    // The sign may already have fallen during the three seconds above, in which case the loop does
    // not run. Otherwise the sliding body gets up to 60 more frames.
    for (int i = 0; i < 60 && sign->active; ++i) run(Time::kFixedDeltaTime);
    EXPECT_FALSE(sign->active);
    EXPECT_FLOAT_EQ(ggc->score, 100.0f);
}

TEST_F(RagdollContacts, MainBoneAgainstAWallScreamsWithTheImpact) {
    ragDollController& p = person(movement_Type::staan, {0, 0, 0}, character_Type::jongen);
    SceneObject& wall = scene.createObject("Wall");
    wall.setTag("Wall");
    wall.transform().setPosition({0, 1, 2.0f});
    // The wall is 0.4 thick and centred at z = 2, so its near face is at 1.8.
    wall.addComponent<BoxCollider>().setSize({6, 2, 0.4f});
    run(0.2f);
    fling(p, {0, 0.5f, 9.0f});
    run(0.05f); // the knock-down scream is one; the wall brings the next
    // In 0.05 seconds the body flies only about 0.45 units and has not reached the wall, so this
    // count holds the knock-down scream alone. The loop below then ends at the first impact, and a
    // higher count means the wall caused another scream.
    const int before = soundsNamed("jongen");
    for (int i = 0; i < 40 && soundsNamed("impact") == 0; ++i) run(Time::kFixedDeltaTime);
    EXPECT_GE(soundsNamed("impact"), 1);
    EXPECT_GT(soundsNamed("jongen"), before);
}

} // namespace
} // namespace tp::test
