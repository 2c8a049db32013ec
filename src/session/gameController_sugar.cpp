// The sugar meter (candy fills it, charges spend it, 100 starts the sugar rush), the power-up
// roll with its use and end for every slot, and the hat abilities other parts of the game read.
// The moves themselves belong to the player; they are started through the operations the player
// exposes, so a move connects as soon as the player has it.
#include "session/gameController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/VectorImage.h"
#include "player/particleController.h"
#include "player/playerController.h"
#include "progression/progressController.h"
#include "session/gameControllerUtil.h"
#include "session/soundController.h"

#include <algorithm>

using namespace tp;
using namespace session;

namespace {

// Runs two linked systems, the sugar meter and the power-ups. Candy raises charger and the head
// size, charges lower both, and at 100 enableGodMode takes over, drains the displayed meter and
// clears it through resetCharge. A roll in showPowerup lands in activePowerup, enablePowerup and
// useActivePowerup start that slot, and disablePowerup undoes it. The two meet in
// sugarrush_active, which holds back meter gains and the starts in useActivePowerup, and in
// grace_period and the camera's charge flag, which both write. The hat settings at the end alter
// titles, multiplier and durations.
constexpr float kHeadStep = 0.15f;
// In units of the meter, where 100 is full: 40 sugar pays for four charges.
constexpr float kChargeCost = 10.0f;
// Also the index of the title that slot 0 borrows when the triple score hat is worn.
constexpr int kTripleScoreSlot = 4;

void playParticles(ParticleSystem* p, bool on) {
    if (!p) return;
    if (on)
        p->play();
    else
        p->stop();
}

void checkMission(const std::string& name) {
    if (progressController::pgc) progressController::pgc->checkMission(name);
}

void playerSound(const std::string& name) {
    if (soundController::sc) soundController::sc->playSoundPlayer(name);
}

// The running sugar rush, so a new run or the tutorial can end one the last run left going.
struct RushRoutine {
    // Tells resetCharge whether the rush belongs to the controller it runs on, since there is one
    // rush variable for all of them.
    const gameController* owner = nullptr;
    RoutineHandle handle;
    bool draining = false; // the rush's own resetCharge must not stop it
};
RushRoutine rush;

} // namespace

// --- sugar meter ---

void gameController::setHeadScale() {
    if (head_scale) head_scale->setLocalScale(glm::vec3(1.0f + candy_stack));
}

void gameController::setChargeFill(float fill) {
    if (charge_progress) charge_progress->fillAmount = fill;
}

// The charge button animates with the arrow controls and in the tablet layout (where it sits
// under the right thumb); a phone with the joystick keeps it still.
bool gameController::chargeButtonShown() const {
    return current_control_setting == "arrows" || IsTablet();
}

void gameController::increaseSugar(float amount) {
    // Grows even in a rush, but while the rush drains, its next frame overwrites candy_stack, so
    // the growth does not last.
    candy_stack += kHeadStep;
    setHeadScale();
    if (sugarrush_active) return;
    // The button wakes only when the meter leaves zero. The exact comparison works because
    // useCharge and resetCharge store a plain 0 rather than a small remainder.
    if (charger == 0.0f && chargeButtonShown() && char_obj) play(char_obj->charge_btn, "enable");
    play(sugar_ring, "increase");
    charger += amount;
    setChargeFill(charger / 100.0f);
    if (charger >= 100.0f) {
        rush.owner = this;
        rush.handle = startRoutine(enableGodMode());
    }
}

// A run or the tutorial starting during a rush: every effect of the rush ends at once.
void gameController::endSugarRushNow() {
    // Stopped first, since a rush left running would write the fill and head size again next
    // frame. What follows repeats the routine's own ending, so an effect added to enableGodMode
    // has to be undone here as well.
    stopRoutine(rush.handle);
    rush.owner = nullptr;
    candy_stack = 0.0f;
    setHeadScale();
    setActive(sugarrush_overlay, false);
    setActive(sugarrush_title, false);
    playParticles(sugarrush_particles, false);
    if (char_obj && char_obj->cam_anim) char_obj->cam_anim->setBool("charge", false);
    playerOp("stopSugarRush");
    if (char_obj) {
        char_obj->grace_period = false;
        play(char_obj->grace_anim, "default");
    }
    sugarrush_active = false;
    policeOp("resumeAI");
}

void gameController::useCharge() {
    // enableGodMode sets grace_period, so a charge costs nothing during a rush.
    if (char_obj && char_obj->grace_period) return;
    charger -= kChargeCost;
    reduceHead();
    const char* state = "use";
    // A charge may cost more than is left: 15 drops to 5 and plays "use", the next would reach -5,
    // is held at 0 and plays "use_last".
    if (charger <= 0.0f) {
        charger = 0.0f;
        state = "use_last";
    }
    if (chargeButtonShown() && char_obj) play(char_obj->charge_btn, state);
    play(sugar_ring, "use");
    setChargeFill(charger / 100.0f);
}

void gameController::reduceHead() {
    candy_stack = std::max(0.0f, candy_stack - kHeadStep);
    setHeadScale();
}

void gameController::resetCharge() {
    // Called from elsewhere during a rush, this ends it; when the rush itself calls, draining lets
    // the routine live on to its last second, after which the grace period ends and the police
    // resume.
    if (rush.owner == this && !rush.draining && isRoutineRunning(rush.handle)) endSugarRushNow();
    // endSugarRushNow leaves charger alone, so it is cleared here in both cases; left at 100 or
    // more, the next candy would start another rush.
    charger = 0.0f;
    setChargeFill(0.0f);
    if (char_obj) play(char_obj->charge_btn, "use_last");
}

void gameController::policeOp(const char* op) {
    for (size_t i = 0; i < politie.size(); ++i) {
        // politie_active runs parallel to politie, and an officer without an entry there counts as
        // not out. Only officers out at this moment get the call.
        if (!politie[i] || i >= politie_active.size() || !politie_active[i]) continue;
        for (auto& c : politie[i]->components()) c->callOperation(op, {});
    }
}

bool gameController::playerOp(const char* op) {
    return char_obj && char_obj->callOperation(op, {});
}

glm::vec3 gameController::playerPosition() const {
    return char_obj ? char_obj->transform().position() : glm::vec3(0.0f);
}

Routine gameController::enableGodMode() {
    if (char_obj) {
        char_obj->grace_period = true;
        play(char_obj->grace_anim, "show");
    }
    sugarrush_active = true;
    playerSound("sugarrush");
    setActive(sugarrush_overlay, true);
    play(sugarrush_overlay, "show");
    setActive(sugarrush_title, true);
    play(sugarrush_title, "showOut");
    playParticles(sugarrush_particles, true);
    policeOp("pauseAI");
    // Kept so that head and meter shrink together: with a stack of 2.0, after a quarter of the
    // rush 0.75 of the meter is left and the stack is 1.5.
    const float startStack = candy_stack;
    if (char_obj && char_obj->cam_anim) char_obj->cam_anim->setBool("charge", true);
    playerOp("startSugarRush");

    float elapsed = 0.0f;
    while (elapsed < kSugarRushSeconds) {
        co_await endOfFrame();
        elapsed += Time::deltaTime();
        const float left = std::max(0.0f, 1.0f - elapsed / kSugarRushSeconds);
        setChargeFill(left);
        candy_stack = startStack * left;
        setHeadScale();
    }
    candy_stack = 0.0f;
    setHeadScale();
    play(sugarrush_overlay, "hide");
    playParticles(sugarrush_particles, false);
    if (char_obj && char_obj->cam_anim) char_obj->cam_anim->setBool("charge", false);
    playerOp("stopSugarRush");
    setActive(sugarrush_title, false);
    // Only the displayed fill has drained so far; resetCharge brings charger itself down to zero.
    rush.draining = true;
    resetCharge();
    rush.draining = false;

    // Grace, the rush flag and the paused police outlast the other rush effects by this second.
    co_await waitSeconds(1.0);
    setActive(sugarrush_overlay, false);
    if (char_obj) {
        char_obj->grace_period = false;
        play(char_obj->grace_anim, "default");
    }
    sugarrush_active = false;
    policeOp("resumeAI");
}

// --- power-ups ---

bool gameController::inTutorialPowerupStep() const {
    return !tutorial_completed && tutorial_step == 2;
}

void gameController::setPowerupImage(int slot) {
    if (!powerup_ui || slot < 0 || slot >= int(powerup_sprites.size())) return;
    if (auto* icon = powerup_ui->gameObject().getComponentInChildren<Image>(true))
        icon->sprite = powerup_sprites[slot];
}

Routine gameController::showPowerup() {
    if (powerup_active) {
        Log::line("powerup is active?");
        co_return;
    }
    if (powerup_ui_anim) {
        powerup_ui_anim->gameObject().setActive(true);
        powerup_ui_anim->play("spawn");
    }
    // With one roll running, the result is settled here: the loop advances 50 times, so it lands
    // on (start + 50) % kPowerupSlots before the two overrides below.
    powerup_index = Random::range(0, kPowerupSlots);
    float step = 0.0025f;
    for (int count = 0; count < 50; ++count) {
        co_await waitSeconds(step);
        powerup_index = (powerup_index + 1) % kPowerupSlots;
        // The last 19 steps slow down. At 60 frames a second each adds about 0.00008 s, taking
        // step from 0.0025 to about 0.0041 s.
        if (count > 30) step += Time::deltaTime() * 0.005f;
        setPowerupImage(powerup_index);
        if (soundController::sc) soundController::sc->playSound("powerup_bling", playerPosition());
    }
    // A second box broken during this roll may have started its power-up meanwhile: landing now
    // would replace the running timer on the button with "activate", and the power-up would
    // never end (in the tutorial's power-up step, the step could never be done).
    if (powerup_active) {
        setPowerupImage(activePowerup);
        co_return;
    }
    // Triple score only comes from the hat on slot 0: a roll on it gives turbo.
    if (powerup_index == kTripleScoreSlot) powerup_index = 3;
    // Comes after the triple score swap so that it wins: only slot 6 reports "powerup_complete"
    // when it ends.
    if (inTutorialPowerupStep()) powerup_index = 6;
    setPowerupImage(powerup_index);
    activePowerup = powerup_index;
    if (soundController::sc) soundController::sc->playSound("powerup_activate", playerPosition());
    play(powerup_ui_anim, "activate");
}

float gameController::powerupDuration(int slot) const {
    // The hat bonus is subtracted, so slot 3 gives 0.3 without a turbo hat, 0.25 with hat 6 and
    // 0.2 with hat 9. enablePowerup hands the value to the button's animator and does not ask for
    // slots 1 and 2.
    switch (slot) {
    case 0:
        return 0.2f;
    case 3:
        return 0.3f - pp_boost_turbo;
    case 4:
        return 0.2f;
    case 5:
        return 0.2f;
    case 6:
        return 0.2f - pp_boost_megahead;
    case 7:
        return 0.2f - pp_boost_whirlwind;
    case 8:
        return 1.0f;
    case 1:
    case 2:
        return 0.0f; // instant
    default:
        return 0.4f;
    }
}

void gameController::showPowerupTitle(int slot) {
    // The score title uses the same powerup_title, so its digits must go or they would stand
    // beside the name of a power-up.
    setActive(score_pos, false);
    if (!powerup_title) return;
    const int title = slot == 0 && pp_triple_score ? kTripleScoreSlot : slot;
    powerup_title->gameObject().setActive(true);
    setSprite(&powerup_title->gameObject(),
              title >= 0 && title < int(powerup_titles.size()) ? &powerup_titles[title] : nullptr);
    powerup_title->play("showOut");
}

void gameController::powerupFeedback() {
    checkMission("powerup");
    playerSound("powerup");
    if (particleController::pc) particleController::pc->spawnConfetti(playerPosition());
}

void gameController::enablePowerup() {
    if (powerup_active) return;
    const int slot = activePowerup;
    const bool knockedOut = char_obj && char_obj->isKnockedOut;
    if (slot == 1) {
        // A knocked-out player still gets the sugar, only without title and feedback; slot 2 in
        // the same state is used up with no effect.
        if (!knockedOut) {
            showPowerupTitle(1);
            powerupFeedback();
        }
        increaseSugar(40.0f);
    } else if (slot == 2 && !knockedOut) {
        showPowerupTitle(2);
        playerOp("knockoutCharacterTrap");
        if (soundController::sc) soundController::sc->playSound("bomb", playerPosition());
    }
    if (slot == 1 || slot == 2) {
        play(powerup_ui_anim, "hide");
        powerup_active = false;
        // With no slot left, the call to useActivePowerup below returns at once, so instant
        // power-ups do not count as running.
        activePowerup = -1;
    } else if (powerup_ui_anim) {
        powerup_ui_anim->setFloat("duration", powerupDuration(slot));
    }
    useActivePowerup();
}

void gameController::usePowerupSlot(int slot) {
    switch (slot) {
    case 0:
        score_multiplier = pp_triple_score ? 3.0f : 2.0f;
        break;
    case 3:
        playerOp("startTurboBoost");
        if (char_obj && char_obj->cam_anim) char_obj->cam_anim->setBool("charge", true);
        playParticles(speed_particles, true);
        break;
    case 4:
        score_multiplier = 3.0f;
        break;
    case 5:
        setActive(magnet, true);
        playParticles(magnet_particles, true);
        break;
    case 6:
        play(head, "grow");
        megahead = true;
        if (char_obj) play(char_obj->grace_anim, "show");
        break;
    case 7:
        playParticles(speed_particles, true);
        playerOp("startWhirlWind");
        if (char_obj) play(char_obj->grace_anim, "show");
        break;
    case 8:
        playerOp("smashAttack");
        break;
    default:
        break;
    }
}

void gameController::useActivePowerup() {
    // A refused start leaves activePowerup as it is, so the power-up can still be used once the
    // rush or the knockout is over.
    if (sugarrush_active || activePowerup < 0 || powerup_active || !gameActive) return;
    if (char_obj && char_obj->isKnockedOut) return;
    // Nothing here counts down: the power-up runs until disablePowerup is called, and a second
    // press meanwhile is turned away by this flag.
    powerup_active = true;
    powerupFeedback();
    play(powerup_ui_anim, "enable");
    usePowerupSlot(activePowerup);
    showPowerupTitle(activePowerup);
}

void gameController::endPowerupSlot(int slot) {
    // The counterpart of usePowerupSlot: a lasting effect added there needs its undo here.
    switch (slot) {
    case 0:
    case 4:
        score_multiplier = 1.0f;
        break;
    case 3:
        playerOp("stopTurboBoost");
        if (char_obj && char_obj->cam_anim) char_obj->cam_anim->setBool("charge", false);
        playParticles(speed_particles, false);
        break;
    case 5:
        play(magnet, "hide");
        playParticles(magnet_particles, false);
        activePowerup = -1;
        break;
    case 6:
        megahead = false;
        play(head, "shrink");
        if (char_obj) play(char_obj->grace_anim, "default");
        if (inTutorialPowerupStep()) checkMission("powerup_complete");
        activePowerup = -1;
        break;
    case 7:
        playParticles(speed_particles, false);
        playerOp("stopWhirlWind");
        if (char_obj) play(char_obj->grace_anim, "default");
        break;
    default:
        break;
    }
}

// Runs on the session controller rather than on the button, so hiding the button cannot cut
// the clean-up short.
void gameController::disablePowerup() {
    startRoutine(disablePowerupRoutine());
}

Routine gameController::disablePowerupRoutine() {
    powerup_active = false;
    if (char_obj) play(char_obj->grace_anim, "default");
    play(powerup_ui_anim, "hide");
    endPowerupSlot(activePowerup);
    // Gives the "hide" animations of the button and the magnet half a second before the magnet is
    // switched off.
    co_await waitSeconds(0.5);
    if (activePowerup == 6) {
        co_await waitSeconds(1.0);
        if (!sugarrush_active && char_obj) {
            char_obj->grace_period = false;
            play(char_obj->grace_anim, "default");
        }
        activePowerup = -1;
        co_return;
    }
    if (activePowerup == 5) {
        if (magnet && !magnet->children().empty()) magnet->children().front()->setActive(false);
        setActive(magnet, false);
        powerup_active = false;
        activePowerup = -1;
    }
    playParticles(speed_particles, false);
    if (magnet && !magnet->children().empty()) magnet->children().front()->setActive(false);
    setActive(magnet, false);
    if (megahead) play(head, "shrink");
    // During a sugar rush the grace period belongs to the rush, which clears it at its own end.
    if (!sugarrush_active && char_obj) char_obj->grace_period = false;
    megahead = false;
    score_multiplier = 1.0f;
    activePowerup = -1;
}

// --- hat abilities ---

void gameController::setHelmetAbillities(int hat_id) {
    // Cleared first so that only the hat worn now counts; an id without a case, such as 21, ends
    // with no ability at all.
    candy_chance = guard_chance = 0.0f;
    headbutt_power = 0;
    pp_mining_head = false;
    pp_jump = pp_boost_megahead = pp_boost_whirlwind = pp_boost_turbo = 0.0f;
    pp_triple_score = pp_football_head = pp_bowling_head = pp_cub_head = false;
    switch (hat_id) {
    case 3:
        candy_chance = 1.0f;
        break;
    case 5:
        pp_jump = 1.005f;
        break;
    case 6:
        pp_boost_turbo = 0.05f;
        break;
    case 7:
        guard_chance = 1.0f;
        break;
    case 8:
        pp_boost_megahead = 0.05f;
        break;
    case 9:
        pp_boost_turbo = 0.1f;
        break;
    case 10:
        pp_boost_megahead = 0.1f;
        break;
    case 11:
        pp_jump = 1.015f;
        break;
    case 12:
        guard_chance = 0.05f;
        break;
    case 13:
        // Works through slot 0, which then triples instead of doubling and shows the title of slot
        // 4.
        pp_triple_score = true;
        break;
    case 14:
        pp_football_head = true;
        break;
    case 15:
        pp_jump = 1.01f;
        break;
    case 16:
        pp_bowling_head = true;
        break;
    case 17:
        pp_cub_head = true;
        break;
    case 18:
        headbutt_power = 15;
        break;
    case 19:
        pp_mining_head = true;
        break;
    case 20:
        guard_chance = 1.5f;
        break;
    case 22:
        headbutt_power = 10;
        break;
    case 23:
        candy_chance = 1.5f;
        break;
    case 24:
        pp_boost_whirlwind = -1.0f;
        break;
    default:
        break;
    }
}
