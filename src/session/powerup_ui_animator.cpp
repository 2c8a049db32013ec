/*
 * Forwards animation events to the session's global controllers, doing nothing when the controller
 * concerned does not exist. Some events arrive through the component's own methods, others through
 * the operations that expose() registers by name, so those names must match the ones in the clips.
 */
#include "session/powerup_ui_animator.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"
#include "session/gameController.h"
#include "player/particleController.h"
#include "progression/progressController.h"
#include "session/soundController.h"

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

// Despite the name, this asks for no mission itself; it reports the current one as failed.
void powerup_ui_animator::getNewMission() {
    if (progressController::pgc) progressController::pgc->missionFailed();
}

namespace {

// The tutorial's first prop blows up on a beat of its help animation.
void showExplosion() {
    gameController* g = gameController::ggc;
    // The prop is entry 1 of tut_items, hence the test for at least two entries and for a null one
    // before its position is read.
    if (!g || g->tut_items.size() < 2 || !g->tut_items[1]) return;
    const glm::vec3 at = g->tut_items[1]->transform().position();
    if (soundController* sc = soundController::sc) {
        sc->playSound("impact", at);
        sc->playSoundPlayer("knockout");
    }
    if (particleController::pc) particleController::pc->spawnExplosion(at);
}

} // namespace

void powerup_ui_animator::expose(FieldTable& t) {
    t.op("playIntroSound", [] {
        if (soundController::sc) soundController::sc->playSoundPlayer("intro");
    });
    t.op("showExplosion", [] { showExplosion(); });
    t.op("playVogelSound", [this] {
        if (soundController::sc) soundController::sc->playAnimalSound("vogel_spawn", transform().position());
    });
}
