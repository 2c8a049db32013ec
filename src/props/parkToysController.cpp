/*
 * Puts the balls, lanes and goals below this object back in their ready state, both when it is
 * enabled and when update sees a new run begin. wasActive_ holds last frame's game state for that
 * comparison.
 */
#include "props/parkToysController.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "props/bouncerController.h"
#include "props/bowlingballController.h"
#include "props/goalController.h"
#include "session/gameController.h"

#include <vector>

using namespace tp;

namespace {

// Each walk is done once per run; the lists are kept so a run start allocates nothing once warm.
template <class T> std::vector<T*>& scratch() {
    // One list exists per component type, and the next call for the same type empties it, so the
    // reference must not be kept.
    static std::vector<T*> list;
    list.clear();
    return list;
}

} // namespace

void parkToysController::readyForRun() {
    auto& balls = scratch<bouncerController>();
    gameObject().getComponentsInChildren(balls, true);
    for (bouncerController* b : balls) b->readyForRun();
    auto& lanes = scratch<bowlingballController>();
    gameObject().getComponentsInChildren(lanes, true);
    for (bowlingballController* l : lanes) l->readyForRun();
    auto& goals = scratch<goalController>();
    gameObject().getComponentsInChildren(goals, true);
    for (goalController* g : goals) g->readyForRun();
}

void parkToysController::onEnable() {
    readyForRun();
}

void parkToysController::update() {
    const gameController* g = gameController::ggc;
    const bool active = g && g->gameActive;
    // Acts only on the frame gameActive turns from false to true; with escaped set, that change is
    // passed over.
    if (active && !wasActive_ && !g->escaped) readyForRun();
    wasActive_ = active;
}

