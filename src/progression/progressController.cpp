/*
 * Brings the progression controller up and clears it between runs. awake publishes the instance
 * through the static `pgc`; start then takes the wallet and level from Prefs, sets the bar and
 * labels from them and ends with the objectives. resetStats zeroes the run's counters, hides the
 * title boxes and raises the generation number that waiting sequence routines compare against,
 * leaving wallet, level and XP alone.
 */
#include "progression/progressController.h"

#include "customize/unlockItem.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

#include <algorithm>

using namespace tp;
using session::setActive;
using session::setText;

void progressController::awake() {
    pgc = this;
    Automation::registerComponent("pgc", this);
}

void progressController::onDestroy() {
    // Cleared only while it still points here, so a late destroy cannot wipe the pointer of an
    // instance that awoke afterwards.
    if (pgc == this) pgc = nullptr;
}

void progressController::start() {
    Prefs& prefs = Prefs::instance();
    candy_collected_total = prefs.getInt(prefKeys::candy_wallet);
    // A damaged store must not make the level curve overflow or go negative.
    const int stored = prefs.getInt(prefKeys::player_level);
    // A stored -3 becomes 0 and 12000 becomes 9999; the write below keeps the next start from
    // repairing it again.
    player_lvl = std::clamp(stored, 0, kMaxLevel);
    if (player_lvl != stored) {
        prefs.setInt(prefKeys::player_level, player_lvl);
        Log::line("progress: saved level " + std::to_string(stored) + " repaired to " + std::to_string(player_lvl));
    }
    readUnlockIndex();
    xp = 0;
    if (xp_bar) xp_bar->fillAmount = 0.0f;
    showLevelLabels();
    setText(candy_label, std::to_string(candy_collected_total));
    loadObjectives();
}

void progressController::showLevelLabels() {
    // The bar shows the level being worked towards, the home label the one reached: player_lvl 4
    // gives "5" and "LVL 4".
    setText(lvl_label_xpbar, std::to_string(player_lvl + 1));
    setText(lvl_label_xpbar_white, std::to_string(player_lvl + 1));
    setText(lvl_home_label, "LVL " + std::to_string(player_lvl));
}

void progressController::resetStats() {
    label_index = 0;
    candy_collected = 0;
    title_index = 0;
    objects_destroyed = 0;
    stunts_performed = 0;
    missions_completed = 0;
    setActive(xp_label_1, false);
    setActive(xp_label_2, false);
    setActive(try_again_btn, false);
    // Whatever is left of the last run's sequence stops at its next wait.
    ++tally_generation_;
    tally_active_ = false;
    run_credited_ = false;
}

void progressController::loadObjectives() {}
void progressController::checkObjective(const std::string&) {}
