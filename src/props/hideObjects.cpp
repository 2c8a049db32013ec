/*
 * Switches the assigned parent object off, or does nothing without one.
 */
#include "props/hideObjects.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"

void hideObjects::hideParent() {
    if (parent) parent->setActive(false);
}

