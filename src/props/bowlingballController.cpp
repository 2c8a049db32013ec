/*
 * Counts fallen pins, rewards a strike and stands the lane up again. A falling pin clears its slot
 * in pins_active and calls checkPins; at ten cleared slots the reward is given and a delayed
 * resetBowling is started. The reset fills the slots and clears game_completed, so the lane can
 * score again.
 */
#include "props/bowlingballController.h"

#include "platform/core/SceneObject.h"
#include "player/CameraShake.h"
#include "player/particleController.h"
#include "progression/progressController.h"
#include "props/bowlingPin.h"
#include "session/gameController.h"
#include "session/soundController.h"

#include <glm/geometric.hpp>

using namespace tp;

void bowlingballController::start() {
    started_ = true;
    resetBowling();
}

// A strike timer died with the object; without this the pins would stay down.
void bowlingballController::onEnable() {
    // Does nothing until start has run, because start makes the first reset itself.
    if (started_) resetBowling();
}

void bowlingballController::readyForRun() {
    stopRoutine(reset_);
    // Also ends pop-ins still growing a pin, which would otherwise go on changing the scale that
    // the reset puts back.
    stopAllRoutines();
    resetBowling();
}

void bowlingballController::resetBowling() {
    game_completed = false;
    if (pins_active.size() < pins.size()) pins_active.resize(pins.size());
    for (size_t i = 0; i < pins.size(); ++i) {
        bowlingPin* pin = pins[i];
        if (!pin) continue;
        // A pin still standing in its place has nothing to pop back from: a warning marker
        // over each of them at every run start would only point at nothing happening.
        const bool away = pin->knockeddown ||
                          glm::distance(pin->transform().position(), pin->startpos) > 0.01f ||
                          pin->transform().localScale() != pin->restScale();
        // This restores place, scale and flag at once, so away has to be worked out before it.
        pin->resetPin();
        pin->pin_id = int32_t(i);
        pins_active[i] = true;
        if (away) startRoutine(gameController::scaleObject(&pin->transform()));
    }
}

int bowlingballController::pinsDown() const {
    int down = 0;
    // Bounded by both lists, since a pin can fall before the first reset has sized pins_active.
    for (size_t i = 0; i < pins.size() && i < pins_active.size(); ++i)
        if (!pins_active[i]) ++down;
    return down;
}

void bowlingballController::checkPins() {
    // game_completed stays set until the next reset, so a further call after a strike does not pay
    // out twice.
    if (game_completed || pins.empty()) return;
    if (pinsDown() < kStrikePins) return;
    game_completed = true;
    const glm::vec3 at = transform().position();
    CameraShake::Shake(0.3f, 0.2f);
    if (particleController* fx = particleController::pc) fx->spawnConfetti(at);
    const gameController* g = gameController::ggc;
    const int points = g && g->pp_bowling_head ? 1000 : 500;
    if (gameController* gg = gameController::ggc) {
        gg->increaseScore(points, at);
        gg->showScoreTitle("bowling", points);
    }
    if (progressController* p = progressController::pgc) p->checkMission("strike");
    if (soundController* s = soundController::sc) {
        s->playSoundPlayer("complete");
        s->playSound("juichen", at);
    }
    // Keeps at most one strike timer pending, so an older one cannot stand the pins up early.
    stopRoutine(reset_);
    reset_ = startRoutine(resetAfterStrike());
}

Routine bowlingballController::resetAfterStrike() {
    co_await waitSeconds(kResetSeconds);
    resetBowling();
}

void bowlingballController::expose(FieldTable& t) {
    t.computed("pins_down", [this] { return Value(int64_t(pinsDown())); });
}
