/*
 * Drives the session object `g` through sugar collecting, the sugar rush, the power-up roll, the
 * use and end of power-up slots, and the hat abilities. A test puts `g` and `player` in a known
 * state, calls the session directly, moves the clock with `run()` where an effect needs time, then
 * reads fields, active flags and animator state names. The parts meet in shared state: `charger`
 * and `candy_stack` feed the meter and head, `activePowerup` holds the slot (-1 for none), and the
 * rush and power-ups both act on `grace_period`. Ending a power-up or a rush takes time, so checks
 * made before and after `run()` differ on purpose.
 */
#include "SugarFixture.h"

#include <functional>
#include <vector>

using namespace tp;
using sugar_test::SugarFixture;

// --- sugar meter and head ---

TEST_F(SugarFixture, TenCandiesOfTenFillTheMeterGrowTheHeadToTwoAndAHalfAndStartTheRush) {
    // Nine candies stop at 90, one short of the 100 that starts the rush, so the tenth call alone
    // must trigger it.
    for (int i = 0; i < 9; ++i) g->increaseSugar(10.0f);
    EXPECT_FLOAT_EQ(g->charger, 90.0f);
    EXPECT_NEAR(fill(), 0.9f, 1e-6f);
    EXPECT_FALSE(g->sugarrush_active);
    g->increaseSugar(10.0f);
    // The head grows 0.15 per call: 1 + 10 * 0.15 = 2.5. There is no `run()` before these checks,
    // so the whole rush start has to happen inside `increaseSugar`.
    EXPECT_NEAR(headScale(), 2.5f, 1e-5f);
    EXPECT_TRUE(g->sugarrush_active);
    EXPECT_TRUE(player->grace_period);
    EXPECT_EQ(player->grace_anim->currentStateName(), "show");
    EXPECT_TRUE(g->sugarrush_overlay->activeSelf());
    EXPECT_TRUE(g->sugarrush_particles->isEmitting());
    EXPECT_TRUE(player->cam_anim->getBool("charge"));
}

TEST_F(SugarFixture, FirstCandyEnablesTheChargeButtonOnlyWithArrowControls) {
    const struct {
        const char* controls;
        const char* state;
    } cases[] = {{"arrows", "enable"}, {"joystick", "use_last"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.controls);
        g->current_control_setting = c.controls;
        // Empties the meter so that the next candy counts as a first one again; only a first candy
        // may touch the button.
        g->resetCharge();
        g->increaseSugar(10.0f);
        EXPECT_EQ(player->charge_btn->currentStateName(), c.state);
        EXPECT_EQ(g->sugar_ring->currentStateName(), "increase");
    }
    // A second candy on a meter that is not empty leaves the button alone.
    g->current_control_setting = "arrows";
    // Parks the button in a state that neither case above ends in, so any play triggered by the
    // second candy would show.
    player->charge_btn->play("default");
    g->increaseSugar(10.0f);
    EXPECT_EQ(player->charge_btn->currentStateName(), "default");
}

TEST_F(SugarFixture, ChargesSpendTenAndPlayUseOrUseLast) {
    // The 15 to 5 case pins the rule for the state: "use_last" needs a meter at exactly zero, not
    // merely one too low for another charge of ten.
    const struct {
        float before;
        float after;
        const char* state;
    } cases[] = {{15.0f, 5.0f, "use"}, {10.0f, 0.0f, "use_last"}, {40.0f, 30.0f, "use"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // Written directly rather than through `increaseSugar`, so the head stack stays out of it.
        // `useCharge` must then refresh the displayed fill itself, e.g. 5 left shows as 0.05.
        g->charger = c.before;
        g->useCharge();
        EXPECT_FLOAT_EQ(g->charger, c.after);
        EXPECT_EQ(player->charge_btn->currentStateName(), c.state);
        EXPECT_EQ(g->sugar_ring->currentStateName(), "use");
        EXPECT_NEAR(fill(), c.after / 100.0f, 1e-6f);
    }
}

TEST_F(SugarFixture, ChargeDuringGracePeriodSpendsNothingAndShrinksNothing) {
    g->increaseSugar(20.0f);
    player->grace_period = true;
    g->useCharge();
    EXPECT_FLOAT_EQ(g->charger, 20.0f);
    // Twenty sugar given in one call is one head step, hence 1.15 and not 1.3.
    EXPECT_NEAR(headScale(), 1.15f, 1e-6f);
}

TEST_F(SugarFixture, HeadShrinksOneStepPerChargeButNeverBelowScaleOne) {
    g->increaseSugar(30.0f);
    // Head growth counts calls, not sugar: even a candy worth 0 adds a step, so 30 and then 0 give
    // 1 + 2 * 0.15 = 1.3.
    g->increaseSugar(0.0f);
    EXPECT_NEAR(headScale(), 1.3f, 1e-6f);
    g->useCharge();
    EXPECT_NEAR(headScale(), 1.15f, 1e-6f);
    // One step is left after the charge, so three of these four calls hit an empty stack and must
    // leave it at 0 instead of going negative.
    for (int i = 0; i < 4; ++i) g->reduceHead();
    EXPECT_FLOAT_EQ(g->candy_stack, 0.0f);
    EXPECT_FLOAT_EQ(headScale(), 1.0f);
}

TEST_F(SugarFixture, SugarRushDrainsOverSixSecondsThenEndsAndFreesThePlayer) {
    g->increaseSugar(60.0f);
    g->increaseSugar(40.0f);
    ASSERT_TRUE(g->sugarrush_active);
    const float startStack = g->candy_stack;
    // Half of the six-second drain. The meter fill and the head stack fall together in proportion,
    // so both should be near half; the tolerance leaves room for the frame step.
    run(3.0f);
    EXPECT_NEAR(fill(), 0.5f, 0.02f);
    EXPECT_NEAR(g->candy_stack, startStack * 0.5f, 0.02f);
    // Candy during the rush grows the head a moment but the meter does not refill.
    g->increaseSugar(10.0f);
    // During the rush the displayed fill and `charger` part ways: the fill is near half while
    // `charger` stays at 100 or more until the drain ends.
    EXPECT_GE(g->charger, 100.0f);
    // 3.0 + 3.1 = 6.1 s, just past the drain but inside the extra second of invulnerability. The
    // overlay is only playing "hide" here; it is switched off when that second is over.
    run(3.1f);
    EXPECT_FLOAT_EQ(g->charger, 0.0f);
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    EXPECT_FLOAT_EQ(headScale(), 1.0f);
    EXPECT_FALSE(g->sugarrush_title->activeSelf());
    EXPECT_EQ(g->sugarrush_overlay->getComponent<Animator>()->currentStateName(), "hide");
    EXPECT_FALSE(player->cam_anim->getBool("charge"));
    EXPECT_TRUE(player->grace_period) << "still invulnerable for a second after the drain";
    run(1.1f);
    EXPECT_FALSE(g->sugarrush_active);
    EXPECT_FALSE(player->grace_period);
    EXPECT_FALSE(g->sugarrush_overlay->activeSelf());
    EXPECT_EQ(player->grace_anim->currentStateName(), "default");
    // The meter works normally again.
    g->increaseSugar(10.0f);
    EXPECT_FLOAT_EQ(g->charger, 10.0f);
}

TEST_F(SugarFixture, SugarRushIsScaledTimeAndStandsStillWhilePaused) {
    g->increaseSugar(100.0f);
    Time::setTimeScale(0.0f);
    // Longer than a whole rush, so one that counted real time would be over by now.
    run(10.0f);
    EXPECT_TRUE(g->sugarrush_active);
    EXPECT_NEAR(fill(), 1.0f, 0.01f);
    Time::setTimeScale(1.0f);
    // Covers the six seconds of drain plus the closing second, with half a second to spare.
    run(7.5f);
    EXPECT_FALSE(g->sugarrush_active);
}

// --- the roll ---

TEST_F(SugarFixture, RollNeverLandsOnTripleScoreAndShowsTheLandedSlot) {
    std::vector<int> landed(gameController::kPowerupSlots, 0);
    for (uint64_t seed = 1; seed <= 90; ++seed) {
        Random::seed(seed);
        // Clears the previous seed's result; otherwise a roll that gave nothing would pass on the
        // old slot.
        g->activePowerup = -1;
        g->startRoutine(g->showPowerup());
        run(1.5f);
        // Has to be a fatal check: a slot still at -1 would index `landed` out of bounds below.
        ASSERT_GE(g->activePowerup, 0) << "seed " << seed;
        ASSERT_NE(g->activePowerup, 4) << "seed " << seed;
        EXPECT_EQ(spriteId(icon->sprite), g->activePowerup);
        EXPECT_EQ(g->powerup_ui_anim->currentStateName(), "activate");
        ++landed[g->activePowerup];
    }
    // The seeds are fixed, so this comparison of counts gives the same result on every run with
    // the same generator.
    EXPECT_GT(landed[3], landed[0]) << "turbo also takes the triple-score landings";
    // Slot 4 is missing because it must not come up, and slot 3 is covered by the line above: it
    // beats slot 0, which is itself above zero.
    for (int slot : {0, 1, 2, 5, 6, 7, 8}) EXPECT_GT(landed[slot], 0) << slot;
}

TEST_F(SugarFixture, RollInTheTutorialPowerupStepAlwaysGivesMegaHead) {
    g->tutorial_completed = false;
    g->tutorial_step = 2;
    // Different seeds show that the tutorial step overrides the roll, rather than one lucky seed
    // landing on 6.
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        Random::seed(seed);
        g->startRoutine(g->showPowerup());
        run(1.5f);
        EXPECT_EQ(g->activePowerup, 6);
        EXPECT_EQ(spriteId(icon->sprite), 6);
    }
}

TEST_F(SugarFixture, BoxBrokenWhileAPowerupRunsGivesNothing) {
    hold(0);
    ASSERT_TRUE(g->powerup_active);
    g->startRoutine(g->showPowerup());
    // Time enough for a roll to finish. A roll that went ahead would leave the button in
    // "activate" instead of the running power-up's "enable".
    run(1.5f);
    EXPECT_EQ(g->activePowerup, 0);
    EXPECT_EQ(g->powerup_ui_anim->currentStateName(), "enable");
}

// --- using and ending every slot ---

TEST_F(SugarFixture, TimerDurationPerSlotFollowsTheHatBoosts) {
    // Hats 6 and 9 shorten slot 3's value and hats 8 and 10 slot 6's, while hat 24's boost of -1.0
    // raises slot 7 from 0.2 to 1.2. Slots 9 and -3 show the 0.4 fallback.
    const struct {
        int hat;
        int slot;
        float duration;
    } cases[] = {{0, 0, 0.2f}, {0, 3, 0.3f},  {6, 3, 0.25f}, {9, 3, 0.2f}, {0, 5, 0.2f},
                 {0, 6, 0.2f}, {8, 6, 0.15f}, {10, 6, 0.1f}, {0, 7, 0.2f}, {24, 7, 1.2f},
                 {0, 8, 1.0f}, {0, 9, 0.4f},  {0, -3, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hat) + "/" + std::to_string(c.slot));
        g->setHelmetAbillities(c.hat);
        EXPECT_NEAR(g->powerupDuration(c.slot), c.duration, 1e-6f);
    }
    // The button gets it when the power-up starts.
    g->setHelmetAbillities(24);
    hold(7);
    EXPECT_NEAR(g->powerup_ui_anim->getFloat("duration"), 1.2f, 1e-6f);
}

TEST_F(SugarFixture, EachTimedSlotStartsAndEndsItsEffect) {
    // One timed slot: `title` is the offset from 100 of the title sprite expected, `whileOn`
    // checks the running effect and `afterEnd` checks that it is undone. Slots 1 and 2 act
    // instantly and have their own tests.
    struct Case {
        int slot;
        int title;
        std::function<void()> whileOn;
        std::function<void()> afterEnd;
    };
    const std::vector<Case> cases = {
        {0, 0, [&] { EXPECT_FLOAT_EQ(g->score_multiplier, 2.0f); },
         [&] { EXPECT_FLOAT_EQ(g->score_multiplier, 1.0f); }},
        {3, 3,
         [&] {
             EXPECT_TRUE(player->cam_anim->getBool("charge"));
             EXPECT_TRUE(g->speed_particles->isEmitting());
         },
         [&] {
             EXPECT_FALSE(player->cam_anim->getBool("charge"));
             EXPECT_FALSE(g->speed_particles->isEmitting());
         }},
        {4, 4, [&] { EXPECT_FLOAT_EQ(g->score_multiplier, 3.0f); },
         [&] { EXPECT_FLOAT_EQ(g->score_multiplier, 1.0f); }},
        {5, 5,
         [&] {
             EXPECT_TRUE(g->magnet->activeSelf());
             EXPECT_TRUE(g->magnet_particles->isEmitting());
         },
         [&] {
             EXPECT_FALSE(g->magnet->activeSelf());
             EXPECT_FALSE(g->magnet_particles->isEmitting());
         }},
        {6, 6,
         [&] {
             EXPECT_TRUE(g->megahead);
             EXPECT_EQ(g->head->currentStateName(), "grow");
             EXPECT_EQ(player->grace_anim->currentStateName(), "show");
         },
         [&] {
             EXPECT_FALSE(g->megahead);
             EXPECT_EQ(g->head->currentStateName(), "shrink");
             EXPECT_EQ(player->grace_anim->currentStateName(), "default");
         }},
        {7, 7,
         [&] {
             EXPECT_TRUE(g->speed_particles->isEmitting());
             EXPECT_EQ(player->grace_anim->currentStateName(), "show");
         },
         [&] {
             EXPECT_FALSE(g->speed_particles->isEmitting());
             EXPECT_EQ(player->grace_anim->currentStateName(), "default");
         }},
        {8, 8, [] {}, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        hold(c.slot);
        EXPECT_TRUE(g->powerup_active);
        EXPECT_EQ(g->activePowerup, c.slot);
        EXPECT_EQ(g->powerup_ui_anim->currentStateName(), "enable");
        EXPECT_FALSE(g->score_pos->activeSelf());
        EXPECT_TRUE(g->powerup_title->gameObject().activeSelf());
        EXPECT_EQ(titleShown(), 100 + c.title);
        c.whileOn();
        g->disablePowerup();
        // The active flag drops within the call, but the effect and the held slot are cleared only
        // when the half-second ending finishes, hence the `run(0.6f)` before the remaining checks.
        EXPECT_FALSE(g->powerup_active);
        EXPECT_EQ(g->powerup_ui_anim->currentStateName(), "hide");
        run(0.6f);
        c.afterEnd();
        EXPECT_EQ(g->activePowerup, -1);
        EXPECT_FALSE(player->grace_period);
    }
}

TEST_F(SugarFixture, TripleScoreHatMakesDoubleScoreTripleButLeavesOtherTitles) {
    g->setHelmetAbillities(13);
    hold(0);
    EXPECT_FLOAT_EQ(g->score_multiplier, 3.0f);
    // 104 is the title of slot 4, so the hat swaps the title along with the multiplier although
    // slot 0 is the one in use.
    EXPECT_EQ(titleShown(), 104);
    g->disablePowerup();
    // Lets the ending finish first; it clears the held slot late and would otherwise overlap with
    // the next power-up.
    run(0.6f);
    hold(3);
    EXPECT_EQ(titleShown(), 103);
}

TEST_F(SugarFixture, CandyBurstAddsFortySugarEvenWhenKnockedOutAndIsDoneAtOnce) {
    for (bool knockedOut : {false, true}) {
        SCOPED_TRACE(knockedOut);
        g->resetCharge();
        player->isKnockedOut = knockedOut;
        // The standing player's pass leaves the title showing, so without this the knocked-out
        // pass would see a stale one.
        g->powerup_title->gameObject().setActive(false);
        hold(1);
        EXPECT_FLOAT_EQ(g->charger, 40.0f);
        EXPECT_FALSE(g->powerup_active);
        EXPECT_EQ(g->activePowerup, -1);
        EXPECT_EQ(g->powerup_ui_anim->currentStateName(), "hide");
        EXPECT_EQ(g->powerup_title->gameObject().activeSelf(), !knockedOut);
    }
}

TEST_F(SugarFixture, BombIsInstantAndShowsItsTitleOnlyForAPlayerStillStanding) {
    for (bool knockedOut : {false, true}) {
        SCOPED_TRACE(knockedOut);
        player->isKnockedOut = knockedOut;
        g->powerup_title->gameObject().setActive(false);
        hold(2);
        EXPECT_FALSE(g->powerup_active);
        EXPECT_EQ(g->activePowerup, -1);
        EXPECT_EQ(g->powerup_title->gameObject().activeSelf(), !knockedOut);
        if (!knockedOut) {
            EXPECT_EQ(titleShown(), 102);
        }
    }
}

TEST_F(SugarFixture, HeldPowerupWaitsWhileItCannotBeUsed) {
    const struct {
        const char* why;
        std::function<void()> block;
    } cases[] = {
        {"knocked out", [&] { player->isKnockedOut = true; }},
        {"no run", [&] { g->gameActive = false; }},
        {"sugar rush", [&] { g->sugarrush_active = true; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Clears all three conditions before applying one, so each is shown to block on its own.
        player->isKnockedOut = false;
        g->gameActive = true;
        g->sugarrush_active = false;
        c.block();
        hold(6);
        EXPECT_FALSE(g->powerup_active);
        EXPECT_FALSE(g->megahead);
        EXPECT_EQ(g->activePowerup, 6) << "still held for the keyboard shortcut";
    }
    player->isKnockedOut = false;
    g->gameActive = true;
    g->sugarrush_active = false;
    // No new `hold` here: the slot kept through the last blocked attempt starts once nothing
    // stands in the way.
    g->useActivePowerup();
    EXPECT_TRUE(g->megahead);
}

TEST_F(SugarFixture, NewMegaHeadTakenDuringTheEndKeepsThePlayerInvulnerableOneSecondMore) {
    hold(6);
    player->grace_period = true;
    g->disablePowerup();
    // A second mega head lands in the half second of the ending: its end keeps the player
    // invulnerable for one more second.
    run(0.2f);
    // Set directly, 0.2 s into the ending. The ending completes at 0.5 s, finds slot 6 held and
    // adds a second: at 0.7 s the player is still invulnerable, and by 1.8 s, past 0.5 + 1.0, no
    // longer.
    g->activePowerup = 6;
    run(0.5f);
    EXPECT_TRUE(player->grace_period);
    run(1.1f);
    EXPECT_FALSE(player->grace_period);
    EXPECT_EQ(g->activePowerup, -1);
}

TEST_F(SugarFixture, EndDuringTheSugarRushKeepsThePlayerInvulnerable) {
    hold(0);
    g->increaseSugar(100.0f);
    g->disablePowerup();
    // Past the power-up's half-second ending but far short of the rush's six seconds. The ending
    // must reset the multiplier yet leave `grace_period` to the rush.
    run(0.6f);
    EXPECT_TRUE(player->grace_period);
    EXPECT_FLOAT_EQ(g->score_multiplier, 1.0f);
}

// --- hat abilities ---

TEST_F(SugarFixture, HatAbilitiesAreClearedBeforeTheNewHatSetsItsOwn) {
    g->setHelmetAbillities(13);
    g->setHelmetAbillities(18);
    EXPECT_FALSE(g->pp_triple_score);
    EXPECT_EQ(g->headbutt_power, 15);
    const struct {
        int hat;
        // Exact float comparison works here because each ability must hold the very literal
        // listed, not a computed value.
        std::function<bool()> set;
    } cases[] = {
        {3, [&] { return g->candy_chance == 1.0f; }},   {5, [&] { return g->pp_jump == 1.005f; }},
        {7, [&] { return g->guard_chance == 1.0f; }},   {11, [&] { return g->pp_jump == 1.015f; }},
        {12, [&] { return g->guard_chance == 0.05f; }}, {14, [&] { return g->pp_football_head; }},
        {15, [&] { return g->pp_jump == 1.01f; }},      {16, [&] { return g->pp_bowling_head; }},
        {17, [&] { return g->pp_cub_head; }},           {19, [&] { return g->pp_mining_head; }},
        {20, [&] { return g->guard_chance == 1.5f; }},  {22, [&] { return g->headbutt_power == 10; }},
        {23, [&] { return g->candy_chance == 1.5f; }},  {24, [&] { return g->pp_boost_whirlwind == -1.0f; }},
    };
    for (const auto& c : cases) {
        g->setHelmetAbillities(c.hat);
        EXPECT_TRUE(c.set()) << "hat " << c.hat;
    }
    // Hat 24 came last above and left a whirlwind boost of -1.0, so the first plain hat also
    // proves the clearing. 99 and -1 stand for hat numbers with no ability, which must leave
    // everything at zero.
    for (int plain : {0, 1, 2, 4, 21, 99, -1}) {
        g->setHelmetAbillities(plain);
        EXPECT_EQ(g->candy_chance + g->guard_chance + g->pp_jump + g->pp_boost_megahead +
                      g->pp_boost_whirlwind + g->pp_boost_turbo,
                  0.0f)
            << plain;
        EXPECT_EQ(g->headbutt_power, 0);
        EXPECT_FALSE(g->pp_triple_score || g->pp_football_head || g->pp_bowling_head || g->pp_cub_head ||
                     g->pp_mining_head);
    }
}

TEST_F(SugarFixture, NewRunDuringASugarRushEndsItAtOnceAndTheOldRushTouchesNothingLater) {
    g->increaseSugar(100.0f);
    run(2.0f);
    ASSERT_TRUE(g->sugarrush_active);
    g->resetCharge(); // what a run start or the tutorial start does
    EXPECT_FALSE(g->sugarrush_active);
    EXPECT_FALSE(player->grace_period);
    EXPECT_FALSE(g->sugarrush_overlay->activeSelf());
    EXPECT_FALSE(g->sugarrush_particles->isEmitting());
    EXPECT_FLOAT_EQ(headScale(), 1.0f);
    g->increaseSugar(30.0f);
    // 2 + 6 = 8 s after the old rush began, beyond its drain and closing second, so a leftover
    // routine would have emptied the new meter and reset the head by now.
    run(6.0f);
    EXPECT_FLOAT_EQ(g->charger, 30.0f) << "no drain of the old rush";
    EXPECT_NEAR(headScale(), 1.15f, 1e-6f);
    EXPECT_FALSE(g->sugarrush_active);
}
