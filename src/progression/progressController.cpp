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
    if (pgc == this) pgc = nullptr;
}

void progressController::start() {
    Prefs& prefs = Prefs::instance();
    candy_collected_total = prefs.getInt(prefKeys::candy_wallet);
    // A damaged store must not make the level curve overflow or go negative.
    const int stored = prefs.getInt(prefKeys::player_level);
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

void progressController::getNewMission() {}
void progressController::getTutorialMission() {}
void progressController::loadObjectives() {}
void progressController::checkMission(const std::string&) {}

void progressController::expose(FieldTable& t) {
    t.field("player_lvl", &player_lvl).field("xp", &xp).field("remaining_xp", &remaining_xp);
    t.field("unlock_index", &unlock_index).field("candy_collected_total", &candy_collected_total);
    t.field("objects_destroyed", &objects_destroyed).field("candy_collected", &candy_collected);
    t.field("stunts_performed", &stunts_performed).field("missions_completed", &missions_completed);
    t.field("label_index", &label_index).field("title_index", &title_index);
    t.readonly("xp_bar", &xp_bar).readonly("unlock_item_image", &unlock_item_image);
    t.readonly("unlock_preview", &unlock_preview).readonly("unlock_container", &unlock_container);
    for (auto& [name, text] : std::initializer_list<std::pair<const char*, Text* const*>>{
             {"lvl_label_xpbar", &lvl_label_xpbar},       {"lvl_label_xpbar_white", &lvl_label_xpbar_white},
             {"lvl_label_unlock", &lvl_label_unlock},     {"candy_label", &candy_label},
             {"lvl_home_label", &lvl_home_label},         {"unlock_item_label", &unlock_item_label},
             {"xp_label_1_title", &xp_label_1_title},     {"xp_label_2_title", &xp_label_2_title},
             {"xp_label_1_amount", &xp_label_1_amount},   {"xp_label_2_amount", &xp_label_2_amount},
             {"candy_label_1_amount", &candy_label_1_amount}, {"candy_label_2_amount", &candy_label_2_amount}})
        t.readonly(name, text);
    for (auto& [name, obj] : std::initializer_list<std::pair<const char*, SceneObject* const*>>{
             {"unlock_screen", &unlock_screen}, {"xp_label_1", &xp_label_1}, {"xp_label_2", &xp_label_2},
             {"try_again_btn", &try_again_btn}})
        t.readonly(name, obj);
    t.op("increaseCandy", [this](int n) { increaseCandy(n); });
    t.op("increaseCandy_ui", [this](int old, int now) { startRoutine(increaseCandy_ui(old, now)); });
    t.op("increaseXP", [this](int n) { startRoutine(increaseXP(n)); });
    t.op("increaseLevel", [this](int n) { increaseLevel(n); });
    t.op("getNewUnlock", [this] { getNewUnlock(); });
    t.op("showNextUnlock", [this] { showNextUnlock(); });
    t.op("hideUnlockScreen", [this] { hideUnlockScreen(); });
    t.op("resumeLeveling", [this] { startRoutine(resumeLeveling()); });
    t.op("resetStats", [this] { resetStats(); });
    t.op("showGO", [this] { startRoutine(showGO()); });
    t.op("showGO_escape", [this] { startRoutine(showGO_escape()); });
    t.op("showXP_title", [this] { startRoutine(showXP_title()); });
    t.op("showNewTitle", [this] { showNewTitle(); });
    t.op("xpNeeded", [](int level) { return xpNeeded(level); });
    t.op("checkMission", [this](std::string name) { checkMission(name); });
}
