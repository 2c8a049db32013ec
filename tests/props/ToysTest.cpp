// Balls, goals and bowling pins in a real physics world, with a session controller in a
// running game (its object off, so its own start-up keeps out of the way).
#include "actors/DestructiblePrefabs.h"
#include "actors/enemyHumanController.h"
#include "actors/ragDollParent.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "progression/progressController.h"
#include "props/ToyPrefabs.h"
#include "props/bouncerController.h"
#include "props/bowlingPin.h"
#include "props/bowlingballController.h"
#include "props/goalController.h"
#include "session/gameController.h"

#include <gtest/gtest.h>

using namespace tp;

namespace {

// An animal owner as the goals see it: by its exposed fields and operation.
class stubAnimal : public Component {
  public:
    // The tests leave this false, so the animal counts as knocked down when its body reaches a
    // goal.
    bool alive = false;
    bool goal_scored = false;
    int animal = 0;
    int scored = 0;
    void expose(FieldTable& t) override {
        t.field("alive", &alive).field("goal_scored", &goal_scored).field("animal", &animal);
        // Sets the flag that the goals can read back and counts the calls, so a second payment for
        // the same knock-down would show as 2.
        t.op("scorePlayer", [this]() {
            goal_scored = true;
            ++scored;
        });
    }
};

// A stunt trigger's points, as the ball reads them: by name.
class stubStunt : public Component {
  public:
    // Differs from the 500 a goal pays, so the score tells which of the two has paid.
    int score = 300;
    void expose(FieldTable& t) override { t.field("score", &score); }
};

class Toys : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        Random::seed(3);
        Log::setQuiet(true);
        scene.addSystem(&physics);
        SceneObject& g = scene.createObject("gameController", nullptr, false);
        ggc = &g.addComponent<gameController>();
        // The fixture does by hand what the session's start-up would otherwise do: it marks the
        // game as running and sets the two static pointers.
        ggc->gameActive = true;
        gameController::ggc = ggc;
        progressController::pgc = &g.addComponent<progressController>();
        SceneObject& ground = scene.createObject("Ground");
        ground.setTag("Ground");
        // The box is 1 high and centred at -0.5, so its top face is at height 0, where the toys
        // are placed.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
    }
    void TearDown() override {
        // The static pointers refer to components owned by this test's scene, which goes away with
        // the fixture. Clearing them keeps the next test from reaching a dead object.
        gameController::ggc = nullptr;
        progressController::pgc = nullptr;
        Log::setQuiet(false);
    }
    void run(float seconds) {
        // Adding a half rounds to the nearest frame: 0.05 s gives 3 frames and 0.1 s gives 6,
        // where plain truncation could lose one to float error.
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) scene.runFrame(1.0f / 60.0f);
    }

    Scene scene;
    // Takes a reference to the scene, so it has to stay declared after it; members are built in
    // order of declaration and destroyed in reverse.
    PhysicsWorld physics{scene};
    gameController* ggc = nullptr;
};

TEST_F(Toys, BouldersWearAwayOnTheirLastHitAndBallsNeverWear) {
    struct Case {
        const char* kind;
        int vanishesOn; // 0: never
    };
    // The boulder survives 15 hits and goes on the 16th, the small one survives 32 and goes on the
    // 33rd. The football takes 60 hits and must keep its full scale.
    for (const Case c : {Case{"boulder", 16}, Case{"boulder_small", 33}, Case{"football", 0}}) {
        SCOPED_TRACE(c.kind);
        bouncerController& b = makeBall(scene, nullptr, {c.kind, {0, 0, 0}, 0, 0});
        run(0.05f);
        const int hits = c.vanishesOn ? c.vanishesOn - 1 : 60;
        for (int i = 0; i < hits; ++i) b.hitBoulder();
        EXPECT_TRUE(b.gameObject().activeSelf());
        if (!c.vanishesOn) {
            EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f));
            continue;
        }
        b.hitBoulder();
        EXPECT_FALSE(b.gameObject().activeSelf());
        // The next run brings it back whole.
        b.readyForRun();
        EXPECT_TRUE(b.gameObject().activeSelf());
        EXPECT_EQ(b.transform().localScale(), glm::vec3(1.0f));
    }
}

TEST_F(Toys, ABallRolledIntoAGoalScoresOnceAndComesBackAtItsOwnScale) {
    struct Case {
        bool hat;
        float points;
    };
    for (const Case c : {Case{false, 500.0f}, Case{true, 1000.0f}}) {
        SCOPED_TRACE(c.hat);
        // Score and combo are cleared for each case, so what is compared below was earned by this
        // case alone.
        ggc->score = 0.0f;
        ggc->combo = 0;
        ggc->pp_football_head = c.hat;
        // The second goal and ball stand 20 units away, because those of the first case are still
        // in the scene.
        const float x = c.hat ? 20.0f : 0.0f;
        makeGoal(scene, nullptr, {"football", {x, 0, 0}, 0, 0});
        bouncerController& ball = makeBall(scene, nullptr, {"football", {x - 1.5f, 0, 2.5f}, 0, 0});
        run(0.1f);
        ball.startMoving();
        // The velocity is set after startMoving, so the roll has a known speed: at 6 units a
        // second the ball covers the 2.5 units to the goal line in under half a second.
        ball.rb->setVelocity({0, 0, -6});
        run(1.0f);
        EXPECT_TRUE(ball.scored);
        EXPECT_EQ(ggc->score, c.points);
        // A ball that has scored is hidden by scaling it to zero; its object stays active, so the
        // goal can still bring it back.
        EXPECT_EQ(ball.transform().localScale(), glm::vec3(0.0f));
        ball.startMoving(); // kicked again while hidden: the goal still brings it back
        run(3.5f);
        // About 4.5 s after the kick the score is unchanged. The ball is expected back at its
        // start by 5.7 s and at full size two seconds later, once it has grown in again.
        EXPECT_EQ(ggc->score, c.points);
        run(1.2f);
        EXPECT_FALSE(ball.scored);
        EXPECT_EQ(ball.transform().position(), ball.start_position);
        run(2.0f);
        EXPECT_EQ(ball.transform().localScale(), glm::vec3(1.0f));
    }
}

TEST_F(Toys, ABodyLyingInAGoalCountsOncePerKnockDown) {
    struct Case {
        const char* goal;
        int animal; // 0 goose, 1 bear, 2 swine
        float points;
    };
    // A goose in the basket and a swine in the football goal pay 500. The bear in the football
    // goal pays nothing, and its owner must not be called either.
    for (const Case c : {Case{"basket", 0, 500.0f}, Case{"football", 1, 0.0f}, Case{"football", 2, 500.0f}}) {
        SCOPED_TRACE(std::string(c.goal) + " " + std::to_string(c.animal));
        ggc->score = 0.0f;
        ggc->combo = 0;
        SceneObject& owner = scene.createObject("Animal");
        stubAnimal& a = owner.addComponent<stubAnimal>();
        a.animal = c.animal;
        // Gives x of 40, 80 and 120 for the three animals, so the goals left from earlier cases
        // are out of reach.
        const float x = 40.0f * float(c.animal + 1);
        goalController& g = makeGoal(scene, nullptr, {c.goal, {x, 0, 0}, 0, 0});
        run(0.05f);
        SceneObject& bone = scene.createObject("Joint_2");
        bone.transform().setPosition(g.transform().position() + glm::vec3(0, 0, 3));
        bone.addComponent<SphereCollider>().setRadius(0.1f);
        // Kinematic, so gravity and contacts do not move the bone; it goes exactly where the loop
        // below puts it.
        bone.addComponent<Rigidbody>().setKinematic(true);
        ragDollParent& link = bone.addComponent<ragDollParent>();
        link.human = false;
        // The link leads from the bone to the owner, and with human off it is the animal owner
        // that the goal has to find.
        link.parent_animal = &a;
        run(0.05f);
        for (int i = 1; i <= 10; ++i) {
            // Moves the bone from 3 units in front of the goal to its centre in ten steps of 0.3,
            // one frame each, so that it enters the trigger by passing its edge.
            bone.transform().setPosition(g.transform().position() +
                                         glm::vec3(0, 0, 3.0f * (1.0f - float(i) / 10)));
            run(1.0f / 60.0f);
        }
        // Lying there through the basket's 2 s rest and beyond.
        run(5.0f);
        EXPECT_EQ(ggc->score, c.points);
        EXPECT_EQ(a.scored, c.points > 0 ? 1 : 0);
    }
}

TEST_F(Toys, AWornBoulderReturnsAtItsWornScale) {
    bouncerController& b = makeBall(scene, nullptr, {"boulder", {0, 0, 0}, 0, 0});
    run(0.05f);
    for (int i = 0; i < 3; ++i) b.hitBoulder();
    const glm::vec3 worn = b.transform().localScale();
    b.startMoving();
    b.rb->setVelocity({4, 0, 0});
    run(bouncerController::kReturnSeconds + 2.0f); // the return and its pop-in
    EXPECT_EQ(b.transform().position(), b.start_position);
    // The ball shrinks away and grows in on its return, and it must grow to the scale it had
    // before the kick, not to 1.
    EXPECT_EQ(b.transform().localScale(), worn);
    // Shows that the three hits did shrink the boulder; with a scale still at 1 the comparison
    // above would prove nothing.
    EXPECT_LT(worn.x, 0.9f);
}

TEST_F(Toys, ABallSmashesABenchOnlyWithin3sOfItsKick) {
    for (const bool kicked : {true, false}) {
        SCOPED_TRACE(kicked);
        ggc->score = 0.0f;
        ggc->combo = 0;
        // The two cases are 20 units apart, so the second ball cannot meet the first bench.
        const float z = kicked ? 0.0f : 20.0f;
        enemyHumanController* bench = makeDestructible(scene, nullptr, "bench", {0, 0, z});
        bouncerController& ball = makeBall(scene, nullptr, {"football", {0, 0, z - 3.0f}, 0, 0});
        run(0.1f);
        ball.startMoving();
        if (!kicked) run(bouncerController::kMovingSeconds + 0.1f); // still rolling, no longer moving
        // Both balls get the same speed here, after the wait, so what differs between the cases is
        // whether the time since the kick has run out.
        ball.rb->setVelocity({0, 0, 8});
        run(1.0f);
        // Guards the case without damage: a ball that never got to the bench would leave it whole
        // too.
        EXPECT_GT(ball.transform().position().z, z - 3.0f + 1.0f); // it did roll into the bench
        EXPECT_EQ(bench->active, !kicked);
        EXPECT_EQ(ggc->score, kicked ? float(bench->score) : 0.0f);
    }
}

TEST_F(Toys, AKickedBallFallsAtTwoAndAHalfGravities) {
    // Starts 30 up because the ball drops about 3 units in the half second measured, and touching
    // the ground would spoil the speed.
    bouncerController& ball = makeBall(scene, nullptr, {"football", {0, 30, 0}, 0, 0});
    run(0.05f);
    ball.startMoving();
    run(0.5f);
    // From rest, 0.5 s at 2.5 g (one physics step of slack either way).
    EXPECT_NEAR(ball.rb->velocity().y, -2.5f * 9.81f * 0.5f, 2.5f * 9.81f * 0.03f);
}

TEST_F(Toys, AStuntTriggerPaysItsOwnScoreOncePerKick) {
    SceneObject& stunt = scene.createObject("Stunt");
    stunt.setTag("stunt");
    // The trigger reaches from the ground to height 2, and the ball is let go above it at 4, so
    // gravity alone carries it through.
    stunt.transform().setPosition({0, 1, 0});
    auto& box = stunt.addComponent<BoxCollider>();
    box.setSize(glm::vec3(2.0f));
    box.setTrigger(true);
    stunt.addComponent<stubStunt>();
    bouncerController& ball = makeBall(scene, nullptr, {"football", {0, 4, 0}, 0, 0});
    run(0.05f);
    ball.startMoving();
    run(1.5f);
    EXPECT_TRUE(ball.scored);
    EXPECT_EQ(ggc->score, 300.0f);
    // There is no new startMoving before this second fall, so the ball still counts as scored and
    // the trigger must not pay again.
    ball.transform().setPosition({0, 4, 0}); // through it again on the same kick
    run(1.5f);
    EXPECT_EQ(ggc->score, 300.0f);
}

TEST_F(Toys, ABasketResting2sIsOnAgainWhenItsObjectComesBack) {
    goalController& basket = makeGoal(scene, nullptr, {"basket", {0, 0, 0}, 0, 0});
    run(0.05f);
    // Puts the basket by hand into the state it has after a goal: collider off, with the routine
    // running that would turn it on again.
    basket.col->setEnabled(false);
    basket.startRoutine(basket.resetCollider());
    SceneObject& court = *basket.gameObject().parent();
    court.setActive(false); // a quit to home in the middle of the rest kills its routine
    // No frame runs between off and on, so the routine gets no chance to finish. The collider has
    // to be turned on by the object's return.
    court.setActive(true);
    EXPECT_TRUE(basket.col->enabled());
}

// Ten pins standing in contact, as a lane built too tight would have them.
bowlingballController& tightLane(Scene& scene) {
    // Created inactive, so the lane and its pins do not start before the links between them and
    // the list of standing pins are complete.
    SceneObject& deck = scene.createObject("TightLane", nullptr, false);
    auto& lane = deck.addComponent<bowlingballController>();
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = scene.createObject("Pin", &deck);
        o.setTag("pin");
        o.transform().setLocalPosition({0.22f * float(i), 0.0f, 0.0f});
        auto& box = o.addComponent<BoxCollider>();
        // Pins 0.24 wide stand 0.22 apart, so each overlaps its neighbour by 0.02 and physics
        // pushes them from the first step.
        box.setSize({0.24f, 0.68f, 0.24f});
        box.setCenter({0, 0.34f, 0});
        o.addComponent<Rigidbody>().setMass(1.5f);
        auto& pin = o.addComponent<bowlingPin>();
        pin.parent = &lane;
        lane.pins.push_back(&pin);
    }
    // Needs one entry per pin in the same order as the pin list, and must be filled before the
    // deck is switched on.
    lane.pins_active.assign(10, true);
    deck.setActive(true);
    return lane;
}

TEST_F(Toys, PinsInContactOrPoppingInAgainstEachOtherStayUp) {
    bowlingballController& lane = tightLane(scene);
    run(3.0f);
    EXPECT_EQ(lane.pinsDown(), 0);
    // Stands the pins up again in the same tight places, so they grow back into contact with each
    // other. That must not count as being knocked down either.
    lane.resetBowling();
    run(3.0f);
    EXPECT_EQ(lane.pinsDown(), 0);
    EXPECT_FALSE(lane.game_completed);
    EXPECT_EQ(ggc->score, 0.0f);
}

TEST_F(Toys, TheTenthPinIsAStrikeDoubledByTheBowlingHatAndTheLaneStandsAgain) {
    ggc->pp_bowling_head = true;
    bowlingballController& lane = makeBowlingLane(scene, nullptr, {{0, 0, 0}, 0, 10});
    // Gives the pins two seconds to settle before the first is knocked down.
    run(2.0f);
    ASSERT_EQ(lane.pins.size(), 10u);
    // Nine down score nothing; the tenth does (before the falling pins can reach it).
    for (int i = 0; i < 9; ++i) lane.pins[size_t(i)]->knockDownPin();
    EXPECT_FALSE(lane.game_completed);
    EXPECT_EQ(ggc->score, 0.0f);
    lane.pins[9]->knockDownPin();
    EXPECT_TRUE(lane.game_completed);
    EXPECT_EQ(ggc->score, 1000.0f);
    // Checking again and knocking down a pin that already lies there must neither pay a second
    // strike nor disturb the reset that is due.
    lane.checkPins();
    lane.pins[3]->knockDownPin();
    // At 9.5 s the pins still lie; 0.6 s later, just past 10 s, the lane has stood them up and
    // cleared its result.
    run(9.5f);
    EXPECT_EQ(ggc->score, 1000.0f);
    EXPECT_EQ(lane.pinsDown(), 10);
    run(0.6f);
    EXPECT_EQ(lane.pinsDown(), 0);
    EXPECT_FALSE(lane.game_completed);
    for (bowlingPin* p : lane.pins) EXPECT_FALSE(p->knockeddown);
}

} // namespace
