#include "actors/resetObjects.h"

#include "actors/enemyHumanController.h"

void resetObjects::rearm() {
    if (parent) parent->resetObject();
}

void resetObjects::expose(tp::FieldTable& t) {
    t.op("rearm", [this]() { rearm(); });
}
