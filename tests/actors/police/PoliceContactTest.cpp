// The character's side of meeting a policeman: his baton kills only while he strikes and the
// character is neither powered nor smashing; his body goes down only under a powered character.
#include "PoliceFixture.h"

#include "actors/ai_weapon.h"
#include "platform/physics/CapsuleCollider.h"

namespace tp::test {
namespace {

class Contact : public PoliceFixture {
  public:
    void SetUp() override {
        PoliceFixture::SetUp();
        ggc->current_control_setting = "joystick"; // the character stands unless charging
    }
    // A baton on its own, moved into the character: only the baton's row can answer.
    SceneObject& loneBaton(AIController& owner, glm::vec3 at) {
        SceneObject& b = scene.createObject("Baton");
        b.setTag("Stok");
        b.transform().setPosition(at);
        b.addComponent<BoxCollider>().setSize({0.12f, 0.12f, 0.8f});
        b.addComponent<ai_weapon>().parent = &owner;
        return b;
    }
    // Brings o in from `offset` to the character's chest over a few steps, following it.
    void swingInto(SceneObject& o, const playerController& p, glm::vec3 offset, int steps = 10) {
        for (int i = 0; i <= steps; ++i) {
            const glm::vec3 chest = p.transform().position() + glm::vec3(0, 1, 0);
            o.transform().setPosition(chest + offset * (1.0f - float(i) / float(steps)));
            scene.runFrame(kStep);
        }
    }
};

struct BatonCase {
    const char* name;
    bool striking;
    bool charging;
    bool sugarRush;
    bool smashing;
    bool runActive;
    bool officerDown;
    // outcome
    bool dies;
    bool knocksHimDown;
    float points;
};

TEST_F(Contact, BatonKillsOnlyWhileStrikingAnUnpoweredCharacter) {
    const BatonCase cases[] = {
        {"striking", true, false, false, false, true, false, true, false, 0},
        {"not striking", false, false, false, false, true, false, false, false, 0},
        {"striking a smashing character", true, false, false, true, true, false, false, false, 0},
        {"striking after the run", true, false, false, false, false, false, false, false, 0},
        {"striking a charging character", true, true, false, false, true, false, false, true, 125},
        {"sugar rush", true, false, true, false, true, false, false, true, 125},
        {"officer already down", false, false, true, false, true, true, false, false, 0},
    };
    for (const BatonCase& c : cases) {
        SCOPED_TRACE(c.name);
        playerController& p = runner({0, 0, 0});
        run(0.3f);
        AIController& ai = officer({40, 0, 40}, 0, &p.transform());
        ai.strike_distance = 0.0f;
        if (c.officerDown) ai.stopAnimation();
        ai.striking = c.striking;
        ggc->score = 0;
        ggc->combo = 0;
        ggc->gameActive = c.runActive;
        ggc->sugarrush_active = c.sugarRush;
        p.smashing = c.smashing;
        if (c.charging) p.startRoutine(p.chargePlayer("default"));
        SceneObject& baton = loneBaton(ai, p.transform().position() + glm::vec3(3, 1, 0));
        swingInto(baton, p, {3, 0, 0});
        EXPECT_EQ(ggc->last_death == "stok", c.dies);
        EXPECT_EQ(ggc->gameActive, c.runActive && !c.dies);
        EXPECT_EQ(!ai.alive, c.knocksHimDown || c.officerDown);
        EXPECT_FLOAT_EQ(ggc->score, c.points);
        if (c.knocksHimDown) {
            EXPECT_TRUE(p.isCharging) << "the hit renews the charge";
        }

        baton.setActive(false);
        ai.gameObject().setActive(false);
        p.gameObject().setActive(false);
        ggc->last_death.clear();
        ggc->sugarrush_active = false;
    }
}

struct BodyCase {
    const char* name;
    bool charging;
    bool sugarRush;
    bool megahead;
    bool down;
};

// The character runs into an officer who never swings (no strike distance).
TEST_F(Contact, OfficerGoesDownOnlyUnderAPoweredCharacter) {
    const BodyCase cases[] = {
        {"unpowered", false, false, false, false},
        {"charging", true, false, false, true},
        {"sugar rush", false, true, false, true},
        {"mega head", false, false, true, true},
    };
    ggc->current_control_setting = "arrows"; // the character runs forward
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        playerController& p = runner({0, 0, 0});
        AIController& ai = officer({0, 0, 12}, 0, &p.transform());
        ai.strike_distance = 0.0f;
        ggc->sugarrush_active = c.sugarRush;
        ggc->megahead = c.megahead;
        run(0.4f);
        if (c.charging) p.startRoutine(p.chargePlayer("default"));
        const bool met = runUntil(2.0f, [&] {
            return !ai.alive || flat(ai.transform().position(), p.transform().position()) < 1.0f;
        });
        ASSERT_TRUE(met) << "they never met";
        run(0.3f);
        EXPECT_EQ(!ai.alive, c.down);
        EXPECT_TRUE(ggc->gameActive);
        if (c.down) {
            EXPECT_FALSE(ai.stok->enabled());
        }

        ai.gameObject().setActive(false);
        p.gameObject().setActive(false);
        ggc->sugarrush_active = false;
        ggc->megahead = false;
    }
}

// The whole catch: an officer runs the standing character down and his swing ends the run.
TEST_F(Contact, OfficerCatchesAStandingCharacter) {
    playerController& p = runner({0, 0, 0});
    AIController& ai = officer({0, 0, 14}, 0, &p.transform());
    const bool caught = runUntil(6.0f, [&] { return !ggc->gameActive; });
    ASSERT_TRUE(caught);
    EXPECT_EQ(ggc->last_death, "stok");
    EXPECT_TRUE(ai.alive);
    run(1.5f);
    EXPECT_TRUE(ai.anim->getBool("gameOver"));
    EXPECT_TRUE(ai.pauseMovement);
}

} // namespace
} // namespace tp::test
