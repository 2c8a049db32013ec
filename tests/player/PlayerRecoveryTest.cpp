/*
 * Drives a real player through knockout, death, the bomb, the escape and a reset, and checks the
 * state after set stretches of game time. PlayerFixture supplies the player, the session and the
 * hero; a test starts a move directly or as a routine, lets run() pass the seconds, then reads
 * flags, animator states and the bar's fill. Timed effects are pinned by looking once shortly
 * before and once shortly after they are due.
 */
#include "PlayerFixture.h"

#include <functional>

using namespace tp;
using player_test::PlayerFixture;

namespace {

using PlayerRecoveryTest = PlayerFixture;

// Taps the bar at the given times (seconds after the knockout); true when it filled.
bool tapsFill(playerController& p, std::initializer_list<float> at, const std::function<void(float)>& run) {
    // The times count from the knockout but run() takes a length, so each step runs only the gap
    // since the last tap.
    float now = 0.0f;
    for (float when : at) {
        run(when - now);
        now = when;
        p.ChargeGetUp();
    }
    return !p.progressbar_active && p.grace_period;
}

} // namespace

TEST_F(PlayerRecoveryTest, ThreeQuickTapsFillAnEmptyBarSlowerOnesNeedAFourth) {
    const struct {
        std::initializer_list<float> taps;
        bool fills;
    } cases[] = {{{0.0f, 0.3f, 0.6f}, true}, {{0.0f, 0.35f, 0.7f}, false}, {{0.0f, 0.35f, 0.7f, 0.9f}, true}};
    auto runFor = [this](float s) { run(s); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taps.size());
        p->knockoutCharacter("forward");
        EXPECT_EQ(fill(), 0.0f);
        EXPECT_EQ(tapsFill(*p, c.taps, runFor), c.fills);
        run(0.6f);
        EXPECT_EQ(p->isKnockedOut, !c.fills) << "up half a second after the bar filled";
        run(1.6f);
        EXPECT_FALSE(p->grace_period);
        // The case that does not fill leaves the character down with the bar up, so both are
        // cleared by hand before the next knockout.
        p->isKnockedOut = false;
        p->progressbar_active = false;
    }
}

TEST_F(PlayerRecoveryTest, TheBarDrainsAFifthPerSecondDownToEmpty) {
    p->knockoutCharacter("forward");
    p->ChargeGetUp();
    EXPECT_EQ(fill(), 0.375f);
    run(1.0f);
    EXPECT_NEAR(fill(), 0.175f, 0.005f);
    // Another 1.5 s would take 0.3 from the 0.175 left, so the fill has to stop at exactly zero.
    // An empty bar stays up and can still be tapped.
    run(1.5f);
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_TRUE(p->progressbar_active);
}

TEST_F(PlayerRecoveryTest, ATapWhileTheBarIsHiddenDoesNothing) {
    p->progressbar_fill->fillAmount = 0.8f;
    // One counted tap would already fill the bar from 0.8, so an unchanged fill shows that all
    // three were ignored.
    for (int i = 0; i < 3; ++i) p->ChargeGetUp();
    EXPECT_EQ(fill(), 0.8f);
    EXPECT_FALSE(p->grace_period);
    EXPECT_FALSE(p->progressbar->activeSelf());
}

TEST_F(PlayerRecoveryTest, AKnockoutOutsideARunShowsNoBarButStillThrowsTheCharacter) {
    for (bool active : {true, false}) {
        SCOPED_TRACE(active);
        ggc->gameActive = active;
        // Undoes the first pass, so that the bar, the controls and the speed read below come from
        // this knockout alone.
        p->isKnockedOut = false;
        p->progressbar_active = false;
        p->progressbar->setActive(false);
        p->game_controls->play("show");
        body().setVelocity(glm::vec3(0.0f));
        p->knockoutCharacter("forward");
        EXPECT_TRUE(p->isKnockedOut);
        EXPECT_EQ(p->progressbar_active, active);
        EXPECT_EQ(p->progressbar->activeSelf(), active);
        EXPECT_EQ(p->game_controls->currentStateName(), "hide");
        EXPECT_NEAR(glm::dot(body().velocity(), p->transform().forward()), -25.0f / body().mass(), 0.5f)
            << "thrown back by an impulse of 25";
        EXPECT_TRUE(hero.animator->getBool("knockout"));
    }
}

TEST_F(PlayerRecoveryTest, DyingWithTheBarShownHidesItAQuarterSecondLaterAndEndsThePowerUp) {
    p->knockoutCharacter("forward");
    ggc->powerup_active = true;
    p->killCharacter();
    EXPECT_FALSE(p->progressbar_active);
    EXPECT_EQ(p->progressbar->getComponent<Animator>()->currentStateName(), "hide");
    // Still shown after 0.2 s and gone after 0.3 s, which brackets the quarter second; the
    // power-up ends in the same interval.
    run(0.2f);
    EXPECT_TRUE(p->progressbar->activeSelf());
    EXPECT_TRUE(ggc->powerup_active);
    run(0.1f);
    EXPECT_FALSE(p->progressbar->activeSelf());
    EXPECT_FALSE(ggc->powerup_active);
    p->ChargeGetUp();
    EXPECT_TRUE(p->isKnockedOut) << "a dead character does not tap itself up";
}

TEST_F(PlayerRecoveryTest, ADeadCharacterFallsAndStaysDownUntilTheNextRun) {
    // Lying knocked out or in the middle of a charge (a meteor kills through one), it falls the same.
    for (bool knockedOutFirst : {false, true}) {
        SCOPED_TRACE(knockedOutFirst);
        if (knockedOutFirst) p->knockoutCharacter("forward");
        hero.animator->setBool("Charge", true);
        run(0.3f);
        p->killCharacter();
        run(0.5f);
        EXPECT_EQ(hero.animator->currentStateName(), "death");
        run(3.0f);
        EXPECT_EQ(hero.animator->currentStateName(), "death") << "still down under the game-over text";
        p->resetChar(nullptr);
        run(0.5f);
        EXPECT_NE(hero.animator->currentStateName(), "death");
        // A reset goes on working after it returns, turning the guard back on about a second
        // later, so the second pass waits for that.
        run(1.0f);
    }
}

TEST_F(PlayerRecoveryTest, TheBombKnocksOutAQuarterSecondLater) {
    p->startRoutine(p->knockoutCharacterTrap());
    run(0.2f);
    EXPECT_FALSE(p->isKnockedOut);
    run(0.1f);
    EXPECT_TRUE(p->isKnockedOut);
    EXPECT_TRUE(p->progressbar_active);
    EXPECT_TRUE(p->progressbar->activeSelf());
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_EQ(p->game_controls->currentStateName(), "hide");
    EXPECT_TRUE(hero.animator->getBool("knockout"));
}

TEST_F(PlayerRecoveryTest, TheEscapeStandsUpBehindAShockWaveThatScoresNothing) {
    p->killCharacter();
    ggc->gameActive = false;
    p->startRoutine(p->escapeGetUp());
    // Read before any frame runs: the routine has to raise these flags as soon as it starts, or
    // the first moments would go unprotected.
    EXPECT_TRUE(p->smashing);
    EXPECT_TRUE(p->no_score);
    EXPECT_TRUE(p->grace_period);
    run(0.5f);
    EXPECT_TRUE(ggc->gameActive);
    EXPECT_TRUE(p->isKnockedOut);
    run(0.4f);
    EXPECT_FALSE(p->isKnockedOut);
    run(0.2f);
    EXPECT_FALSE(p->no_score);
    EXPECT_FALSE(p->smashing);
    // The guard against hits outlasts the wave: it still holds at 1.1 s and is over by 2.9 s.
    EXPECT_TRUE(p->grace_period);
    run(1.8f);
    EXPECT_FALSE(p->grace_period);
}

TEST_F(PlayerRecoveryTest, AResetClearsTheMovesAndTurnsTheGuardBackOnAfterASecond) {
    SceneObject& spawn = scene.createObject("spawn");
    spawn.transform().setPosition({20, 0, 20});
    p->startTurboBoost();
    p->power_lines = &scene.createObject("lines");
    p->resetChar(&spawn.transform());
    EXPECT_FALSE(p->turboActive);
    EXPECT_FALSE(p->power_lines->activeSelf());
    run(0.6f);
    EXPECT_FALSE(hero.antiTunnel->enabled()) << "off while the body settles at the start";
    EXPECT_TRUE(ggc->gameActive);
    run(1.0f);
    EXPECT_TRUE(hero.antiTunnel->enabled());
    const glm::vec3 at = p->transform().position();
    EXPECT_NEAR(at.x, 20.0f, 0.1f);
    EXPECT_NEAR(at.z, 20.0f, 0.1f);
}
