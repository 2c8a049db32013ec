// Bodies meeting bodies: the character running into a pedestrian or an officer's bones, and a
// knocked-down body flying into an officer.
#include "PoliceFixture.h"

#include "actors/PedestrianPrefabs.h"
#include "actors/ragDollController.h"
#include "actors/ragDollParent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"

namespace tp::test {
namespace {

// Narrows a meeting to one route, bones or body collider, so that an outcome can be put down to
// that route alone. The helpers switch colliders off and never on again, which is fine because
// each row makes a new officer.
class Bodies : public PoliceFixture {
  public:
    // A woman of the park standing at `at`.
    ragDollController& pedestrian(glm::vec3 at) {
        PedestrianDef def;
        def.character = character_Type::vrouw;
        def.movement = movement_Type::staan;
        def.position = at;
        return makePedestrian(scene, nullptr, def);
    }
    // Only the officer's body collider stays: a contact can reach him through nothing else.
    static void bonesOff(AIController& ai) {
        // The collider is used without a null check, so each bone must carry one on its own
        // object.
        for (Rigidbody* b : ai.ragdolls) b->gameObject().getComponent<Collider>()->setEnabled(false);
    }
    // Only his bones stay: no body collider, no baton.
    static void bodyOff(AIController& ai) {
        ai.gameObject().getComponent<CapsuleCollider>()->setEnabled(false);
        ai.stok->setEnabled(false);
    }
    // Gives all bones the same velocity, so the body sets off as one piece. The bones must already
    // be free: call it after stopAnimation, since a kinematic bone would not fly.
    static void throwBody(const std::vector<Rigidbody*>& bones, glm::vec3 velocity) {
        for (Rigidbody* b : bones) b->setVelocity(velocity);
    }
};

// Standing people go down under the character whether it charges or not, with the burst.
TEST_F(Bodies, PedestrianGoesDownUnderTheCharacterWithTheBurst) {
    ggc->current_control_setting = "arrows";
    for (bool charging : {false, true}) {
        SCOPED_TRACE(charging ? "charging" : "running");
        // Both must be cleared for each pass: a combo left from the first hit would raise the
        // second score above 125.
        ggc->score = 0;
        ggc->combo = 0;
        playerController& p = runner({0, 0, 0});
        ragDollController& person = pedestrian({0, 0, 7});
        run(0.2f);
        ASSERT_TRUE(person.alive);
        if (charging) p.startRoutine(p.chargePlayer("default"));
        // Taken before the impact, so that the later check measures only how far the hit threw
        // her.
        const float hipsZ = person.ragdolls[0]->transform().position().z;
        ASSERT_TRUE(runUntil(1.5f, [&] { return !person.alive; })) << "never reached her";
        run(0.5f);
        EXPECT_FALSE(person.anim->enabled());
        EXPECT_FLOAT_EQ(ggc->score, 125.0f);
        EXPECT_FALSE(p.isKnockedOut);
        EXPECT_FALSE(person.ragdolls[0]->isKinematic());
        EXPECT_GT(person.ragdolls[0]->transform().position().z, hipsZ + 0.5f)
            << "thrown the way the character ran";
        person.gameObject().setActive(false);
        p.gameObject().setActive(false);
    }
}

struct BoneCase {
    const char* name;
    bool charging;
    bool sugarRush;
    bool down;
    float points;
};

// Through his bones alone an officer goes down under a charge only, with the burst; another
// power does it through his body or his baton (see the contact tests).
TEST_F(Bodies, OfficerBonesGoDownOnlyUnderACharge) {
    const BoneCase cases[] = {
        {"running", false, false, false, 0},
        {"sugar rush", false, true, false, 0},
        {"charging", true, false, true, 125},
    };
    ggc->current_control_setting = "arrows";
    for (const BoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        ggc->score = 0;
        ggc->combo = 0;
        // Placing the officer adds one, so the count stands at 1 during the row and falls to 0
        // only if he goes down.
        ggc->police_active = 0;
        playerController& p = runner({0, 0, 0});
        AIController& ai = officer({0, 0, 10}, 0, &p.transform());
        // With no reach he never swings, so a swing cannot end the run before the two meet.
        ai.strike_distance = 0.0f;
        bodyOff(ai);
        ggc->sugarrush_active = c.sugarRush;
        run(0.3f);
        if (c.charging) p.startRoutine(p.chargePlayer("default"));
        // The result is not asserted, because in two of the three rows he is meant to stay up; the
        // wait then ends once they are within 0.8 of each other, and the frames after it let the
        // contact play out.
        runUntil(1.5f, [&] {
            return !ai.alive || flat(ai.transform().position(), p.transform().position()) < 0.8f;
        });
        run(0.3f);
        EXPECT_EQ(!ai.alive, c.down);
        EXPECT_FLOAT_EQ(ggc->score, c.points);
        EXPECT_EQ(ggc->police_active, c.down ? 0 : 1);
        ai.gameObject().setActive(false);
        p.gameObject().setActive(false);
        ggc->sugarrush_active = false;
    }
}

// A knocked-down pedestrian thrown into a chasing officer's body scores 250 and takes him
// down, once; a knocked-down officer thrown the same way does not.
TEST_F(Bodies, FlyingPedestrianTakesDownAChasingOfficer) {
    for (bool thrownIsPedestrian : {true, false}) {
        SCOPED_TRACE(thrownIsPedestrian ? "pedestrian" : "officer");
        ggc->score = 0;
        ggc->combo = 0;
        ggc->police_active = 1;
        // Clears what the first pass logged, as the second expects no "kill police" line at all.
        log.clear();
        // Far ahead on +z, so the officer runs towards the spot where the other body is placed and
        // meets it head on.
        target->transform().setPosition({0, 0, 40});
        AIController& ai = officer({0, 0, 0}, 0);
        bonesOff(ai);
        run(0.3f);
        const glm::vec3 ahead = ai.transform().position() + glm::vec3(0, 0, 3.5f);
        std::vector<Rigidbody*> bones;
        if (thrownIsPedestrian) {
            ragDollController& person = pedestrian(ahead);
            run(0.05f);
            person.stopAnimation("default");
            bones = person.ragdolls;
        } else {
            // Slot 1 keeps this officer apart from the chaser in slot 0; both count as police out
            // until one is knocked down.
            AIController& other = officer(ahead + glm::vec3(0, 0, 0.5f), 1);
            run(0.05f);
            other.stopAnimation();
            bones = other.ragdolls;
        }
        // Read after the thrown body is down, so that its own knock-down is left out. With an
        // officer thrown, the count goes 1, 2, 3, then back to 2 here, and must still be 2 at the
        // end.
        const int countBefore = ggc->police_active;
        throwBody(bones, {0, 1.0f, -9.0f});
        run(0.6f);
        EXPECT_EQ(!ai.alive, thrownIsPedestrian);
        EXPECT_FLOAT_EQ(ggc->score, thrownIsPedestrian ? 250.0f : 0.0f);
        EXPECT_EQ(logged("kill police"), thrownIsPedestrian ? 1 : 0);
        EXPECT_EQ(ggc->police_active, countBefore - (thrownIsPedestrian ? 1 : 0));
        // The thrown body is known only inside its branch, so every root but these three is
        // switched off. That takes the chase target and the spawn marker too, hence the two lines
        // after the loop.
        for (auto* o : scene.roots())
            if (o->name() != "Ground" && o->name() != "gameController" && o->name() != "PlayerFlags")
                o->setActive(false);
        target->setActive(true);
        spawn->setActive(true);
    }
}

} // namespace
} // namespace tp::test

namespace tp::test {
namespace {

// Stands in for the animal component, which comes later: the character's rules reach an animal
// only through these fields and operations.
class AnimalStandIn : public Component {
  public:
    bool alive = true;
    bool attack = false;
    bool running_back = false;
    bool isMoving = false;
    int animal = 0; // 0 goose, 1 bear, 2 swine
    // Not in the field table: only the test reads it, to see that a knock-down has come.
    int knockDowns = 0;
    // Registers the addresses of the members, and operations that capture this, so the table must
    // not be used after the component is gone.
    void expose(FieldTable& t) override {
        t.field("alive", &alive).field("attack", &attack).field("running_back", &running_back);
        t.field("isMoving", &isMoving).field("animal", &animal);
        t.op("stopAnimation", [this] {
            ++knockDowns;
            alive = false;
        });
        // isMoving starts false and nothing else in this class sets it, so finding it true after a
        // hit shows that the character's rules set the animal moving.
        t.op("startMoving", [this] { isMoving = true; });
    }
};

struct AnimalCase {
    const char* name;
    int species;
    bool attacking;
    bool runningBack;
    bool charging;
    // outcome
    bool animalDown;
    bool knockedOut;
    bool dies;
    float points;
};

// One kinematic joint stands for the animal's body, and the character runs into it. A calm goose
// or swine goes down even without a charge, a calm bear only under one. An attacking bear kills
// unless it is running back, when it only knocks the character out; a charge against an attacking
// bear leaves both standing.
TEST_F(Bodies, AnimalsByKindAndMood) {
    const AnimalCase cases[] = {
        {"goose", 0, false, false, false, true, false, false, 125},
        {"swine", 2, false, false, false, true, false, false, 125},
        {"attacking goose", 0, true, false, false, false, false, false, 0},
        {"bear", 1, false, false, false, false, true, false, 0},
        {"bear running back", 1, true, true, false, false, true, false, 0},
        {"bear under a charge", 1, false, false, true, true, false, false, 125},
        {"attacking bear", 1, true, false, false, false, true, true, 0}, // the dead lie knocked out
        {"attacking bear under a charge", 1, true, false, true, false, false, false, 0},
    };
    ggc->current_control_setting = "arrows";
    for (const AnimalCase& c : cases) {
        SCOPED_TRACE(c.name);
        ggc->score = 0;
        ggc->combo = 0;
        ggc->gameActive = true;
        // The attacking bear's row leaves "stok" here; kept, it would make the next row read as a
        // death.
        ggc->last_death.clear();
        playerController& p = runner({0, 0, 0});
        // Created switched off, so that the fields and the joint are complete before the object
        // takes part in a frame.
        SceneObject& beast = scene.createObject("Animal", nullptr, false);
        beast.transform().setPosition({0, 0, 6});
        auto& a = beast.addComponent<AnimalStandIn>();
        a.animal = c.species;
        a.attack = c.attacking;
        a.running_back = c.runningBack;
        SceneObject& joint = scene.createObject("Joint_1", &beast);
        joint.setTag("enemyRagdoll");
        joint.transform().setLocalPosition({0, 0.6f, 0});
        // Centred 0.6 up and at z = 6, the box spans 0.1 to 1.1 in height and 5.3 to 6.7 along the
        // character's path.
        joint.addComponent<BoxCollider>().setSize({1.0f, 1.0f, 1.4f});
        // Kinematic, so the collision cannot push the joint away and the rules alone decide the
        // outcome.
        joint.addComponent<Rigidbody>().setKinematic(true);
        auto& bone = joint.addComponent<ragDollParent>();
        bone.human = false;
        bone.parent_animal = &a;
        beast.setActive(true);
        run(0.2f);
        if (c.charging) p.startRoutine(p.chargePlayer("default"));
        // Stops at the first sign of an outcome. Rows where nothing happens, such as the attacking
        // goose, use up the full 1.2 s, so the result is not asserted.
        runUntil(1.2f, [&] { return a.knockDowns > 0 || p.isKnockedOut || !ggc->gameActive; });
        run(0.2f);
        EXPECT_EQ(!a.alive, c.animalDown);
        EXPECT_EQ(p.isKnockedOut, c.knockedOut);
        EXPECT_EQ(ggc->last_death == "stok", c.dies);
        EXPECT_FLOAT_EQ(ggc->score, c.points);
        if (c.animalDown) {
            EXPECT_TRUE(a.isMoving) << "bounced";
        }
        beast.setActive(false);
        p.gameObject().setActive(false);
    }
}

} // namespace
} // namespace tp::test
