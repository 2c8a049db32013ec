/*
 * Drives one row of the daily objectives: its text, its bar, its claim button and the payout.
 * Progress comes from progressController, while the claim is kept in Prefs under the slot and day,
 * so it outlives this object. setObjectiveInfo must have found the target reached before
 * claimCandy pays, since it is what sets completed for an unclaimed row.
 */
#include "progression/objectiveController.h"

#include "platform/core/SceneObject.h"
#include "platform/storage/Device.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/progressController.h"
#include "session/gameControllerUtil.h"
#include "session/prefKeys.h"

#include <algorithm>
#include <cctype>

using namespace tp;
using session::setActive;
using session::setText;

namespace {

constexpr float kClaimedAlpha = 0.25f;

// The cast matters because toupper is undefined for negative char values other than EOF.
std::string upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool validSlot(int slot) { return slot >= 1 && slot <= 3; }

} // namespace

// The claim belongs to the day the set on screen was drawn for (today before the first load).
bool objectiveController::claimSaved() const {
    // A slot outside 1 to 3 counts as unclaimed, and no key is built for it.
    if (!validSlot(objective_id)) return false;
    const progressController* pgc = progressController::pgc;
    const std::string day = pgc && !pgc->objectivesDay().empty()
                                ? pgc->objectivesDay()
                                : Device::formatNow(prefKeys::daily_objectives_day_pattern);
    return Prefs::instance().getInt(prefKeys::dailyObjectiveClaimed(objective_id, day)) == 1;
}

// Restores only the claim; the texts, the bar and an unclaimed row's completed flag come from
// setObjectiveInfo.
void objectiveController::start() {
    if (claimSaved()) {
        completed = true;
        claimed = true;
        showClaimed();
    } else {
        claimed = false;
    }
}

void objectiveController::showClaimed() {
    setActive(claim_button, false);
    setActive(progress_object, false);
    setActive(completed_obj, true);
    if (alpha) alpha->alpha = kClaimedAlpha;
}

// Leaves the row in one of four states: claimed, without a target, in progress or ready to claim.
// With progress 3 of 5 the bar stands at 0.6 and the button is hidden; at 5 the button replaces
// the bar.
void objectiveController::setObjectiveInfo(const std::string& name) {
    progressController* pgc = progressController::pgc;
    if (!pgc || !validSlot(objective_id)) return;
    const int target = progressController::objectiveTarget(name);
    const float p = pgc->objectiveProgress(objective_id);
    // Upper-cased before the size and colour tags are appended, so the markup keeps its own case.
    desc = upper(progressController::objectiveDescription(name));
    // A claimed row shows what was claimed, dimmed, without its bar.
    setText(description, desc + "<size=20><color=#FBE967>  ( " + std::to_string((long long)p) + " / " +
                             std::to_string(target) + " )</color></size> ");
    setText(candy_amount, std::to_string(kReward));
    if (claimSaved()) {
        completed = true;
        claimed = true;
        showClaimed();
        return;
    }
    claimed = false;
    if (alpha) alpha->alpha = 1.0f;
    if (target <= 0) { // no target, nothing to reach (the controller redraws such a slot)
        completed = false;
        setActive(claim_button, false);
        setActive(progress_object, false);
        setActive(completed_obj, false);
        return;
    }
    // Writes the target back into the controller's total for this slot. Targets of 0 or less have
    // already returned, so the division below never sees zero.
    pgc->objectiveTotal(objective_id) = float(target);
    if (progress) progress->fillAmount = std::clamp(p / float(target), 0.0f, 1.0f);
    completed = p >= float(target);
    setActive(claim_button, completed);
    setActive(progress_object, !completed);
    setActive(completed_obj, completed);
}

// Pays at most once per slot and day: claimed covers this object, claimSaved the stored record.
// Both are set before the candy is added, so a repeated call during the payout returns at the
// first check.
void objectiveController::claimCandy() {
    progressController* pgc = progressController::pgc;
    if (!pgc || !completed || claimed || claimSaved()) return;
    const std::string& day = pgc->objectivesDay();
    if (day.empty()) return; // nothing loaded, no day to save the claim under
    completed = true;
    claimed = true;
    Prefs::instance().setInt(prefKeys::dailyObjectiveClaimed(objective_id, day), 1);
    pgc->increaseCandy(kReward);
    showClaimed();
    pgc->loadObjectives();
}
