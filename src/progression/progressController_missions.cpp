// Missions: the draw by kind and wanted level, counting the game's events, completion, time-out,
// skip and the next mission; and the four fixed missions of the tutorial.
#include "progression/missionTable.h"
#include "progression/progressController.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/storage/Prefs.h"
#include "session/gameController.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"
#include "session/soundController.h"

#include <array>
#include <cctype>

using namespace tp;
using session::play;
using session::setText;

namespace {

struct TutorialMission {
    std::string_view text; // shown as it is (already upper case)
    std::string_view event; // "" for the last step, which the tutorial ends itself
    int target;
};

// By tutorial step.
constexpr std::array<TutorialMission, 4> kTutorialMissions{{
    {"COLLECT 3 CANDY!", "candy", 3},
    {"DESTROY 5 TREES!", "tree", 5},
    {"FIND AND USE A POWERUP!", "powerup_complete", 1},
    {"DONT GET CAUGHT!", "", 1},
}};

const TutorialMission* tutorialMission(int step) {
    return step >= 0 && step < int(kTutorialMissions.size()) ? &kTutorialMissions[size_t(step)] : nullptr;
}

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

gameController* ggc() { return gameController::ggc; }

// The draws have a sequence of their own: which mission comes does not shift the park's seeded
// events (police, hazards, pedestrians).
RandomStream& draws() {
    static RandomStream stream(0x6d697373696f6eull);
    return stream;
}

bool tutorialDone() { return !ggc() || ggc()->tutorial_completed; }

} // namespace

std::string progressController::progressLabel(int progress, int target) {
    return "<SIZE=24> <color=\"#A4A4A4\">" + std::to_string(progress) + "</color> / " + std::to_string(target) +
           "</SIZE>";
}

bool progressController::runInPlay() const {
    return ggc() && ggc()->gameActive && ggc()->current_menu == "game";
}

void progressController::getNewMission() {
    stopRoutine(next_mission_);
    mission_type = missionTable::nextKind(draws().range(0, missionTable::kKinds), mission_type);
    const int wanted = ggc() ? ggc()->wanted_level : 0;
    const auto names = missionTable::namesOf(mission_type);
    const int pool = missionTable::poolSize(mission_type, wanted);
    active_mission = std::string(names[size_t(draws().range(0, pool))]);
    mission_amount = missionTable::targetCount(active_mission, wanted);
    mission_description = missionTable::description(active_mission, mission_amount);
    mission_progress = 0;
    showMissionPanel();
    mission_completed = false;
    play(mission_ui, "show");
    if (mission_timer) {
        mission_timer->setEnabled(true);
        mission_timer->play("startTimer");
    }
}

void progressController::showMissionPanel() {
    setText(mission_text, upper(mission_description));
    setText(amount_label, progressLabel(mission_progress, mission_amount));
}

void progressController::getTutorialMission() {
    const int step = ggc() ? ggc()->tutorial_step : -1;
    const TutorialMission* m = tutorialMission(step);
    if (!m) {
        Log::line("missions: no tutorial mission for step " + std::to_string(step));
        return;
    }
    stopRoutine(next_mission_);
    mission_progress = 0;
    mission_amount = m->target;
    setText(mission_text, m->text);
    setText(amount_label, progressLabel(0, m->target));
    mission_completed = false;
    tutorial_mission_open_ = true;
    play(mission_ui, "show");
    stopMissionTimer(); // the tutorial's missions have no time limit
}

void progressController::checkMission(const std::string& name) {
    if (!tutorialDone()) {
        checkTutorialMission(name);
        return;
    }
    checkObjective(name);
    if (mission_completed || !runInPlay()) return;
    const bool counts = name == active_mission ||
                        (name == "table_chair" && (active_mission == "table" || active_mission == "chair"));
    if (!counts) return;
    ++mission_progress;
    play(mission_ui, "pop");
    showMissionPanel();
    if (mission_progress < mission_amount) return;
    completeMission();
    if (soundController* s = soundController::sc) s->playSoundPlayer("complete");
    startNextMission();
}

// Only the open step's own event counts; the step's mission stays closed from its completion
// until the tutorial shows the next one, so a late event cannot finish a step before it opens.
void progressController::checkTutorialMission(const std::string& name) {
    if (!tutorial_mission_open_) return;
    const TutorialMission* m = tutorialMission(ggc() ? ggc()->tutorial_step : -1);
    if (!m || m->event.empty() || name != m->event) return;
    ++mission_progress;
    play(mission_ui, "pop");
    setText(amount_label, progressLabel(mission_progress, m->target));
    if (mission_progress < m->target) return;
    tutorial_mission_open_ = false;
    completeMission();
    if (gameController* g = ggc()) g->startRoutine(g->completeTutorialStep());
    if (soundController* s = soundController::sc) s->playSoundPlayer("complete");
}

// The n-th mission of the run is worth n x 150 before the score's multiplier and combo; the
// title shows what the score actually gained.
void progressController::completeMission() {
    mission_completed = true;
    stopMissionTimer();
    const int m = ++missions_completed;
    gameController* g = ggc();
    if (!g) {
        play(mission_ui, "pop_complete");
        return;
    }
    const float before = g->score;
    g->increaseScore(kMissionPoints * m, glm::vec3(0.0f));
    const int gained = int(g->score - before);
    if (gained > 0) g->showScoreTitle("mission", gained);
    play(mission_ui, "pop_complete");
}

void progressController::startNextMission() {
    stopRoutine(next_mission_);
    next_mission_ = startRoutine(nextMission());
}

Routine progressController::nextMission() {
    co_await waitSeconds(kNextMissionSeconds);
    if (!runInPlay()) co_return; // the run ended meanwhile: its next start draws a fresh one
    if (Prefs::instance().getInt(prefKeys::tutorial_missions) != 1)
        if (gameController* g = ggc()) g->showMissionsTut();
    getNewMission();
}

void progressController::missionFailed() {
    // A time-out that comes late (the mission is over, the run has ended, the tutorial is on)
    // must not end a mission or bring a second one.
    if (mission_completed || !tutorialDone() || !runInPlay()) return;
    mission_completed = true;
    stopMissionTimer();
    play(mission_ui, "pop_complete");
    startNextMission();
}

void progressController::skipMissions() {
    if (!tutorialDone()) {
        if (gameController* g = ggc()) g->showMissionsTut();
        return;
    }
    if (mission_completed || !runInPlay()) return;
    stopMissionTimer();
    mission_completed = true;
    play(mission_ui, "pop_complete");
    startNextMission();
}

void progressController::stopMissionTimer() {
    if (!mission_timer) return;
    mission_timer->setEnabled(true);
    mission_timer->play("default");
}

void progressController::endMissions() {
    stopRoutine(next_mission_);
    if (mission_timer) mission_timer->setEnabled(false); // frozen where it is, for an escape
}

void progressController::resumeMissions() {
    if (!tutorialDone()) return;
    if (mission_completed) {
        startNextMission();
        return;
    }
    if (mission_timer) mission_timer->setEnabled(true);
}
