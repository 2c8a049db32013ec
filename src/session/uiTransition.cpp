/*
 * Forwards overlay events to `ggc`; the two screen changes do nothing while it is null.
 */
#include "session/uiTransition.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "session/gameController.h"

using namespace tp;

void uiTransition::startGame() {
    if (gameController::ggc) gameController::ggc->startGame();
}

void uiTransition::showHome() {
    gameController* ggc = gameController::ggc;
    if (!ggc) return;
    // From home or game_over this starts a run; any other menu goes home.
    if (ggc->current_menu == "home" || ggc->current_menu == "game_over") {
        ggc->startGame();
        return;
    }
    ggc->showHome();
    ggc->wardrobeSetAspectRatio();
}

void uiTransition::hideObject() { gameObject().setActive(false); }
