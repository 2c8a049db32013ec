/*
 * Deals random shirt and hair colours to the linked pedestrians and has each apply them at once;
 * the first frame, later enables and resetNPC() share that one path.
 */
#include "actors/npcController.h"

#include "actors/ColorText.h"
#include "actors/ragDollController.h"
#include "platform/core/Random.h"

using namespace tp;

void npcController::start() {
    started_ = true;
    setRandomShirts();
}

// The first enable comes before the first frame, which does the same.
void npcController::onEnable() {
    if (started_) setRandomShirts();
}

void npcController::setRandomShirts() {
    for (ragDollController* p : npcs) {
        if (!p) continue;
        if (!shirt_colors.empty()) p->col = shirt_colors[size_t(Random::range(0, int(shirt_colors.size())))];
        if (!hair_color.empty()) p->col_hair = hair_color[size_t(Random::range(0, int(hair_color.size())))];
        // Must follow the colours, which it paints onto the materials; it also stands the
        // pedestrian up and restarts its movement.
        p->resetAnimation();
    }
}

void npcController::resetNPC() {
    setRandomShirts();
}

void npcController::expose(FieldTable& t) {
    colorListField(t, "shirt_colors", &shirt_colors);
    colorListField(t, "hair_color", &hair_color);
}
