// The three daily objectives: today's set (fixed on the very first day, drawn on the first load
// of every later day), their counts across runs and app starts, the completion banner and the
// home screen's alert mark. The claim itself is the popup row's (objectiveController).
#include "progression/progressController.h"
#include "progression/missionTable.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Device.h"
#include "platform/storage/Prefs.h"
#include "session/gameController.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"
#include "session/soundController.h"

#include <algorithm>
#include <array>
#include <string_view>

using namespace tp;
using session::play;
using session::setActive;
using session::setText;

namespace {

constexpr int kSlots = 3;

// Any name of the kind (the names are the missions', and the events of checkMission).
std::string_view drawName(int kind) {
    // A kind outside the table's range falls back to collect, so namesOf is not asked for a kind
    // it does not have. The upper bound of the range is exclusive, which keeps the index inside
    // names.
    const auto names = missionTable::namesOf(kind < 0 || kind >= missionTable::kKinds ? collect : kind);
    return names[size_t(Random::range(0, int(names.size())))];
}

struct Objective {
    std::string_view name;
    int target;
    std::string_view description; // mixed case; shown in upper case
};

// Names a draw can return need a row here with a target above 0: objectiveTarget answers 0 for an
// unknown name, and checkObjective skips a slot whose total is 0.
constexpr Objective kObjectives[] = {
    {"tree", 100, "Destroy 100 trees!"},
    {"rock", 50, "Destroy 50 rocks!"},
    {"car", 10, "Destroy 10 cars!"},
    {"caravan", 5, "Destroy 5 caravans!"},
    {"table", 25, "Destroy 25 tables!"},
    {"bench", 25, "Destroy 25 benches!"},
    {"toilet", 5, "Destroy 5 toilets!"},
    {"cabin", 1, "Destroy a cabin!"},
    {"chair", 25, "Destroy 25 chairs!"},
    {"lamp", 25, "Destroy 25 lamps!"},
    {"sign", 25, "Destroy 25 signs!"},
    {"trashcan", 25, "Destroy 25 trashcans!"},
    {"police", 5, "Knockdown 5 guards!"},
    {"people", 50, "Knockdown 50 people!"},
    {"goose", 1, "Knockdown a goose!"},
    {"swine", 5, "Knockdown 5 swines"},
    {"bear", 1, "Knockdown a bear!"},
    {"goal", 5, "Score 5 goals"},
    {"stunt", 10, "Jump through 10 rings!"},
    {"strike", 1, "Throw a strike!"},
    {"score", 3, "SHOOT 3 BALLS IN THE NET!"},
    {"candy", 100, "Collect 100 pieces of candy"},
    {"powerup", 5, "Use 5 powerups!"},
};

const Objective* findObjective(const std::string& name) {
    for (const Objective& o : kObjectives)
        if (o.name == name) return &o;
    return nullptr;
}

// One "table_chair" event counts for both names, so with "table" in one slot and "chair" in
// another it moves both by one.
bool countsFor(const std::string& event, const std::string& objective) {
    if (event == objective) return true;
    return event == "table_chair" && (objective == "table" || objective == "chair");
}

} // namespace

int progressController::objectiveTarget(const std::string& name) {
    const Objective* o = findObjective(name);
    return o ? o->target : 0;
}

std::string progressController::objectiveDescription(const std::string& name) {
    const Objective* o = findObjective(name);
    return o ? std::string(o->description) : std::string();
}

// Returns a reference, so callers assign through it. A slot other than 2 or 3 lands on slot 1, as
// in the three accessors below; range checks are left to the caller.
std::string& progressController::objectiveName(int slot) {
    return slot == 2 ? objective_2 : slot == 3 ? objective_3 : objective_1;
}

float& progressController::objectiveProgress(int slot) {
    return slot == 2 ? objective_2_progress : slot == 3 ? objective_3_progress : objective_1_progress;
}

float& progressController::objectiveTotal(int slot) {
    return slot == 2 ? objective_2_total : slot == 3 ? objective_3_total : objective_1_total;
}

objectiveController* progressController::objectiveRow(int slot) {
    return slot == 2 ? obj_2_stats : slot == 3 ? obj_3_stats : obj_1_stats;
}

// A known name that no earlier slot holds: anything else (a damaged store) would have no target,
// or pay twice for one kind of event.
bool progressController::objectiveUsable(int slot) {
    const std::string& name = objectiveName(slot);
    if (objectiveTarget(name) <= 0) return false;
    // Only earlier slots are compared, so the first holder of a repeated name keeps it: with tree,
    // people, tree, slot 3 is refused and slot 1 stays.
    for (int earlier = 1; earlier < slot; ++earlier)
        if (objectiveName(earlier) == name) return false;
    return true;
}

// Kinds alternate as the missions' do; a name already in another slot is drawn again from the
// kind on. A full set is drawn in slot order, each slot avoiding the earlier ones; a single
// repaired slot avoids both others.
void progressController::drawObjectiveName(int slot, bool avoidEveryOther) {
    // mission_type is shared with the missions and updated on every try, so a rejected name is
    // followed by a draw from a different kind. With mission_type 3, a drawn 3 becomes (3 + 1) % 4
    // = 0.
    for (;;) {
        int kind = Random::range(0, 4);
        if (kind == mission_type) kind = (kind + 1) % 4;
        mission_type = kind;
        const std::string name(drawName(kind));
        bool taken = false;
        // During a full draw the later slots still hold the names of the previous set, which must
        // not restrict the new one: slot 2 is checked against slot 1 only.
        for (int other = 1; other <= kSlots; ++other)
            if (other != slot && (other < slot || avoidEveryOther) && objectiveName(other) == name) taken = true;
        if (taken) continue;
        objectiveName(slot) = name;
        return;
    }
}

// Starts the slot's name at zero progress and unclaimed, in memory and in the store. The keys are
// built from objectives_day_, so the day must be set before this is called.
void progressController::saveObjective(int slot) {
    Prefs& prefs = Prefs::instance();
    objectiveProgress(slot) = 0.0f;
    prefs.setString(prefKeys::dailyObjective(slot, objectives_day_), objectiveName(slot));
    prefs.setInt(prefKeys::dailyObjectiveProgress(slot, objectives_day_), 0);
    prefs.setInt(prefKeys::dailyObjectiveClaimed(slot, objectives_day_), 0);
}

void progressController::createObjective(int obj_id) {
    if (obj_id < 1 || obj_id > kSlots) return;
    // An already loaded day is kept, so the slot is saved under the same day as the rest of its
    // set; the clock is read only when no day is set yet.
    if (objectives_day_.empty()) objectives_day_ = Device::formatNow(prefKeys::daily_objectives_day_pattern);
    drawObjectiveName(obj_id, false);
    saveObjective(obj_id);
}

void progressController::loadObjectives() {
    Prefs& prefs = Prefs::instance();
    const std::string today = Device::formatNow(prefKeys::daily_objectives_day_pattern);
    // Set before the branches, because saveObjective and createObjective build their keys from it.
    objectives_day_ = today;
    if (prefs.getInt(prefKeys::daily_objectives_firstday) != 1) {
        objective_1 = "tree";
        objective_2 = "people";
        objective_3 = "goal";
        for (int slot = 1; slot <= kSlots; ++slot) saveObjective(slot);
        prefs.setInt(prefKeys::daily_objectives_firstday, 1);
        prefs.setString(prefKeys::daily_objectives, today);
    } else if (prefs.getString(prefKeys::daily_objectives) != today) {
        for (int slot = 1; slot <= kSlots; ++slot) createObjective(slot);
        // The day is written after all three slots, so a draw cut short before this point leaves
        // the old day in place and the next load draws again.
        prefs.setString(prefKeys::daily_objectives, today);
    } else {
        for (int slot = 1; slot <= kSlots; ++slot) {
            objectiveName(slot) = prefs.getString(prefKeys::dailyObjective(slot, today));
            // A negative saved count is raised to 0. Nothing caps it at the target, as the
            // comparisons below and in checkObjective use >= and <.
            objectiveProgress(slot) = float(std::max(0, prefs.getInt(prefKeys::dailyObjectiveProgress(slot, today))));
        }
        // A second pass, since a repair avoids the names in both other slots, later ones included,
        // and so needs all three read first. The replacement starts from zero progress.
        for (int slot = 1; slot <= kSlots; ++slot) {
            if (objectiveUsable(slot)) continue;
            Log::line("objectives: saved objective " + std::to_string(slot) + " of " + today + " (\"" +
                      objectiveName(slot) + "\") is unknown or repeated; drawing a new one");
            drawObjectiveName(slot, true);
            saveObjective(slot);
        }
    }

    bool waiting = false;
    for (int slot = 1; slot <= kSlots; ++slot) {
        // The total is not stored but looked up from the name on each load. Name and progress are
        // already in place here, as the row reads them from `pgc`.
        objectiveTotal(slot) = float(objectiveTarget(objectiveName(slot)));
        if (objectiveController* row = objectiveRow(slot)) {
            row->setObjectiveInfo(objectiveName(slot));
            waiting = waiting || (row->completed && !row->claimed);
        } else {
            // Without a row there are no completed and claimed flags to ask, so the same answer is
            // worked out from the count and the saved claim.
            waiting = waiting || (objectiveProgress(slot) >= objectiveTotal(slot) &&
                                  prefs.getInt(prefKeys::dailyObjectiveClaimed(slot, today)) != 1);
        }
    }
    setActive(obj_claim_alert, waiting);
}

// Slots are handled independently, so one event can count in one slot and raise the banner of
// another. A slot that counts leaves through continue, which is why its banner waits: the 100th
// "tree" stores 100, and the next event of whatever name, even one that matches no slot, shows it.
void progressController::checkObjective(const std::string& name) {
    if (objectives_day_.empty()) return; // nothing loaded yet
    for (int slot = 1; slot <= kSlots; ++slot) {
        float& progress = objectiveProgress(slot);
        const float total = objectiveTotal(slot);
        if (total <= 0.0f) continue;
        if (progress < total) {
            if (!countsFor(name, objectiveName(slot))) continue;
            progress += 1.0f;
            // Written on every count rather than at the end of a run, so closing the app midway
            // keeps the progress. The float holds whole numbers only, so the cast loses nothing.
            Prefs::instance().setInt(prefKeys::dailyObjectiveProgress(slot, objectives_day_), int(progress));
            continue;
        }
        // The banner comes with the first event after the target was reached.
        objectiveController* row = objectiveRow(slot);
        // The row's completed flag limits the banner to one showing: once set, later events pass
        // over this slot. A slot without a row gets no banner, though its count is still saved
        // above.
        if (!row || row->completed) continue;
        row->completed = true;
        setActive(objective_banner, true);
        setText(objective_banner_label, row->desc + "\nCOMPLETED!");
        play(objective_banner, "show_objective_complete");
        if (soundController* s = soundController::sc) s->playSoundPlayer("complete");
    }
}
