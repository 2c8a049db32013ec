/*
 * Hides the helmet while any hat in the shared rack is itself switched on.
 */
#include "park/world/HatCoversHelmet.h"

#include "platform/core/SceneObject.h"

void HatCoversHelmet::settle() {
    if (!rack || !rack->helmet) return;
    bool hatOn = false;
    for (const tp::SceneObject* hat : rack->hats) hatOn = hatOn || (hat && hat->activeSelf());
    rack->helmet->setActive(!hatOn);
}
