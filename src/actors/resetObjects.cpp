/*
 * Passes a re-arm request on to the parent; without one, nothing happens.
 */
#include "actors/resetObjects.h"

#include "actors/enemyHumanController.h"

void resetObjects::rearm() {
    if (parent) parent->resetObject();
}
