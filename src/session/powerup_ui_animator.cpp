#include "session/powerup_ui_animator.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "session/gameController.h"

using namespace tp;

void powerup_ui_animator::hideEscape() {
    if (gameController::ggc) gameController::ggc->hideEscapeBtn();
}

void powerup_ui_animator::enablePowerup() {
    if (gameController::ggc) gameController::ggc->enablePowerup();
}

void powerup_ui_animator::disablePowerup() {
    if (gameController::ggc) gameController::ggc->disablePowerup();
}

void powerup_ui_animator::hideObject() { gameObject().setActive(false); }

void powerup_ui_animator::expose(FieldTable& t) {
    t.op("hideEscape", [this] { hideEscape(); });
    t.op("enablePowerup", [this] { enablePowerup(); });
    t.op("disablePowerup", [this] { disablePowerup(); });
    t.op("hideObject", [this] { hideObject(); });
}
