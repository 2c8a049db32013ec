#pragma once
// The progression controller (`pgc`): the candy wallet, experience and player levels, the
// level-up unlock schedule and the game-over statistics sequence, plus the run statistics that
// other subsystems raise directly. Split by concern:
//   progressController.cpp         start-up, run reset, console table
//   progressController_wallet.cpp  the wallet and its animated counter
//   progressController_xp.cpp      XP, the level curve, level-ups and the unlock screen
//   progressController_unlock.cpp  the unlock schedule through the wardrobe's item lists
//   progressController_tally.cpp   the game-over screen and the statistics sequence
//   progressController_missions.cpp  missions: the draw, counting, completion, the tutorial's four
//                                    fixed missions
// Saved at once whenever they change: the wallet, the level and the unlock kind. XP inside a
// level is held in memory only. Main thread only; lives for the whole app on the session
// object, so its routines survive returns home.
#include "customize/unlockItem.h"
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>
#include <vector>

namespace tp {
class SceneObject;
class Text;
} // namespace tp
class unlockItem;

class progressController : public tp::Component {
    TP_COMPONENT(progressController, tp::Component)
    static inline progressController* pgc = nullptr;

    // Levels above this are treated as a damaged store (the curve is meaningless there).
    static constexpr int kMaxLevel = 9999;
    // Slots of the statistics sequence: 0..4 titles, 5 never shown, 6 the end.
    static constexpr int kTitleSlots = 6;

    // Wallet, level and XP.
    TP_FIELD(int, candy_collected_total, 0);
    TP_FIELD(int, player_lvl, 0);
    TP_FIELD(int, xp, 0);
    TP_FIELD(int, remaining_xp, 0);
    TP_FIELD(int, unlock_index, 0);
    TP_FIELD(tp::Image*, xp_bar, nullptr);
    TP_FIELD(tp::Text*, lvl_label_xpbar, nullptr);
    TP_FIELD(tp::Text*, lvl_label_xpbar_white, nullptr);
    TP_FIELD(tp::Text*, lvl_label_unlock, nullptr);
    TP_FIELD(tp::Text*, candy_label, nullptr);
    TP_FIELD(tp::Text*, lvl_home_label, nullptr);

    // The unlock screen and the preview of the next reward.
    TP_FIELD(tp::SceneObject*, unlock_screen, nullptr);
    TP_FIELD(tp::Text*, unlock_item_label, nullptr);
    TP_FIELD(tp::Image*, unlock_item_image, nullptr);
    TP_FIELD(tp::Sprite, candy_sprite);
    TP_FIELD(std::vector<unlockItem*>, unlock_container);
    TP_FIELD(tp::Image*, unlock_preview, nullptr);

    // The statistics sequence.
    TP_FIELD(int, label_index, 0);
    TP_FIELD(int, title_index, 0);
    TP_FIELD(tp::SceneObject*, xp_label_1, nullptr);
    TP_FIELD(tp::SceneObject*, xp_label_2, nullptr);
    TP_FIELD(tp::Text*, xp_label_1_title, nullptr);
    TP_FIELD(tp::Text*, xp_label_2_title, nullptr);
    TP_FIELD(tp::Text*, xp_label_1_amount, nullptr);
    TP_FIELD(tp::Text*, xp_label_2_amount, nullptr);
    TP_FIELD(tp::Text*, candy_label_1_amount, nullptr);
    TP_FIELD(tp::Text*, candy_label_2_amount, nullptr);
    TP_FIELD(tp::SceneObject*, try_again_btn, nullptr);

    // Run statistics.
    TP_FIELD(int, objects_destroyed, 0);
    TP_FIELD(int, candy_collected, 0);
    TP_FIELD(int, stunts_performed, 0);
    TP_FIELD(int, missions_completed, 0);

    // XP needed to complete level L: L x step + 150, the step rising by 5 every ten levels.
    static int xpNeeded(int level);
    TP_OP(xpNeeded);

    // Wallet: the only way to change the balance (negative for purchases); saved at once.
    void increaseCandy(int amount);
    TP_OP(increaseCandy);
    tp::Routine increaseCandy_ui(int old, int new_candy);
    TP_OP(increaseCandy_ui);

    // XP and levels.
    tp::Routine increaseXP(int amount);
    TP_OP(increaseXP);
    void increaseLevel(int amount);
    TP_OP(increaseLevel);
    void getNewUnlock();
    TP_OP(getNewUnlock);
    void showNextUnlock();
    TP_OP(showNextUnlock);
    void hideUnlockScreen();
    TP_OP(hideUnlockScreen);
    tp::Routine resumeLeveling();
    TP_OP(resumeLeveling);

    // Run reset and the game-over sequence.
    void resetStats();
    TP_OP(resetStats);
    tp::Routine showGO();
    TP_OP(showGO);
    tp::Routine showGO_escape();
    TP_OP(showGO_escape);
    tp::Routine showXP_title();
    TP_OP(showXP_title);
    void showNewTitle();
    TP_OP(showNewTitle);

    // Missions (progressController_missions.cpp) and daily objectives
    // (progressController_objectives.cpp). checkMission is the one hook every event reaches; once
    // the tutorial is done it also hands the event to checkObjective. A mission is drawn (panel
    // "show", countdown started), counts, and is over (mission_completed) by completion, time-out
    // or skip; the next one comes 1 s of game time later, only while the run is still on.
    TP_FIELD(int, mission_type, 0); // a missie_Type; the daily objectives draw through it too
    TP_FIELD(std::string, active_mission);
    TP_FIELD(std::string, mission_description);
    TP_FIELD(int, mission_progress, 0);
    TP_FIELD(int, mission_amount, 0);
    TP_FIELD(tp::Text*, mission_text, nullptr);
    TP_FIELD(tp::Text*, amount_label, nullptr);
    TP_FIELD(tp::Animator*, mission_ui, nullptr);    // "show", "pop", "pop_complete"
    TP_FIELD(tp::Animator*, mission_timer, nullptr); // "startTimer"; its end times the mission out
    // Over, or none drawn yet: nothing counts until the next mission is drawn.
    TP_FIELD(bool, mission_completed, true);
    // Points of the n-th mission completed in a run: n times this, through the score's multipliers.
    static constexpr int kMissionPoints = 150;
    static constexpr float kNextMissionSeconds = 1.0f;

    void getNewMission();
    TP_OP(getNewMission);
    void getTutorialMission();
    TP_OP(getTutorialMission);
    void checkMission(const std::string& name);
    TP_OP(checkMission);
    tp::Routine nextMission();
    TP_OP(nextMission);
    // The countdown ran out (the timer's clip end, through powerup_ui_animator).
    void missionFailed();
    TP_OP(missionFailed);
    void skipMissions();
    TP_OP(skipMissions);
    // The run has ended: the countdown freezes and no next mission comes.
    void endMissions();
    TP_OP(endMissions);
    // The run goes on after the escape: the countdown runs on, or the next mission comes.
    void resumeMissions();
    TP_OP(resumeMissions);
    // "<SIZE=24> <color="#A4A4A4">p</color> / n</SIZE>": progress in grey over the target.
    static std::string progressLabel(int progress, int target);

    void loadObjectives();
    TP_OP(loadObjectives);
    void checkObjective(const std::string& name);
    TP_OP(checkObjective);

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // The run's rewards, decided once when the game-over screen opens: XP per title slot.
    std::array<int, kTitleSlots> run_xp_{};
    bool tally_active_ = false; // from the run's credit until the try-again button shows
    int tally_generation_ = 0;  // a new run ends the routines of the last one's sequence
    bool run_credited_ = false;  // the run's candy is in the wallet
    bool awaiting_unlock_close_ = false; // the unlock screen is up and its button not yet pressed
    tp::RoutineHandle candy_counter_;
    tp::RoutineHandle next_mission_;
    // The tutorial step's mission is on screen and not yet done: its events count.
    bool tutorial_mission_open_ = false;

    int readUnlockIndex();
    const std::vector<unlockItem*>* unlockList(int index) const;
    unlockItem* firstLocked();
    void showLevelLabels();
    void completeMission();
    void showMissionPanel();
    void startNextMission();
    void stopMissionTimer();
    bool runInPlay() const;
    void checkTutorialMission(const std::string& name);
    void creditRun();
    tp::Routine openGameOver(float wait);
    tp::Routine finishSequence(int generation);
};
