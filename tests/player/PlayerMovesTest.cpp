/*
 * Puts the player character through its moves in the fixture's scene and checks its speed, flags
 * and velocity and the calls it makes on props. Many moves are routines, so a test starts one,
 * lets run() advance the frames and looks at the state at chosen moments. Trigger volumes are
 * mostly handed straight to onTriggerEnter, while boulders and bouncers are met through real
 * physics contacts. A probe on the prop counts operations by name, so the tests cover the
 * character's side of each exchange and not what a prop does in answer.
 */
#include "PlayerFixture.h"

#include "platform/core/FieldTable.h"
#include "platform/physics/Collision.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <functional>
#include <map>

using namespace tp;
using player_test::PlayerFixture;

namespace {

// Stands in for a prop's own component: counts the named operations the character calls on it
// and holds the bouncer's `isMoving`.
struct PropProbe : Component {
    // Keyed by operation name. Looking up a name that was never called adds it with a count of 0,
    // so tests can compare with 0 directly.
    std::map<std::string, int> calls;
    bool isMoving = false;
    // The operations capture this, so the probe has to outlive any use of the table. They only
    // count: startMoving leaves isMoving as it was, and a test that wants a moving prop sets the
    // flag itself.
    void expose(FieldTable& t) override {
        t.field("isMoving", &isMoving);
        for (const char* op : {"jump", "launchBall", "enableWorm", "hitTrigger", "startMoving"})
            t.op(op, [this, op] { ++calls[op]; });
    }
};

// Records the tags of the volumes that enter its object.
struct EnterRecorder : Component {
    std::vector<std::string> tags;
    void onTriggerEnter(Collider& c) override { tags.push_back(c.gameObject().tag()); }
};

class PlayerMovesTest : public PlayerFixture {
  protected:
    // A trigger volume with the tag, optionally carrying the probe.
    Collider& volume(const char* tag, bool withProbe = true) {
        SceneObject& o = scene.createObject(tag);
        o.setTag(tag);
        // Set down away from the action, so that a test decides when the character enters by
        // calling onTriggerEnter. The smash test moves its pad close on purpose.
        o.transform().setPosition({40, 0, 40});
        auto& c = o.addComponent<SphereCollider>();
        c.setTrigger(true);
        if (withProbe) o.addComponent<PropProbe>();
        return c;
    }
    // A volume without a probe also gives 0, so a count of 0 alone does not prove that the
    // component was there.
    static int calls(Collider& c, const char* op) {
        auto* probe = c.gameObject().getComponent<PropProbe>();
        return probe ? probe->calls[op] : 0;
    }
};

} // namespace

// ---- speed moves ----

TEST_F(PlayerMovesTest, EveryMoveThatRaisesTheSpeedEndsAtNine) {
    // The smash has an empty stop because it ends by itself, well inside the 0.6 + 1.6 = 2.2 s
    // that each move is given.
    const struct {
        const char* move;
        std::function<void(playerController&)> start, stop;
    } moves[] = {
        {"turbo", [](playerController& c) { c.startTurboBoost(); },
         [](playerController& c) { c.startRoutine(c.stopTurboBoost()); }},
        {"sugar rush", [](playerController& c) { c.startRoutine(c.startSugarRush()); },
         [](playerController& c) { c.startRoutine(c.stopSugarRush()); }},
        {"whirlwind", [](playerController& c) { c.startWhirlWind(); },
         [](playerController& c) { c.startRoutine(c.stopWhirlWind()); }},
        {"smash", [](playerController& c) { c.startRoutine(c.smashAttack()); }, [](playerController&) {}},
    };
    for (const auto& m : moves) {
        // One start lies below nine and one above, which shows that a move ends at a fixed speed
        // and does not return to the one it began with.
        for (float before : {4.0f, 30.0f}) {
            SCOPED_TRACE(std::string(m.move) + " from " + std::to_string(before));
            p->speed = before;
            m.start(*p);
            run(0.6f);
            m.stop(*p);
            run(1.6f);
            EXPECT_EQ(p->speed, 9.0f);
            EXPECT_FALSE(p->turboActive);
            EXPECT_FALSE(p->whirlwind_active);
            EXPECT_FALSE(p->smashing);
            EXPECT_FALSE(hero.whirlwind->gameObject().activeSelf()) << "the whirlwind effect is put away";
        }
    }
}

// No frame runs in this test, so the speed has to change within the calls themselves: 10 + 10 = 20
// after two turbo calls, then 20 + 10 + 10 = 40 after two whirlwinds.
TEST_F(PlayerMovesTest, TurboDoesNotStackButEveryWhirlwindAddsTen) {
    p->speed = 10.0f;
    p->startTurboBoost();
    p->startTurboBoost();
    EXPECT_EQ(p->speed, 20.0f);
    EXPECT_TRUE(p->turboActive);
    p->startWhirlWind();
    EXPECT_TRUE(p->whirlwind_active);
    EXPECT_TRUE(hero.whirlwind->gameObject().activeSelf());
    EXPECT_TRUE(hero.animator->getBool("whirlwind"));
    p->startWhirlWind();
    EXPECT_EQ(p->speed, 40.0f);
}

// Pins the dependence on frame rate: 0.7 s is 42 frames at 60 fps and 21 at 30 fps, and more
// frames give a larger rise. Scaling the rise by elapsed time would make the two cases equal and
// fail here.
TEST_F(PlayerMovesTest, SugarRushRiseCompoundsWithTheFrameRate) {
    const struct {
        int fps;
        float rise;
    } cases[] = {{60, 15.1f}, {30, 11.09f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fps);
        // Set again for each case, so the rise of the first does not count in the second.
        p->speed = 10.0f;
        p->startRoutine(p->startSugarRush());
        run(0.7f, 1.0f / float(c.fps));
        EXPECT_NEAR(p->speed - 10.0f, c.rise, 0.05f);
    }
}

TEST_F(PlayerMovesTest, SlowDownEasesToTwo) {
    p->speed = 12.0f;
    p->startRoutine(p->slowDownTime());
    run(0.5f);
    EXPECT_GT(p->speed, 2.0f);
    EXPECT_LT(p->speed, 12.0f);
    run(0.6f);
    // Compared exactly, so the routine has to land on 2 and not merely come close to it.
    EXPECT_EQ(p->speed, 2.0f);
}

// ---- the smash ----

TEST_F(PlayerMovesTest, SmashShieldsForItsLengthAndSendsOutTheShockWave) {
    // The wave is the first child of the shock wave object. The name and tag checks below would
    // show it if another child were put in front.
    SceneObject& wave = *hero.shockwave->gameObject().children().front();
    EXPECT_EQ(wave.name(), "shockWave");
    EXPECT_TRUE(wave.compareTag("shockWave"));
    // A bone 3 m behind the character, and a jump pad as far the other way.
    SceneObject& bone = scene.createObject("bone");
    bone.transform().setPosition(p->transform().position() - p->transform().forward() * 3.0f +
                                 glm::vec3(0, 1, 0));
    bone.addComponent<SphereCollider>().setRadius(0.2f);
    // Kinematic, so the bone hangs where it was put and neither falls nor gets pushed before the
    // wave arrives.
    bone.addComponent<Rigidbody>().setKinematic(true);
    auto& seen = bone.addComponent<EnterRecorder>();
    Collider& pad = volume("JumpPad");
    pad.gameObject().transform().setPosition(p->transform().position() + glm::vec3(3, 0.5f, 0));

    p->startRoutine(p->smashAttack());
    // Checked before any frame runs: the routine's first stretch runs inside startRoutine, so the
    // shield and the animation start with the call.
    EXPECT_TRUE(p->smashing);
    EXPECT_EQ(hero.animator->currentStateName(), "smash");
    // The checks fall at 0.9 s, before the landing, at 1.2 s, with the wave out and growing, and
    // at 1.8 s, when everything is over.
    run(0.9f);
    EXPECT_FALSE(wave.activeInHierarchy()) << "the wave comes on landing";
    EXPECT_TRUE(seen.tags.empty());
    run(0.3f);
    EXPECT_TRUE(wave.activeInHierarchy());
    EXPECT_GT(wave.transform().localScale().x, 1.0f) << "it grows";
    run(0.6f);
    EXPECT_EQ(std::count(seen.tags.begin(), seen.tags.end(), "shockWave"), 1) << "and reaches the bone";
    EXPECT_FALSE(p->smashing);
    EXPECT_FALSE(wave.activeInHierarchy()) << "and is gone again";
    EXPECT_EQ(calls(pad, "jump"), 0) << "what the wave sweeps over is not the character's to trigger";
    // Entering a jump pad sets this flag, so it shows a second way that the pad was not triggered.
    EXPECT_FALSE(p->fallCountdown);
}

// ---- jumps ----

TEST_F(PlayerMovesTest, AHopNeedsTheGroundAndNoCharge) {
    const struct {
        bool grounded, charging, hops;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.grounded) + std::to_string(c.charging));
        // The velocity is cleared and the flags are set right before the call, with no frame
        // between, so physics cannot overwrite them and the speed measured comes from this hop
        // alone.
        body().setVelocity(glm::vec3(0.0f));
        p->isGrounded = c.grounded;
        p->isCharging = c.charging;
        p->jumpCharInput();
        EXPECT_NEAR(body().velocity().y, c.hops ? p->jumpSpeed * Time::kFixedDeltaTime : 0.0f, 1e-5f);
        EXPECT_EQ(p->tap, c.hops) << "steering pauses during the hop";
        // Cleared before the frames run, since a charge would drive the character forward.
        p->isCharging = false;
        run(0.6f);
        EXPECT_FALSE(p->tap);
    }
}

TEST_F(PlayerMovesTest, TheFirstJumpPadLetsTheSeesawLaunchFromThenOn) {
    Collider& seesaw = volume("wip");
    Collider& pad = volume("JumpPad");
    // Entered before any pad, the seesaw must do nothing. The same call after the pad launches it
    // each time.
    p->onTriggerEnter(seesaw);
    EXPECT_EQ(calls(seesaw, "launchBall"), 0);
    body().setVelocity(glm::vec3(0.0f));
    ggc->pp_jump = 0.5f; // the jump hat
    // The callback is called by hand here, outside a physics step. The flag makes the call look as
    // if it came from one, to match the fixed step used in the expected speed.
    Time::setInFixedStep(true);
    p->onTriggerEnter(pad);
    Time::setInFixedStep(false);
    EXPECT_EQ(calls(pad, "jump"), 1);
    EXPECT_TRUE(p->fallCountdown);
    // The hat's 0.5 raises the jump by a factor of 1 + 0.5 = 1.5. The pad gives twice this speed
    // upwards and once forwards.
    const float j = p->jumpSpeed * 1.5f * Time::kFixedDeltaTime;
    EXPECT_NEAR(body().velocity().y, 2.0f * j, 1e-5f);
    EXPECT_NEAR(glm::dot(body().velocity(), p->transform().forward()), j, 1e-5f);
    for (int i = 1; i <= 2; ++i) {
        p->onTriggerEnter(seesaw);
        EXPECT_EQ(calls(seesaw, "launchBall"), i);
    }
}

TEST_F(PlayerMovesTest, PropVolumesCallTheirOwnComponents) {
    const struct {
        const char* tag;
        const char* op;
    } cases[] = {{"worm", "enableWorm"}, {"trigger", "hitTrigger"}, {"JumpPad", "jump"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        Collider& v = volume(c.tag);
        p->onTriggerEnter(v);
        EXPECT_EQ(calls(v, c.op), 1);
    }
    // A pad without its component is a set-up fault: the character does not jump either.
    p->fallCountdown = false;
    // The flag is cleared first because the last case above was a working pad, which sets it.
    p->onTriggerEnter(volume("JumpPad", false));
    EXPECT_FALSE(p->fallCountdown);
}

// ---- boulders and bouncers, through real contacts ----

class PlayerBouncerTest : public PlayerMovesTest {
  protected:
    // A prop in the character's way, 1.6 m ahead.
    SceneObject& prop(const char* tag, bool kinematic) {
        SceneObject& o = scene.createObject(tag);
        o.setTag(tag);
        // With a radius of 0.5 the near side is 1.1 m ahead, close enough to be reached within the
        // half second that the tests run.
        o.transform().setPosition(p->transform().position() + p->transform().forward() * 1.6f +
                                  glm::vec3(0, 0.6f, 0));
        o.addComponent<SphereCollider>().setRadius(0.5f);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setMass(20.0f);
        rb.setKinematic(kinematic);
        o.addComponent<PropProbe>();
        return o;
    }
    // Runs the character into it: a charge drives it forward without the stick.
    void runInto(bool charging) {
        // The arrows setting moves the character without the stick even when it is not charging,
        // which the bouncer test relies on. The control setting is put back afterwards, but the
        // charge is left as it ended so that callers can check it.
        p->isCharging = charging;
        ggc->current_control_setting = "arrows";
        run(0.5f);
        ggc->current_control_setting = "joystick";
    }
    static PropProbe& probe(SceneObject& o) { return *o.getComponent<PropProbe>(); }
    // Only the part along the character's facing counts: positive means pushed away, and a
    // sideways glance adds nothing.
    float alongForward(SceneObject& o) const {
        return glm::dot(o.getComponent<Rigidbody>()->velocity(), p->transform().forward());
    }
};

TEST_F(PlayerBouncerTest, AChargeSetsABoulderRollingAndRidesOnAsABoulderCharge) {
    SceneObject& boulder = prop("boulder", true);
    runInto(true);
    // A kinematic body does not answer to pushes, so the boulder has to be released before it can
    // roll.
    EXPECT_FALSE(boulder.getComponent<Rigidbody>()->isKinematic());
    EXPECT_GT(alongForward(boulder), 1.0f);
    EXPECT_EQ(probe(boulder).calls["startMoving"], 1);
    EXPECT_TRUE(p->isCharging) << "the boulder charge";
    EXPECT_FALSE(p->isKnockedOut);
}

TEST_F(PlayerBouncerTest, ABoulderAlreadyRollingIsNotStartedAgain) {
    SceneObject& boulder = prop("boulder", true);
    // The character can read this flag only through the probe's field table, by the name isMoving.
    probe(boulder).isMoving = true;
    runInto(true);
    EXPECT_EQ(probe(boulder).calls["startMoving"], 0);
}

TEST_F(PlayerBouncerTest, ABoulderKnocksOutACharacterThatIsNotCharging) {
    SceneObject& boulder = prop("boulder", true);
    p->isCharging = false;
    ggc->current_control_setting = "arrows";
    run(0.5f);
    EXPECT_TRUE(p->isKnockedOut);
    // Without a charge the boulder is an obstacle: it stays kinematic and is not started, and the
    // character takes the blow.
    EXPECT_TRUE(boulder.getComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(probe(boulder).calls["startMoving"], 0);
}

TEST_F(PlayerBouncerTest, ABouncerIsPushedAwayAndStartedWithOrWithoutACharge) {
    for (bool charging : {false, true}) {
        SCOPED_TRACE(charging);
        SceneObject& bouncer = prop("Bouncer", false);
        hero.animator->play("idle");
        runInto(charging);
        // At least one call and not exactly one, because the probe never reports itself as moving
        // and a further contact may start it again.
        EXPECT_GE(probe(bouncer).calls["startMoving"], 1);
        EXPECT_GT(alongForward(bouncer), 0.5f);
        EXPECT_FALSE(p->isKnockedOut);
        // Takes the first bouncer out of the way, so the second pass meets only its own, placed
        // ahead of wherever the character now stands.
        bouncer.setActive(false);
        p->isCharging = false;
        run(0.3f);
    }
}
