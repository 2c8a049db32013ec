/*
 * Passes the warning marker's cues on to its worm and hides the marker.
 */
#include "hazards/warningAnimation.h"

#include "hazards/enemyWorm.h"
#include "platform/core/SceneObject.h"

void warningAnimation::showWorm() {
    if (worm_parent) worm_parent->spawnWorm();
}

void warningAnimation::hideObject() { gameObject().setActive(false); }

