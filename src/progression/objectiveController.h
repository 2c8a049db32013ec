#pragma once
// One row of the objectives popup: shows the daily objective of one slot (description with its
// count, progress bar, reward) and pays its 100 candy once through the claim button. The row
// reads its slot's name, count and target from `pgc`; its claim is saved under the day the set
// was drawn for. Main thread only; lives as long as the popup.
#include "platform/core/Component.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace tp {
class SceneObject;
} // namespace tp

class objectiveController : public tp::Component {
    TP_COMPONENT(objectiveController, tp::Component)
    static constexpr int kReward = 100;

    TP_FIELD(int, objective_id, 1); // slot 1, 2 or 3
    TP_FIELD(tp::Text*, description, nullptr);
    TP_FIELD(tp::Image*, progress, nullptr);
    TP_FIELD(tp::SceneObject*, unlock_image, nullptr);
    TP_FIELD(tp::SceneObject*, candy_image, nullptr);
    TP_FIELD(tp::Text*, candy_amount, nullptr);
    TP_FIELD(tp::SceneObject*, claim_button, nullptr);
    TP_FIELD(tp::SceneObject*, progress_object, nullptr);
    TP_FIELD(tp::SceneObject*, completed_obj, nullptr);
    TP_FIELD(tp::CanvasGroup*, alpha, nullptr);
    TP_FIELD(std::string, reward);
    TP_FIELD(std::string, desc); // the description in upper case, for the banner
    TP_FIELD(bool, completed, false);
    TP_FIELD(bool, claimed, false);

    // Shows the slot's objective `name` with its count and sets the slot's target on `pgc`.
    void setObjectiveInfo(const std::string& name);
    TP_OP(setObjectiveInfo);
    // The claim button: once, for a completed objective; the claim is saved before the candy
    // is paid, so a crash between the two can never pay twice.
    void claimCandy();
    TP_OP(claimCandy);

    void start() override;

private:
    bool claimSaved() const;
    void showClaimed();
};
