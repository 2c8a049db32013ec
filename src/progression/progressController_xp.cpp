// Experience, the level curve, level-ups and the unlock screen that pauses the sequence.
#include "progression/progressController.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

#include <algorithm>

using namespace tp;
using session::play;
using session::setActive;
using session::setText;

namespace {

// Large awards fill slowly, small ones quickly.
float fillSeconds(float share) {
    if (share > 0.5f) return 1.5f;
    if (share > 0.175f) return 1.0f;
    if (share > 0.1f) return 0.5f;
    return 0.25f;
}

constexpr int kMaxAward = 1000000000;

} // namespace

int progressController::xpNeeded(int level) {
    const int L = std::clamp(level, 0, kMaxLevel);
    const int step = 15 + 5 * std::min(L / 10, 9);
    return L * step + 150;
}

Routine progressController::increaseXP(int amount) {
    const int generation = tally_generation_;
    amount = std::clamp(amount, 0, kMaxAward);
    const int needed = xpNeeded(player_lvl);
    const float need = float(needed);
    const float from = float(xp) / need;
    xp = int(std::min<long long>((long long)xp + amount, kMaxAward));
    // Whether this award completes the level is decided here, in whole XP, not from the fill.
    const bool levelUp = xp >= needed;
    const int overflow = levelUp ? xp - needed : 0;
    const float to = levelUp ? 1.0f : float(xp) / need;
    const float length = fillSeconds(float(amount) / need);
    for (float elapsed = 0.0f;;) {
        elapsed += Time::deltaTime();
        if (xp_bar) xp_bar->fillAmount = from + (to - from) * std::clamp(elapsed / length, 0.0f, 1.0f);
        if (elapsed >= length) break;
        co_await endOfFrame();
    }
    if (levelUp) {
        increaseLevel(overflow); // the sequence goes on when the unlock screen is closed
        co_return;
    }
    co_await waitSeconds(0.5);
    // XP given outside the game-over sequence (or after a new run began) ends here.
    if (generation != tally_generation_ || !tally_active_) co_return;
    startRoutine(showXP_title());
}

void progressController::increaseLevel(int amount) {
    player_lvl = std::min(player_lvl + 1, kMaxLevel);
    Prefs::instance().setInt(prefKeys::player_level, player_lvl);
    xp = 0;
    remaining_xp = std::max(0, amount);
    setText(lvl_label_unlock, std::to_string(player_lvl));
    setText(lvl_label_xpbar_white, std::to_string(player_lvl + 1));
    setText(lvl_home_label, "LVL " + std::to_string(player_lvl));
    setActive(unlock_screen, true);
    play(unlock_screen, "show");
    awaiting_unlock_close_ = true;
    getNewUnlock();
}

void progressController::hideUnlockScreen() {
    // A second press while the screen slides away would pay the overflow twice.
    if (!awaiting_unlock_close_) return;
    awaiting_unlock_close_ = false;
    setText(lvl_label_xpbar, std::to_string(player_lvl + 1));
    setText(lvl_label_xpbar_white, std::to_string(player_lvl + 1));
    if (xp_bar) xp_bar->fillAmount = 0.0f;
    play(unlock_screen, "hide");
    showNextUnlock();
    startRoutine(resumeLeveling());
}

Routine progressController::resumeLeveling() {
    co_await waitSeconds(0.75);
    setActive(unlock_screen, false);
    startRoutine(increaseXP(remaining_xp));
}
