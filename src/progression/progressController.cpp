#include "progression/progressController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Automation.h"
#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "platform/storage/Prefs.h"
#include "session/gameController.h"
#include "session/prefKeys.h"

using namespace tp;

void progressController::awake() {
    pgc = this;
    Automation::registerComponent("pgc", this);
}

void progressController::start() {
    player_lvl = Prefs::instance().getInt(prefKeys::player_level);
    candy = Prefs::instance().getInt(prefKeys::candy_wallet);
}

void progressController::getNewMission() {}
void progressController::getTutorialMission() {}

void progressController::resetStats() {
    objects_destroyed = 0;
    candy_collected = 0;
    stunts_performed = 0;
    missions_completed = 0;
}

void progressController::showNextUnlock() {}

Routine progressController::showGO() {
    gameController* ggc = gameController::ggc;
    if (!ggc) co_return;
    co_await waitSeconds(1.0);
    if (ggc->go_screen) ggc->go_screen->setActive(true);
    if (ggc->go_btns) {
        ggc->go_btns->setActive(true);
        if (auto* a = ggc->go_btns->getComponent<Animator>()) a->play("show");
    }
    if (try_again_btn) try_again_btn->play("show");
    if (ggc->quit_btn) {
        ggc->quit_btn->setActive(true);
        if (auto* a = ggc->quit_btn->getComponent<Animator>()) a->play("show");
    }
}

Routine progressController::showGO_escape() { co_await showGO(); }

void progressController::loadObjectives() {}
void progressController::checkMission(const std::string&) {}

void progressController::increaseCandy(int amount) {
    candy += amount;
    Prefs::instance().setInt(prefKeys::candy_wallet, candy);
}
