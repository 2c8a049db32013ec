#include "props/hideObjects.h"

#include "platform/core/FieldTable.h"
#include "platform/core/SceneObject.h"

void hideObjects::hideParent() {
    if (parent) parent->setActive(false);
}

void hideObjects::expose(tp::FieldTable& t) {
    t.field("parent", &parent);
    t.op("hideParent", [this] { hideParent(); });
}
