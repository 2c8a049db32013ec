#include "hazards/warningAnimation.h"

#include "hazards/enemyWorm.h"
#include "platform/core/SceneObject.h"

void warningAnimation::showWorm() {
    if (worm_parent) worm_parent->spawnWorm();
}

void warningAnimation::hideObject() { gameObject().setActive(false); }

void warningAnimation::expose(tp::FieldTable& t) {
    t.field("warning", &warning).readonly("worm_parent", &worm_parent);
    t.op("showWorm", [this] { showWorm(); });
    t.op("hideObject", [this] { hideObject(); });
}
