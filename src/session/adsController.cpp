/*
 * Passes two kinds of video request to the advertising service and acts on the results that come
 * back through onVideoResult. Each request raises its own flag, which the first matching result
 * clears, so the flags decide which results count. start registers the listener before it
 * initialises the service, so a result already has somewhere to go.
 */
#include "session/adsController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "progression/progressController.h"
#include "session/gameController.h"

using namespace tp;

void adsController::awake() {
    adc = this;
    Automation::registerComponent("adc", this);
}

void adsController::start() {
    adc = this;
    Advertising& service = Advertising::current();
    service.setListener(this);
    service.initialise(android_gameId, false);
}

void adsController::onDestroy() {
    Advertising::current().setListener(nullptr);
    if (adc == this) adc = nullptr;
}

void adsController::ShowRewardedVideo() {
    Advertising& service = Advertising::current();
    if (service.showing()) return;
    // Raised before show, so a result delivered from inside that call would still be accepted.
    candy_requested_ = true;
    service.show(kCandyPlacement);
}

void adsController::ShowEscapeVideo() {
    gameController* ggc = gameController::ggc;
    Advertising& service = Advertising::current();
    if (!ggc || !ggc->escape_offer_open || service.showing()) return;
    if (ggc->escape_btn)
        if (auto* a = ggc->escape_btn->getComponent<Animator>()) a->setEnabled(false);
    escape_requested_ = true;
    service.show(kEscapePlacement);
}

void adsController::onVideoResult(const std::string& placement, AdResult result) {
    if (placement == kEscapePlacement) {
        if (!escape_requested_) return;
        escape_requested_ = false;
        escapeResult(result);
    } else if (placement == kCandyPlacement) {
        if (!candy_requested_) return;
        candy_requested_ = false;
        // Failed and skipped videos use up the request without paying.
        if (result == AdResult::Finished)
            if (progressController* pgc = progressController::pgc) pgc->increaseCandy(kCandyReward);
    }
}

void adsController::escapeResult(AdResult result) {
    gameController* ggc = gameController::ggc;
    // The offer may have closed while the video ran, so it is checked again before the run is
    // touched.
    if (!ggc || !ggc->escape_offer_open) return;
    switch (result) {
    case AdResult::Finished:
        ggc->escapePolice();
        break;
    case AdResult::Failed:
        ggc->hideEscapeBtn();
        break;
    case AdResult::Skipped:
        ggc->showEscapeBtn();
        break;
    }
}

